// The main window's life: initialisation, the read at start and the refresh after every read,
// the keyboard leaving and coming back, host-run keys, the tray icon and the teardown.
#include "app/MainWindow.h"

#include "app/DataFileWatcher.h"
#include "app/SharedDataFiles.h"
#include "app/StartupTiming.h"
#include "app/Texts.h"
#include "app/TrayIcon.h"
#include "app/WaylandNotice.h"
#include "app/WindowCommands.h"
#include "controls/ProgramBitmaps.h"
#include "device/HostActionLock.h"
#include "keymap/HostAction.h"
#include "keymap/KeymapFile.h"
#include "macro/MacroLibraryFile.h"
#include "macro/MacroSlots.h"
#include "model/DataFolderLock.h"
#include "platform/AutostartEntry.h"
#include "translation/Catalogue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include <optional>

namespace quenlar {

void MainWindow::initialise() {
    // The data files and the keyboard come first, so that the keyboard's read (which is mostly
    // the protocol's pauses) runs while the window builds its looks and paints.
    app_.packaged = readPackagedVersion(app_.paths.versionFile());
    app_.keyChanged.fill(0);
    hovered_.reset();
    picture_.clearHover();
    loadMacroLibraryAtStart();
    startup::mark("macro-library");
    // Said in the tray's balloon once the tray icon is there.
    noKeyboardBalloonDue_ = !services_.link.open(hostActionHandler());
    startup::mark("keyboard-open");
    loadKeymapAtStart();
    startup::mark("keymap-bin");
    startKeyboardRead();
    showAtSkinSize();
    startup::mark("show");
}

void MainWindow::loadMacroLibraryAtStart() {
    std::optional<Result> loaded;
    {
        DataFolderLock lock(app_.paths.dataFolder, "quenlar-uk");
        if (Result taken = lock.acquire(); !taken)
            services_.prompts.inform(taken.message(), untranslated(kWindowTitle));
        loaded = loadMacroLibrary(app_.paths.macroLibraryFile(), app_.macros);
    }
    if (!*loaded)
        services_.prompts.inform(loaded->message(), untranslated(kWindowTitle));
}

void MainWindow::loadKeymapAtStart() {
    app_.records.working = HostKeyRecords{};
    std::optional<Result> loaded;
    {
        DataFolderLock lock(app_.paths.dataFolder, "quenlar-uk");
        (void)lock.acquire(); // a busy folder was reported with the macro library
        // A keymap.bin started afresh holds the macro library's macros, as after every save.
        loaded =
            loadKeymapFile(app_.paths.keymapFile(), KeymapLoadMode::Full, app_.images.working, app_.records.working,
                           nullptr, [this](KeyboardState &fresh) { packMacroSlots(app_.macros, fresh); });
    }
    if (!*loaded)
        services_.prompts.inform(loaded->message(), untranslated(kWindowTitle));
    app_.images.commit();
    app_.records.commit();
    rememberLoadedFiles(app_);
}

// The keyboard's read runs only once keymap.bin is in the working image.
void MainWindow::startKeyboardRead() {
    if (!services_.link.configOpen())
        return;
    readAllStarted_ = true;
    startup::mark("read-all-start");
    services_.link.startReadAllWorker(app_.images.working, [this](ReadAllOutcome outcome) {
        startup::mark("read-all-done");
        // The worker waits until the window has shown what it read.
        QMetaObject::invokeMethod(
            this, [this, &outcome] { onReadAllFinished(outcome); }, Qt::BlockingQueuedConnection);
        readAllFinished_ = true;
    });
}

void MainWindow::showAtSkinSize() {
    const QString suffix = keyboardSuffix(services_.virtualKeyboard);
    setWindowTitle(QString::fromLatin1(kWindowTitle) + suffix);
    // The background's size from its file, while it may still be decoding for the first paint.
    const QSize skinSize = cache_.imageSize(skinFolder(), QStringLiteral("main.png"));
    setFixedSize(skinSize.isEmpty() ? QSize(1000, 644) : skinSize);
    startup::mark("skin-size");

    // Another program's change of the data files shows here; the window's own writes find
    // nothing new.
    auto *watcher = new DataFileWatcher(QString::fromStdString(app_.paths.dataFolder),
                                        {QString::fromStdString(app_.paths.keymapFile().string()),
                                         QString::fromStdString(app_.paths.macroLibraryFile().string())},
                                        this);
    connect(watcher, &DataFileWatcher::changed, this, &MainWindow::onDataFilesChanged);
    setSlidersFromState();
    picture_.setPaintMode(false);
    startup::mark("file-watcher-sliders");
    if (startHidden_)
        startInTray();
    else
        show();
}

void MainWindow::startInTray() {
    if (!systemTray_.value_or(QSystemTrayIcon::isSystemTrayAvailable())) {
        showMinimized(); // nothing could bring it back from a tray that is not there
        return;
    }
    // Never painted: the tray icon comes at once instead of after the first paint.
    firstPaintDone_ = true;
    QTimer::singleShot(0, this, &MainWindow::afterFirstPaint);
}

void MainWindow::afterFirstPaint() {
    if (closing_)
        return;
    // Asking the desktop for its system tray and setting up the icon takes round trips to the
    // display and the session bus, which the first paint need not wait for.
    const QString suffix = keyboardSuffix(services_.virtualKeyboard);
    tray_ = new TrayIcon(systemTray_.value_or(QSystemTrayIcon::isSystemTrayAvailable()),
                         tr("Quenlar Keyboard") + suffix, this);
    connect(tray_, &TrayIcon::activated, this, &MainWindow::onTrayActivated);
    connect(tray_, &TrayIcon::exitChosen, this, &MainWindow::quitCommand);
    connect(tray_, &TrayIcon::autostartChosen, this, &MainWindow::autostartCommand);
    tray_->addMenuActions(menuActions_);
    setWindowIcon(QIcon(QPixmap::fromImage(controls::ProgramBitmaps::programIcon(64))));
    startup::mark("tray-icon");
    if (noKeyboardBalloonDue_)
        showNoKeyboardBalloon();
}

KeyEventListener::HostActionHandler MainWindow::hostActionHandler() {
    return [this](uint8_t code) {
        // Whether this program carries the key out is settled when the report comes: the holder
        // of the host-action lock then hears it too. Queued to the window thread in the order the
        // reports came.
        const bool carry = !hostActions_ || hostActions_->carries();
        QMetaObject::invokeMethod(
            this, [this, code, carry] { onHostKey(code, carry); }, Qt::QueuedConnection);
    };
}

void MainWindow::onReadAllFinished(const ReadAllOutcome &outcome) {
    if (closing_ || putOffWhileBusy([this, outcome] { onReadAllFinished(outcome); }))
        return;
    readAllApplied_ = true;
    if (!outcome.result.ok()) {
        tell(outcome.result.message());
        update();
        return;
    }
    app_.images.working = outcome.state;
    app_.images.commit();
    app_.device = outcome.device;
    app_.keyboardReportRate = outcome.state.reportRate;
    refresh(RefreshKind::Full);
    emit keyboardPresence(true);
}

void MainWindow::refresh(RefreshKind kind) {
    if (closing_ || putOffWhileBusy([this, kind] { refresh(kind); }))
        return;
    ++refreshCount_;
    // keymap.bin that cannot be written is skipped here; the next save tries again.
    runOnWorker(tr("Reading the keyboard…"),
                [&](ApplicationState &app) { (void)refreshData(app, services_.link, kind == RefreshKind::Full); });
    setSlidersFromState();
    if (kind != RefreshKind::Full || !firmwareUpdateOffered(app_.device.versionCopy, app_.packaged))
        return;
    if (services_.prompts.confirm(untranslated(tr("Update new firmware？").toStdString()),
                                  untranslated(tr("Firmware Update").toStdString())))
        startUpdater();
}

void MainWindow::startUpdater() {
    const std::filesystem::path updater = app_.paths.updaterProgram();
    std::error_code error;
    if (!std::filesystem::exists(updater, error))
        inform(
            tr("The firmware updater is not installed: %1 is missing.").arg(QString::fromStdString(updater.string())));
    else if (!services_.shell.startProgram(updater.string(), app_.paths.programFolder))
        inform(tr("The firmware updater %1 cannot be started.").arg(QString::fromStdString(updater.string())));
}

void MainWindow::onHostKey(uint8_t code, bool carry) {
    if (closing_)
        return;
    if (!carry) { // another program carries it out: the key must not act twice
        ++hostKeysLeft_;
        return;
    }
    runHostAction(code, app_.records.working, services_.shell);
}

void MainWindow::onDeviceRemoved() {
    // A sequence running on the worker ends by itself when the keyboard goes.
    if (putOffWhileBusy([this] { onDeviceRemoved(); }))
        return;
    services_.link.handleRemoval();
    update();
    if (!services_.link.configOpen())
        emit keyboardPresence(false);
}

void MainWindow::onDeviceArrived() {
    // Put off as a removal is, so that the two keep their order.
    if (closing_ || putOffWhileBusy([this] { onDeviceArrived(); }))
        return;
    // The settle pause and the read run on the link's arrival worker; the window stays usable.
    services_.link.startArrival(app_.images.working, hostActionHandler(), [this](ArrivalOutcome outcome) {
        QMetaObject::invokeMethod(
            this, [this, outcome = std::move(outcome)] { onArrivalFinished(outcome); }, Qt::QueuedConnection);
    });
}

void MainWindow::onArrivalFinished(const ArrivalOutcome &outcome) {
    if (closing_ || putOffWhileBusy([this, outcome] { onArrivalFinished(outcome); }))
        return;
    bool reread = outcome.eventReopened;
    if (outcome.configReopened) {
        if (outcome.readResult.ok()) {
            app_.images.working = outcome.state;
            app_.device = outcome.device;
            app_.keyboardReportRate = app_.images.working.reportRate;
            reread = true;
            emit keyboardPresence(true);
        } else {
            tell(outcome.readResult.message());
        }
    }
    if (reread)
        refresh(RefreshKind::Full);
    update();
}

bool MainWindow::takeChangesMadeElsewhere() {
    if (!services_.link.configOpen() || !services_.link.keyboardChangedElsewhere())
        return true;
    ElsewhereOutcome outcome;
    runOnWorker(tr("Reading the keyboard…"),
                [&](ApplicationState &app) { outcome = quenlar::takeChangesMadeElsewhere(app, services_.link); });
    if (!outcome.read.ok()) {
        tell(outcome.read.message());
        return false;
    }
    if (outcome.taken)
        setSlidersFromState();
    return true;
}

void MainWindow::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || closing_)
        return;
    // Back in the window after a skin image was edited: the next repaint looks at the files.
    cache_.recheckFiles();
    update();
    // Back in the window after another program wrote the keyboard: show what it holds now.
    if ((!readAllStarted_ || readAllFinished_) && !work_.busy())
        (void)takeChangesMadeElsewhere();
}

