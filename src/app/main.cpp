// quenlar-uk: the keyboard's configuration window.
//   quenlar-uk [--device=hid|virtual[:STATE_FILE]] [--firmware=NAME] [--trace=FILE] [--data-dir=DIR]
// One copy runs per user. A second start brings the running window forward and ends, taking none
// of its own options; its exit status: 0 when both were started alike, 3 when the running copy
// has other options (both say which), 4 when the running copy did not answer; 2 for a command
// line that was refused.
#include "app/ApplicationState.h"
#include "app/MainWindow.h"
#include "app/OpenRgbServerSwitch.h"
#include "app/SecondStart.h"
#include "app/StartupTiming.h"
#include "app/Texts.h"
#include "app/WaylandNotice.h"
#include "controls/BackgroundWork.h"
#include "controls/SkinFont.h"
#include "controls/SkinImageCache.h"
#include "device/HidLink.h"
#include "device/HostActionLock.h"
#include "device/KeyboardLock.h"
#include "device/ReportTrace.h"
#include "device/Sleeper.h"
#include "dialogs/QtUserPrompts.h"
#include "dialogs/SkinnedDialogs.h"
#include "keymap/DataLocation.h"
#include "keymap/ProgramFolder.h"
#include "options/WindowOptions.h"
#include "platform/HidapiTransport.h"
#include "platform/InterfaceLanguage.h"
#include "platform/Shell.h"
#include "platform/SingleInstance.h"
#include "platform/UsbDeviceMonitor.h"
#include "platform/WaylandSeat.h"
#include "translation/Catalogue.h"
#include "virtual/VirtualKeyboard.h"

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <span>
#include <string>

using namespace quenlar;

namespace {

// A second start: the running copy was asked to show its window, and this start takes none of
// its own options. Says so, and returns the exit status.
int secondStartStatus(const SingleInstance &instance, const QStringList &description, bool tokenPassed) {
    const auto differences = SingleInstance::differences(instance.runningDescription(), description);
    std::fputs(qUtf8Printable(secondStartReport(differences, instance.requestDelivered())), stderr);
    if (!instance.requestDelivered())
        return kSecondStartUnanswered;
    std::fputs(qUtf8Printable(activationReport(runsOnWayland(), tokenPassed)), stderr);
    return differences.isEmpty() ? kSecondStartShown : kSecondStartOtherOptions;
}

// The keyboard the window talks to, the virtual one or the one on the desk, with the trace of
// its reports and the lock it shares with other programs (quenlar-ctl waits for the window's
// sequences and the window for its). The link is declared last, so it goes first.
struct KeyboardConnection {
    std::unique_ptr<HidTransport> transport;
    VirtualKeyboard *virtualKeyboard = nullptr; // the transport, when it is the virtual keyboard
    std::unique_ptr<ReportTrace> trace;
    RealSleeper sleeper;
    std::unique_ptr<KeyboardLock> lock;
    std::unique_ptr<HidLink> link;
};

std::unique_ptr<KeyboardConnection> connectKeyboard(const options::SharedOptions &options) {
    auto connection = std::make_unique<KeyboardConnection>();
    const bool virtualDevice = options.virtualDevice;
    if (virtualDevice) {
        auto keyboard = std::make_unique<VirtualKeyboard>(options.stateFile);
        keyboard->setFirmware(options.firmware);
        connection->virtualKeyboard = keyboard.get();
        connection->transport = std::move(keyboard);
    } else {
        connection->transport = std::make_unique<HidapiTransport>();
    }
    connection->trace =
        options.traceFile.empty() ? std::make_unique<ReportTrace>() : std::make_unique<ReportTrace>(options.traceFile);
    if (!options.traceFile.empty() && !connection->trace->isOpen())
        std::fprintf(stderr, "quenlar-uk: cannot write the trace file %s\n", options.traceFile.c_str());
    if (auto lockOptions = lockOptionsFor("quenlar-uk", virtualDevice, options.stateFile))
        connection->lock = std::make_unique<KeyboardLock>(std::move(*lockOptions));
    connection->link = std::make_unique<HidLink>(*connection->transport, connection->sleeper, *connection->trace);
    connection->link->useKeyboardLock(connection->lock.get());
    return connection;
}

// The window hears of the keyboard being plugged in and pulled out: from the system's device
// notices, or from the virtual keyboard's cable, which stands in for them (no monitor then).
std::unique_ptr<UsbDeviceMonitor> followKeyboardCable(MainWindow &window, VirtualKeyboard *virtualKeyboard) {
    if (virtualKeyboard) {
        virtualKeyboard->setPlugListener([&window](bool plugged) {
            QMetaObject::invokeMethod(&window, plugged ? "onDeviceArrived" : "onDeviceRemoved", Qt::QueuedConnection);
        });
        return nullptr;
    }
    auto monitor = std::make_unique<UsbDeviceMonitor>();
    if (!monitor->isActive())
        QMessageBox::warning(nullptr, QStringLiteral("quenlar-uk"),
                             QStringLiteral("Cannot register for Wdm2 class device notification"));
    QObject::connect(monitor.get(), &UsbDeviceMonitor::deviceArrived, &window, &MainWindow::onDeviceArrived);
    QObject::connect(monitor.get(), &UsbDeviceMonitor::deviceRemoved, &window, &MainWindow::onDeviceRemoved);
    return monitor;
}

} // namespace

