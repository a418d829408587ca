// The main window's commands: apply, revert, factory reset, the three dialogs, help, minimise,
// close, Exit, About and the start with the desktop session.
#include "app/MainWindow.h"

#include "app/SharedDataFiles.h"
#include "app/Texts.h"
#include "app/TrayIcon.h"
#include "app/WindowCommands.h"
#include "controls/DialogPlacement.h"
#include "keymap/ApplyAssignment.h"
#include "keymap/KeymapFile.h"
#include "macro/MacroLibraryFile.h"
#include "macro/MacroSlots.h"
#include "model/DataFolderLock.h"
#include "model/KeyTable.h"
#include "model/LightingEffects.h"
#include "platform/AutostartEntry.h"
#include "translation/Catalogue.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>

namespace quenlar {

void MainWindow::inform(const QString &text) {
    tell(untranslated(text.toStdString()));
}

void MainWindow::tell(const Text &text) {
    if (!exitAfterWork_ && !closing_)
        services_.prompts.inform(text, untranslated(kWindowTitle));
}

void MainWindow::runOnWorker(const QString &activity, const std::function<void(ApplicationState &)> &work) {
    // The copy is a few hundred kilobytes: a fraction of a millisecond, against the seconds a
    // sequence or a wait can take.
    auto copy = std::make_unique<ApplicationState>(app_);
    copy->prompts = &workerPrompts_;
    work_.run(this, activity, [&](WaitControl &waits) {
        copy->waits = &waits;
        work(*copy);
    });
    copy->prompts = app_.prompts;
    copy->waits = nullptr;
    app_ = std::move(*copy);
    if (!putOff_.empty() || exitAfterWork_)
        QMetaObject::invokeMethod(this, &MainWindow::runPutOff, Qt::QueuedConnection);
}

bool MainWindow::putOffWhileBusy(std::function<void()> handler) {
    if (!work_.busy())
        return false;
    putOff_.push_back(std::move(handler));
    return true;
}

void MainWindow::runPutOff() {
    if (exitAfterWork_) {
        putOff_.clear();
        exitCommand();
        return;
    }
    // In order, each as if it came now; one that starts work of its own puts the rest off again.
    std::vector<std::function<void()>> handlers;
    handlers.swap(putOff_);
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        if (work_.busy()) {
            putOff_.insert(putOff_.end(), handlers.begin() + static_cast<std::ptrdiff_t>(i), handlers.end());
            return;
        }
        handlers[i]();
    }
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
    ElsewhereOutcome elsewhere;
    ApplyOutcome outcome;
    runOnWorker(tr("Writing to the keyboard…"), [&](ApplicationState &app) {
        // Never write back what another program changed meanwhile.
        elsewhere = quenlar::takeChangesMadeElsewhere(app, services_.link);
        if (elsewhere.read.ok())
            outcome = applyChanges(app, services_.link);
    });
    if (elsewhere.taken)
        setSlidersFromState();
    if (!elsewhere.read.ok())
        tell(elsewhere.read.message());
    else if (!outcome.keyboardPresent)
        inform(tr("No keyboard is connected, so nothing was sent. Your changes are kept; apply them again once the "
                  "keyboard is plugged in."));
    else if (!outcome.write.result.ok())
        tell(outcome.write.result.message());
    else if (!outcome.saved.ok())
        tell(keyboardTookButNotSaved(outcome.saved.message()));
    else
        controls::showPassingNotice(this, tr("Written to the keyboard."));
}

void MainWindow::revertCommand() {
    leave(WindowLeave::Cancel);
    // keymap.bin that cannot be written keeps the reverted state in memory
    runOnWorker(tr("Saving…"), [](ApplicationState &app) { (void)revertChanges(app); });
    picture_.setPaintMode(isCustomEffect(app_.images.working.lightEffect));
    setSlidersFromState();
}

void MainWindow::factoryResetCommand() {
    if (!services_.prompts.confirm(untranslated(tr("Confirm to return Factory Setting?").toStdString()),
                                   untranslated(tr("Factory Setting").toStdString())))
        return;
    FactoryResetOutcome outcome;
    picture_.setPaintMode(false);
    layout_.foldAll();
    runOnWorker(tr("Restoring the keyboard's factory settings…"),
                [&](ApplicationState &app) { outcome = factoryReset(app, services_.link); });
    setSlidersFromState();
    if (!outcome.reset.ok())
        tell(outcome.reset.message());
    else if (!outcome.saved.ok())
        tell(keyboardTookButNotSaved(outcome.saved.message()));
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
    Result saved = Result::success();
    runOnWorker(tr("Saving the macros…"), [&](ApplicationState &app) { saved = saveMacrosShared(app); });
    if (!saved)
        tell(saved.message());
    update();
}

