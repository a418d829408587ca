/*
 * Runs a MainWindow against an in-process virtual keyboard, with dialogs that count their calls
 * and return scripted answers. The constructor builds objects in dependency order: catalogue and
 * prompts, the optional memory image, a report trace in the temporary folder, a keyboard lock, an
 * HidLink, and then the application state and window. Tests call start() before interacting.
 * click, move and chooseEffect drive the pointer, while sentReports, keymapFile and keymapState
 * read back what was traced or saved.
 */
#include "WindowFixture.h"

#include "model/FileIo.h"
#include "model/KeyTable.h"
#include "translation/Catalogue.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>

#include <cstring>
#include <fstream>

namespace quenlar::testing {

std::optional<AssignmentRequest> RecordingDialogs::runKeyAssignment(QWidget *, DialogContext &, int keyIndex) {
    ++assignCalls;
    lastKey = keyIndex;
    return assignmentAnswer;
}

bool RecordingDialogs::runMacroManager(QWidget *, DialogContext &context) {
    ++macroCalls;
    // With no scripted manager the dialog ends as Cancel, returning false.
    return macroManager ? macroManager(context) : false;
}

void RecordingDialogs::runProfileManager(QWidget *, DialogContext &context) {
    ++profileCalls;
    if (profileManager)
        profileManager(context);
}

KeyboardLockOptions fixtureLockOptions(const QTemporaryDir &folder, std::string program) {
    KeyboardLockOptions options;
    options.program = std::move(program);
    // Lock attempts give up after 300 ms, polled every 10 ms, with the lock file at a fixed path
    // in the given folder.
    options.wait = std::chrono::milliseconds(300);
    options.poll = std::chrono::milliseconds(10);
    options.fixedFile = folder.filePath(QStringLiteral("keyboard.lock")).toStdString();
    return options;
}

WindowFixture::WindowFixture(Language language, const VirtualKeyboardMemory *memory, HidTransport *transport,
                             Sleeper *pauses) {
    installCatalogue(language);    // as the program does at start
    prompts.show = translatedUtf8; // the texts as the boxes show them
    prompts.confirmAnswer = false; // a question nobody scripted is cancelled
    if (memory)
        keyboard.setMemory(*memory);
    tracePath = dir.filePath(QStringLiteral("trace.txt")).toStdString();
    trace = std::make_unique<ReportTrace>(tracePath);
    LinkTimeouts timeouts;
    timeouts.acknowledgement = std::chrono::milliseconds(300);
    timeouts.blockRead = std::chrono::milliseconds(300);
    lock = std::make_unique<KeyboardLock>(fixtureLockOptions(dir, "quenlar-uk"));
    // A null transport or sleeper falls back to the fixture's own virtual keyboard and gate
    // sleeper.
    link = std::make_unique<HidLink>(transport ? *transport : keyboard, pauses ? *pauses : sleeper, *trace, timeouts);
    link->useKeyboardLock(lock.get());
    DataPaths paths;
    paths.programFolder = QCoreApplication::applicationDirPath().toStdString() + "/";
    // Points the data folder at the temporary directory, so keymap.bin and other data files land
    // there.
    paths.dataFolder = dir.path().toStdString() + "/";
    app = std::make_unique<ApplicationState>(language, paths);
    window =
        std::make_unique<MainWindow>(*app, MainWindow::Services{*link, dialogs, prompts, shell, transport == nullptr});
    MainWindow *target = window.get();
    keyboard.setPlugListener([target](bool plugged) {
        // Queued so the window handles plug events from its event loop, not inside the keyboard's
        // callback.
        QMetaObject::invokeMethod(target, plugged ? "onDeviceArrived" : "onDeviceRemoved", Qt::QueuedConnection);
    });
}

WindowFixture::~WindowFixture() {
    // Clears the listener first so no plug event can queue a call on the window being destroyed.
    // The window is then destroyed before the link, dialogs and prompts it holds references to.
    keyboard.setPlugListener({});
    window.reset();
}

void WindowFixture::start() {
    window->initialise();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_VERIFY2_WITH_TIMEOUT(window->readAllFinished(), "the window did not finish reading the keyboard", 10000);
    // Lets events queued at the read's end, such as repaints, run before the test goes on.
    QCoreApplication::processEvents();
}

void WindowFixture::click(QPoint at) {
    move(at);
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, at);
}

void WindowFixture::move(QPoint at) {
    // A widget's pointer move sets the pointer's position, which Wayland does not let a client do:
    // there it goes to the window as the compositor's pointer motion would.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        QTest::mouseMove(window->windowHandle(), at);
    else
        QTest::mouseMove(window.get(), at);
}

void WindowFixture::chooseEffect(int row) {
    click(kEffectSelector);
    QVERIFY(window->lighting().listOpen());
    // Clicks 10 pixels below the top of the chosen row. For example, row 2 is at y = kListTop + 2
    // * kRowHeight + 10.
    click(QPoint(100, LightingPanel::kListTop + LightingPanel::kRowHeight * row + 10));
    QVERIFY(!window->lighting().listOpen());
}

QPoint WindowFixture::keyCentre(int index) {
    const KeyRect &r = keyAt(index).rect;
    // Offsets the rect's centre by (278, 107). For example, left 0, right 40, top 0 and bottom 40
    // give (298, 127).
    return QPoint((r.left + r.right) / 2 + 278, (r.top + r.bottom) / 2 + 107);
}

std::vector<std::string> WindowFixture::sentReports() const {
    std::vector<std::string> lines;
    std::ifstream in(tracePath);
    // Keeps only lines containing " > " and returns each from the '>' onward. For example, "t >
    // feature 05" yields "> feature 05".
    for (std::string line; std::getline(in, line);)
        if (line.find(" > ") != std::string::npos)
            lines.push_back(line.substr(line.find(" > ") + 1));
    return lines;
}

std::vector<uint8_t> WindowFixture::keymapFile() const {
    // Returns an empty vector when the file cannot be read.
    return readWholeFile(app->paths.keymapFile()).value_or(std::vector<uint8_t>{});
}

KeyboardState WindowFixture::keymapState() const {
    KeyboardState state;
    const auto bytes = keymapFile();
    // A file shorter than KeyboardState leaves the default state. A longer file contributes only
    // its first sizeof(KeyboardState) bytes.
    if (bytes.size() >= sizeof(KeyboardState))
        std::memcpy(&state, bytes.data(), sizeof(KeyboardState));
    return state;
}

} // namespace quenlar::testing