void MainWindow::showNoKeyboardBalloon() {
    if (tray_)
        tray_->showNoKeyboardBalloon(QString::fromStdString(services_.link.openError()));
    update(); // the window shows the same notice while no keyboard is there
}

void MainWindow::showFromElsewhere(const QString &activationToken) {
    // On Wayland the desktop gives the focus only for its token, which Qt's Wayland platform takes
    // from XDG_ACTIVATION_TOKEN when the window asks for the focus. A token it did not take
    // (another window system, or a desktop without window activation) is not left for the
    // programs this window starts.
    const bool handOver = !activationToken.isEmpty() && runsOnWayland();
    if (handOver)
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    showNormal();
    raise();
    activateWindow();
    if (handOver)
        qunsetenv("XDG_ACTIVATION_TOKEN");
}

void MainWindow::onTrayActivated() {
    // Without a keyboard the window's own notice says so (keyboardNotice()).
    showFromElsewhere();
    update();
}

void MainWindow::leave(WindowLeave how) {
    switch (placementAfter(how, hasTrayIcon())) {
    case WindowPlacement::HideToTray:
        hide();
        break;
    case WindowPlacement::Minimise:
        showMinimized();
        break;
    case WindowPlacement::StayShown:
        break;
    }
}

void MainWindow::onDataFilesChanged() {
    if (closing_ || putOffWhileBusy([this] { onDataFilesChanged(); }))
        return;
    bool taken = false;
    runOnWorker(tr("Reading the changed files…"), [&](ApplicationState &app) { taken = takeChangesFromFiles(app); });
    if (taken)
        setSlidersFromState();
}

void MainWindow::teardown() {
    if (tornDown_)
        return;
    tornDown_ = true;
    closing_ = true;
    if (tray_)
        tray_->remove();
    // The read-all worker may be waiting for the window: let it finish before the link closes.
    while (readAllStarted_ && !readAllFinished_)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    services_.link.waitForReadAllWorker();
    services_.link.waitForArrivalWorker();
    services_.link.closeLink();
}

} // namespace quenlar
