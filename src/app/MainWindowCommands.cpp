// The main window's commands: apply, revert, factory reset, the three dialogs, help, minimise,
// close, Exit and About.
#include "app/MainWindow.h"

#include "app/SharedDataFiles.h"
#include "app/Texts.h"
#include "app/WindowCommands.h"
#include "keymap/ApplyAssignment.h"
#include "keymap/KeymapFile.h"
#include "macro/MacroLibraryFile.h"
#include "macro/MacroSlots.h"
#include "model/DataFolderLock.h"
#include "model/LightingEffects.h"
#include "translation/Catalogue.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>

namespace quenlar {

namespace {
// The wait cursor for as long as a command talks to the keyboard.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

void MainWindow::inform(const QString &text) {
    services_.prompts.inform(untranslated(text.toStdString()), untranslated(kWindowTitle));
}

DialogContext MainWindow::dialogContext() {
    return DialogContext{app_.language,
                         std::filesystem::path(app_.paths.programFolder),
                         std::filesystem::path(app_.paths.dataFolder),
                         app_.images,
                         app_.records,
                         app_.macros,
                         app_.keyNames};
}

void MainWindow::applyCommand() {
    ApplyOutcome outcome;
    {
        WaitCursor wait;
        // Never write back what another program changed meanwhile.
        if (!takeChangesMadeElsewhere())
            return;
        outcome = applyChanges(app_, services_.link);
    }
    if (!outcome.keyboardPresent)
        inform(tr("No keyboard is connected, so nothing was sent. Your changes are kept; apply them again once the "
                  "keyboard is plugged in."));
    else if (!outcome.write.result.ok())
        services_.prompts.inform(outcome.write.result.message(), untranslated(kWindowTitle));
    else if (!outcome.saved.ok())
        services_.prompts.inform(keyboardTookButNotSaved(outcome.saved.message()), untranslated(kWindowTitle));
}

void MainWindow::revertCommand() {
    leave(WindowLeave::Cancel);
    (void)revertChanges(app_); // keymap.bin that cannot be written keeps the reverted state in memory
    picture_.setPaintMode(isCustomEffect(app_.images.working.lightEffect));
    setSlidersFromState();
}

void MainWindow::factoryResetCommand() {
    if (!services_.prompts.confirm(untranslated(tr("Confirm to return Factory Setting?").toStdString()),
                                   untranslated(tr("Factory Setting").toStdString())))
        return;
    FactoryResetOutcome outcome;
    {
        WaitCursor wait;
        picture_.setPaintMode(false);
        layout_.foldAll();
        outcome = factoryReset(app_, services_.link);
        setSlidersFromState();
    }
    if (!outcome.reset.ok())
        services_.prompts.inform(outcome.reset.message(), untranslated(kWindowTitle));
    else if (!outcome.saved.ok())
        services_.prompts.inform(keyboardTookButNotSaved(outcome.saved.message()), untranslated(kWindowTitle));
}

void MainWindow::profileCommand() {
    DialogContext context = dialogContext();
    services_.dialogs.runProfileManager(this, context);
    refresh(RefreshKind::AfterProfile);
}

void MainWindow::macroCommand() {
    DialogContext context = dialogContext();
    if (!services_.dialogs.runMacroManager(this, context))
        return;
    // The slots are packed and both files written as a pair, over another program's changes.
    if (Result saved = saveMacrosShared(app_); !saved)
        services_.prompts.inform(saved.message(), untranslated(kWindowTitle));
    update();
}

void MainWindow::assignKey(int key) {
    // The dialog works on the records as keymap.bin holds them; the image stays as it is.
    {
        DataFolderLock lock(app_.paths.dataFolder, "quenlar-uk");
        if (lock.acquire())
            (void)loadKeymapFile(app_.paths.keymapFile(), KeymapLoadMode::RecordsOnly, app_.images.working,
                                 app_.records.working);
    }
    DialogContext context = dialogContext();
    std::optional<AssignmentRequest> request = services_.dialogs.runKeyAssignment(this, context, key);
    if (!request)
        return;
    const AssignmentTarget target{app_.images.working, app_.records.working, app_.keyChanged};
    const AssignmentEnvironment environment{app_.keyNames,
                                            [this](KeyboardState &state) { packMacroSlots(app_.macros, state); }};
    Result applied = confirmAssignment(key, *request, target, environment);
    if (applied)
        applied = saveKeymapShared(app_, app_.images.working, app_.records.working);
    if (!applied)
        services_.prompts.inform(applied.message(), untranslated(kWindowTitle));
}

void MainWindow::helpClick(int x, int y) {
    switch (HelpPanel::lineAt(x, y)) {
    case HelpPanel::Line::HomePage:
        QDesktopServices::openUrl(QUrl(QString::fromLatin1(kHomePageAddress)));
        break;
    case HelpPanel::Line::UpdateFirmware:
        if (HelpPanel::updaterOffered(app_.device.versionCopy[0], app_.packaged.major))
            startUpdater();
        break;
    default:
        break;
    }
    help_.close();
}

void MainWindow::minimiseCommand() {
    leave(WindowLeave::Minimise);
}

void MainWindow::closeCommand() {
    // Changes never applied are not kept: keymap.bin gets what the keyboard holds.
    (void)saveSyncedKeymap(app_);
    exitCommand();
}

void MainWindow::exitCommand() {
    if (closing_)
        return;
    teardown();
    hide();
    emit finished();
}

void MainWindow::aboutCommand() {
    QMessageBox box(this);
    box.setWindowTitle(tr("About Pellidor UK"));
    box.setIconPixmap(windowIcon().pixmap(64));
    box.setText(tr("Pellidor UK, Version %1").arg(QStringLiteral("1.0")));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

void MainWindow::contextMenuEvent(QContextMenuEvent *event) {
    // The window's system menu: its About item.
    QMenu menu(this);
    menu.addAction(tr("About Velkor(&A)..."), this, &MainWindow::aboutCommand);
    menu.exec(event->globalPos());
}

void MainWindow::closeEvent(QCloseEvent *event) {
    // Closed by the desktop (not by the close button): end like Exit.
    exitCommand();
    event->accept();
}

} // namespace quenlar