void MainWindow::assignKey(int key) {
    // The dialog works on the records as keymap.bin holds them; the image stays as it is.
    runOnWorker(tr("Reading the key settings…"), [](ApplicationState &app) {
        DataFolderLock lock(app.paths.dataFolder, "quenlar-uk");
        if (lock.acquire(app.waits))
            (void)loadKeymapFile(app.paths.keymapFile(), KeymapLoadMode::RecordsOnly, app.images.working,
                                 app.records.working);
    });
    DialogContext context = dialogContext();
    // The key on the screen (its edges inside it), for the dialog to open beside it.
    const KeyRect &onPicture = keyAt(key).rect;
    const QPoint keyTopLeft(onPicture.left + KeyboardPicture::kOriginX, onPicture.top + KeyboardPicture::kOriginY);
    context.keyArea = QRect(mapToGlobal(keyTopLeft),
                            QSize(onPicture.right - onPicture.left + 1, onPicture.bottom - onPicture.top + 1));
    std::optional<AssignmentRequest> request = services_.dialogs.runKeyAssignment(this, context, key);
    if (!request)
        return;
    const AssignmentTarget target{app_.images.working, app_.records.working, app_.keyChanged};
    const AssignmentEnvironment environment{app_.keyNames,
                                            [this](KeyboardState &state) { packMacroSlots(app_.macros, state); }};
    Result applied = confirmAssignment(key, *request, target, environment);
    if (applied)
        runOnWorker(tr("Saving…"), [&](ApplicationState &app) {
            applied = saveKeymapShared(app, app.images.working, app.records.working);
        });
    if (!applied)
        tell(applied.message());
}

void MainWindow::helpClick(int x, int y) {
    switch (HelpPanel::lineAt(x, y)) {
    case HelpPanel::Line::HomePage:
        if (!QDesktopServices::openUrl(QUrl(QString::fromLatin1(kHomePageAddress))))
            inform(tr("The home page %1 cannot be opened: the desktop has no program for web addresses.")
                       .arg(QString::fromLatin1(kHomePageAddress)));
        break;
    case HelpPanel::Line::UpdateFirmware:
        if (HelpPanel::updaterOffered(app_.device.versionCopy[0], app_.packaged.major))
            startUpdater();
        else
            inform(tr("No firmware update is offered for this keyboard."));
        break;
    default:
        break;
    }
    help_.close();
}

void MainWindow::minimiseCommand() {
    leave(WindowLeave::Minimise);
}

bool MainWindow::changesNotSent() const {
    return app_.images.working != app_.images.synced || app_.records.working != app_.records.synced;
}

bool MainWindow::mayCloseWithChanges() {
    if (!changesNotSent())
        return true;
    switch (services_.prompts.askAboutChanges(
        untranslated(
            tr("Your changes have not been sent to the keyboard yet. Save them before closing?").toStdString()),
        untranslated(kWindowTitle))) {
    case ChangesChoice::Save:
        applyCommand(); // says why where it fails; the window stays then
        return !changesNotSent();
    case ChangesChoice::Discard:
        return true;
    case ChangesChoice::Cancel:
        break;
    }
    return false;
}

void MainWindow::quitCommand() {
    if (work_.busy() || mayCloseWithChanges())
        exitCommand();
}

void MainWindow::closeCommand() {
    if (!mayCloseWithChanges())
        return;
    // Changes never applied are not kept: keymap.bin gets what the keyboard holds.
    runOnWorker(tr("Saving…"), [](ApplicationState &app) { (void)saveSyncedKeymap(app); });
    exitCommand();
}

void MainWindow::exitCommand() {
    if (closing_)
        return;
    if (work_.busy()) {
        // The work's waits end now; the window ends once the work has.
        exitAfterWork_ = true;
        work_.cancel();
        return;
    }
    teardown();
    hide();
    emit finished();
}

void MainWindow::aboutCommand() {
    controls::PlacedMessageBox box(this, QMessageBox::NoIcon, tr("About Pellidor UK"),
                                   tr("Pellidor UK, Version %1").arg(QStringLiteral("1.0")), QMessageBox::Ok);
    box.setIconPixmap(windowIcon().pixmap(64));
    box.exec();
}

void MainWindow::contextMenuEvent(QContextMenuEvent *event) {
    // The window's system menu: its About item, and whether the window starts with the session.
    QMenu menu(this);
    menu.addAction(tr("About Velkor(&A)..."), this, &MainWindow::aboutCommand);
    QAction *autostart = menu.addAction(tr("Start with the desktop session"), this, &MainWindow::autostartCommand);
    autostart->setObjectName(QStringLiteral("autostart"));
    autostart->setCheckable(true);
    autostart->setChecked(autostartEnabled());
    menu.addActions(menuActions_);
    menu.exec(event->globalPos());
}

void MainWindow::autostartCommand(bool on) {
    // The entry starts this very executable, hidden in the tray.
    const Result written = setAutostart(on, QCoreApplication::applicationFilePath().toStdString());
    if (!written)
        inform(tr("The start with the desktop session cannot be changed: %1").arg(translated(written.message())));
    if (tray_)
        tray_->showAutostart(autostartEnabled());
}

void MainWindow::closeEvent(QCloseEvent *event) {
    // Closed by the desktop (not by the close button): end like the tray's Exit, once the work
    // running on the worker has ended.
    if (!closing_)
        quitCommand();
    if (closing_)
        event->accept();
    else
        event->ignore();
}

} // namespace quenlar