int main(int argc, char **argv) {
    startup::mark("main");
    // The system's font configuration is read on a thread of its own while the program starts.
    controls::FontConfigurationPreload fontConfiguration;
    const std::span<const char *const> arguments(argv, static_cast<std::size_t>(argc));
    const options::WindowProgramOptions options = options::parseWindowOptions(arguments);
    if (!options.error.empty()) {
        std::fprintf(stderr, "quenlar-uk: %s\n%s", options.error.c_str(), options::windowUsage().c_str());
        return 2;
    }
    if (options.version) {
        std::printf("quenlar-uk %s\n", QUENLAR_VERSION);
        return 0;
    }

    // The desktop's token for bringing a window to the front, which a second start passes on to
    // the running window (read before Qt's Wayland platform, which takes it for its own windows).
    const QString activationToken = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    chooseInputMethodForSession();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pellidor UK"));
    // The installed desktop entry (named by the program's AppStream id), so that a desktop shows
    // the window with that entry's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.quenlar.keyboard"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The desktop's accessibility bridge connects to the session bus the first time a widget
    // reports a change (the sliders' first values, the window's showing), and the window waits
    // for it. Done first, it costs a fraction of its cost later: where there is no session bus,
    // the bus library forks the program to start one, which takes longer once the program's
    // images and threads exist.
    (void)QAccessible::isActive();
    startup::mark("qapplication");
    // The skin's fonts are opened on a thread of their own while the program starts, the Chinese
    // face only for a Chinese interface; a second start waits for it on its way out.
    const Language language = readInterfaceLanguage();
    if (!installCatalogue(language))
        std::fputs("quenlar-uk: the interface language's texts cannot be loaded; showing English\n", stderr);
    controls::SkinFontWarmUp fonts(language == Language::Chinese, fontConfiguration);

    std::string dataError;
    DataPaths paths = resolveDataPaths(options.dataDir, programFolder(), &dataError);
    const QStringList description = startDescription(options, paths.dataFolder);
    SingleInstance instance(QString::fromLatin1(SingleInstance::kInstanceName), SingleInstance::defaultFolder(),
                            description, activationToken);
    if (!instance.isPrimary())
        return secondStartStatus(instance, description, !activationToken.isEmpty());

    startup::mark("single-instance");
    // The window's skin images are decoded on a thread of their own while the window starts,
    // the biggest of its first paint first; the paint takes them from there.
    const QString skinFolder = QString::fromStdString(paths.skinFolder(language));
    controls::SkinImagePrefetch skins(skinFolder,
                                      controls::SkinImagePrefetch::folderImages(
                                          skinFolder, {QStringLiteral("main.png"), QStringLiteral("kb_BK.png"),
                                                       QStringLiteral("kb_hl.png"), QStringLiteral("logo.png")}));
    startup::mark("skins-started");
    if (!dataError.empty())
        std::fprintf(stderr, "quenlar-uk: %s\n", dataError.c_str());
    const Text journalProblem = paths.removeStaleTemporaries();
    auto app = std::make_unique<ApplicationState>(language, std::move(paths));

    const std::unique_ptr<KeyboardConnection> keyboard = connectKeyboard(options);
    VirtualKeyboard *const virtualKeyboard = keyboard->virtualKeyboard;
    startup::mark("language-transport");

    // The window carries out host-action keys while no other program (a quenlar-ctl listen) does,
    // and takes them over when that one ends.
    HostActionLock hostActions(hostActionLockOptions("quenlar-uk", options.virtualDevice, options.stateFile));
    const bool hostActionsUsable = hostActions.start() != HostActionLock::Role::Unusable;

    dialogs::QtUserPrompts prompts;
    dialogs::SkinnedDialogs dialogs(prompts);
    DesktopShell shell;
    MainWindow window(*app, MainWindow::Services{*keyboard->link, dialogs, prompts, shell, virtualKeyboard != nullptr});
    prompts.setParent(&window);
    window.useSkinPrefetch(&skins);
    window.useHostActionLock(&hostActions);
    window.startHidden(options.hidden);
    // The OpenRGB server, when the user turned it on: quenlar-ctl beside this program, on the
    // same keyboard and data folder.
    OpenRgbServerSwitch openRgb(
        ServedKeyboard{options.virtualDevice, options.stateFile, options.dataDir, language == Language::Chinese},
        QCoreApplication::applicationDirPath() + QStringLiteral("/quenlar-ctl"));
    window.useMenuActions(openRgb.menuActions());
    QObject::connect(&window, &MainWindow::keyboardPresence, &openRgb, &OpenRgbServerSwitch::followKeyboard);
    QObject::connect(&openRgb, &OpenRgbServerSwitch::notice, &window,
                     [&window](const QString &text) { controls::showPassingNotice(&window, text); });
    QObject::connect(&openRgb, &OpenRgbServerSwitch::problem, &window, [&prompts](const QString &text) {
        prompts.inform(untranslated(text.toStdString()), untranslated(kWindowTitle));
    });
    startup::mark("window-built");

    QObject::connect(
        &instance, &SingleInstance::showRequested, &window,
        [&](const QStringList &requested, const QString &requestToken) {
            window.showFromElsewhere(requestToken);
            if (const auto differences = SingleInstance::differences(description, requested); !differences.isEmpty())
                prompts.inform(untranslated(otherStartNotice(differences).toStdString()), untranslated(kWindowTitle));
        },
        Qt::QueuedConnection);
    QObject::connect(&window, &MainWindow::finished, &application, &QApplication::quit);

    const std::unique_ptr<UsbDeviceMonitor> monitor = followKeyboardCable(window, virtualKeyboard);

    startup::mark("udev-monitor");
    window.initialise();
    if (!journalProblem.empty()) // an unfinished write's record that could not be trusted
        QTimer::singleShot(0, &window, [&] { prompts.inform(journalProblem, untranslated(kWindowTitle)); });
    if (!hostActionsUsable)
        QTimer::singleShot(0, &window, [&] {
            const LockAttempt problem = hostActions.problem();
            prompts.inform(untranslated(QCoreApplication::translate("quenlar::MainWindow",
                                                                    "Keys that open files, folders and programs do "
                                                                    "nothing: the lock file %1 cannot be used: %2.")
                                            .arg(QString::fromStdString(problem.file), translated(problem.reason))
                                            .toStdString()),
                           untranslated(kWindowTitle));
        });
    if (runsOnWayland() && waylandNoticeDue())
        QTimer::singleShot(0, &window, [&] {
            rememberWaylandNoticeShown();
            prompts.inform(untranslated(waylandNotice(QSystemTrayIcon::isSystemTrayAvailable()).toStdString()),
                           untranslated(kWindowTitle));
        });
    const int result = application.exec();
    if (virtualKeyboard)
        virtualKeyboard->setPlugListener({});
    return result;
}
