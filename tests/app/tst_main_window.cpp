// The main window driven with the mouse on a virtual keyboard: the folding of the left panel,
// the drop-down lists and the help panel taking clicks, the keyboard picture in both views and
// the options panel's blocks. (The items' tables: tst_panel_items; the Light section's rules:
// tst_lighting_panel.)
#include "WindowFixture.h"

#include "app/MainLayout.h"
#include "keymap/AssignmentCategory.h"
#include "model/FileIo.h"
#include "model/KeyTable.h"
#include "model/LightingEffects.h"
#include "translation/Catalogue.h"
#include "virtual/VirtualKeyboardMemory.h"

#include <QHelpEvent>
#include <QScreen>
#include <QToolTip>
#include <QtTest>

using namespace quenlar;
using namespace quenlar::testing;

namespace {
constexpr int kKeyOne = 21; // the "1" key
} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void startShowsTheKeyboardsConfiguration();
    void foldedLightSectionMovesTheButtonsUp();
    void openListsAndHelpPanelTakeTheClick_data();
    void openListsAndHelpPanelTakeTheClick();
    void hoverRepaintsOnlyWhenTheKeyChanges();
    void paintingViewTogglesCellsAndApplySendsTheLayer();
    void windowsKeyIsNotSelectableInTheAssignmentView();
    void windowsKeyNeverShowsLit();
    void aDisabledKeyIsMarkedUnlikeAReassignedOne();
    void hoveringAKeyTellsItsFunction();
    void assignmentSequenceAroundTheDialog();
    void winLockOnlyWithGameMode();
    void responseTimeList();
    void foldingMovesTheOptionBlocks();
    void slidersStoreTheirPositions();
};

void MainWindowTest::startShowsTheKeyboardsConfiguration() {
    const VirtualKeyboardMemory factory = factoryMemory();
    WindowFixture f;
    f.start();
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Pellidor UK \u2014 virtual keyboard"));
    QCOMPARE(f.window->size(), QSize(1000, 644));
    // The read replaced what keymap.bin held and was committed.
    QCOMPARE(f.working().lightEffect, factory.lightEffect);
    QCOMPARE(f.working().lightBrightness, factory.lightBrightness);
    QCOMPARE(f.working().keyMatrix, factory.keyMatrix);
    QCOMPARE(f.app->images.synced, f.working());
    QCOMPARE(f.window->brightnessSlider().value(), int(factory.lightBrightness));
    QCOMPARE(f.window->speedSlider().value(), int(10 - factory.lightWireSpeed));
    // The refresh saved keymap.bin with what the keyboard holds.
    QCOMPARE(f.keymapState(), f.working());
    QVERIFY(!f.sentReports().empty());
}

void MainWindowTest::foldedLightSectionMovesTheButtonsUp() {
    WindowFixture f;
    f.start();
    f.click(QPoint(100, 115)); // Light header
    QVERIFY(f.window->layout().folding().folded(PanelSection::Light));
    f.window->grab(); // the sliders follow the sections at the next repaint
    QVERIFY(f.window->speedSlider().isHidden());
    QVERIFY(f.window->brightnessSlider().isHidden());
    const auto macroFile = readWholeFile(f.app->paths.macroLibraryFile());
    const auto keymap = f.keymapFile();
    f.click(QPoint(40, 160)); // where the effect selector was: the macro button
    QCOMPARE(f.dialogs.macroCalls, 1);
    QVERIFY(!f.window->lighting().listOpen());
    // The manager ended with Cancel: nothing saved.
    QCOMPARE(readWholeFile(f.app->paths.macroLibraryFile()), macroFile);
    QCOMPARE(f.keymapFile(), keymap);
    f.click(QPoint(40, 205));
    QVERIFY(f.window->layout().folding().folded(PanelSection::Game));
    f.click(QPoint(100, 115));
    QVERIFY(!f.window->layout().folding().folded(PanelSection::Light));
    f.window->grab();
    QVERIFY(f.window->brightnessSlider().isVisible());
}

void MainWindowTest::openListsAndHelpPanelTakeTheClick_data() {
    QTest::addColumn<QPoint>("opener");
    QTest::addColumn<QPoint>("target");
    QTest::newRow("effect list, click on a key") << WindowFixture::kEffectSelector << WindowFixture::keyCentre(kKeyOne);
    QTest::newRow("effect list, click on Save") << WindowFixture::kEffectSelector << QPoint(950, 620);
    QTest::newRow("response list, click on a key") << QPoint(100, 480) << WindowFixture::keyCentre(kKeyOne);
    QTest::newRow("help panel, click on Save") << QPoint(944, 12) << QPoint(950, 620);
    QTest::newRow("help panel, click on its version line") << QPoint(944, 12) << QPoint(900, 80);
    QTest::newRow("help panel, click on a key") << QPoint(944, 12) << WindowFixture::keyCentre(kKeyOne);
}

void MainWindowTest::openListsAndHelpPanelTakeTheClick() {
    QFETCH(QPoint, opener);
    QFETCH(QPoint, target);
    WindowFixture f;
    f.start();
    f.working().gameMode = 1; // an unapplied change Save would send
    f.click(opener);
    QVERIFY(f.window->lighting().listOpen() || f.window->options().listOpen() || f.window->help().isOpen());
    const auto before = f.working();
    const std::size_t sent = f.sentReports().size();
    f.click(target);
    QVERIFY(!f.window->lighting().listOpen());
    QVERIFY(!f.window->options().listOpen());
    QVERIFY(!f.window->help().isOpen());
    QCOMPARE(f.dialogs.assignCalls, 0);
    QCOMPARE(f.sentReports().size(), sent);
    QCOMPARE(f.working(), before);
}

void MainWindowTest::hoverRepaintsOnlyWhenTheKeyChanges() {
    KeyboardPicture picture;
    const KeyRect &r = keyAt(kKeyOne).rect;
    QVERIFY(picture.onPointerMoved(r.left + 278 + 2, r.top + 107 + 2));
    QCOMPARE(picture.hoverKey(), uint8_t(kKeyOne));
    QVERIFY(!picture.onPointerMoved(r.right + 278 - 2, r.bottom + 107 - 2));
    QVERIFY(picture.onPointerMoved(600, 20));
    QCOMPARE(picture.hoverKey(), KeyboardPicture::kNoKey);
    // The Enter key's lower piece is not sensitive.
    QCOMPARE(picture.hitTestKey(800, 350), KeyboardPicture::kNoKey);
    QCOMPARE(picture.hitTestKey(790, 310), uint8_t(KeyboardPicture::kEnterKey));
    // Buttons light while hovered, and only one at a time.
    WindowFixture f;
    f.start();
    f.move(QPoint(944, 12));
    QCOMPARE(f.window->hoveredItem(), std::optional(PanelAction::ToggleHelp));
    f.move(QPoint(965, 12));
    QCOMPARE(f.window->hoveredItem(), std::optional(PanelAction::Minimise));
    f.move(QPoint(600, 20));
    QVERIFY(!f.window->hoveredItem());
}

void MainWindowTest::paintingViewTogglesCellsAndApplySendsTheLayer() {
    WindowFixture f;
    f.start();
    f.chooseEffect(13); // DIY1
    QCOMPARE(f.working().lightEffect, uint8_t(51));
    QVERIFY(f.window->picture().paintMode());
    f.window->grab();
    QVERIFY(f.window->speedSlider().isHidden());
    const int offset = keyAt(kKeyOne).ledOffset;
    auto cell = [&] {
        const auto layer = f.working().customLayer(0);
        return std::array<uint8_t, 4>{layer[offset], layer[offset + 1], layer[offset + 2], layer[offset + 3]};
    };
    QCOMPARE(cell(), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    f.click(WindowFixture::keyCentre(kKeyOne));
    QCOMPARE(cell(), (std::array<uint8_t, 4>{0, 0xFF, 0, 0}));
    QCOMPARE(f.dialogs.assignCalls, 0);
    // A lit key is drawn in the layer's colour (blue).
    QCOMPARE(f.window->composeFrame().pixelColor(WindowFixture::keyCentre(kKeyOne) + QPoint(12, 10)),
             QColor(0, 0, 255));
    f.click(WindowFixture::keyCentre(kKeyOne));
    QCOMPARE(cell(), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    // A red cell (no blue part) becomes lit; any cell with blue becomes dark.
    f.working().customLayer(0)[offset + 3] = 0x80;
    f.click(WindowFixture::keyCentre(kKeyOne));
    QCOMPARE(cell(), (std::array<uint8_t, 4>{0, 0xFF, 0, 0}));
    // "Keymap" switches back to the assignment view: a key click asks for an assignment.
    f.click(QPoint(35, 207));
    QVERIFY(!f.window->picture().paintMode());
    f.click(WindowFixture::keyCentre(kKeyOne));
    QCOMPARE(f.dialogs.assignCalls, 1);
    f.click(QPoint(950, 620)); // Save
    QVERIFY(f.prompts.notices.empty());
    // A painting view left over while the effect has no layer paints nothing.
    const auto layers = f.working().customLayers;
    f.click(QPoint(135, 203)); // "DIY"
    QVERIFY(f.window->picture().paintMode());
    f.working().lightEffect = 56;
    f.click(WindowFixture::keyCentre(kKeyOne));
    (void)f.window->composeFrame();
    QCOMPARE(f.working().customLayers, layers);
    f.working().lightEffect = 51;
    const auto memory = f.keyboard.memory();
    QCOMPARE(memory.lightEffect, uint8_t(51));
    QCOMPARE(memory.customLayers[offset + 1], uint8_t(0xFF));
    QCOMPARE(f.app->images.synced, f.working());
}

void MainWindowTest::windowsKeyIsNotSelectableInTheAssignmentView() {
    WindowFixture f;
    f.start();
    const QPoint win = WindowFixture::keyCentre(KeyboardPicture::kWindowsKey);
    f.move(win);
    QCOMPARE(f.window->picture().hoverKey(), KeyboardPicture::kNoKey);
    f.click(win);
    f.click(WindowFixture::keyCentre(KeyboardPicture::kFnKey));
    QCOMPARE(f.dialogs.assignCalls, 0);
    f.chooseEffect(14); // DIY2: painting view
    f.move(win);
    QCOMPARE(f.window->picture().hoverKey(), uint8_t(KeyboardPicture::kWindowsKey));
    f.click(win);
    QCOMPARE(f.working().customLayer(1)[keyAt(KeyboardPicture::kWindowsKey).ledOffset + 1], uint8_t(0xFF));
}

void MainWindowTest::windowsKeyNeverShowsLit() {
    WindowFixture f;
    f.start();
    const QImage unlit = f.window->composeFrame();
    f.app->keyChanged[KeyboardPicture::kWindowsKey] = 1;
    f.app->keyChanged[kKeyOne] = 1;
    const QImage marked = f.window->composeFrame();
    QCOMPARE(f.app->keyChanged[KeyboardPicture::kWindowsKey], uint8_t(1)); // the painting only reads
    const QPoint win = WindowFixture::keyCentre(KeyboardPicture::kWindowsKey);
    QCOMPARE(marked.pixel(win + QPoint(8, 8)), unlit.pixel(win + QPoint(8, 8)));
    const QPoint one = WindowFixture::keyCentre(kKeyOne);
    QVERIFY(marked.copy(QRect(one - QPoint(12, 12), QSize(24, 24))) !=
            unlit.copy(QRect(one - QPoint(12, 12), QSize(24, 24))));
}

void MainWindowTest::aDisabledKeyIsMarkedUnlikeAReassignedOne() {
    WindowFixture f;
    f.start();
    const QPoint one = WindowFixture::keyCentre(kKeyOne);
    const QRect face(one - QPoint(12, 12), QSize(24, 24));
    f.app->keyChanged[kKeyOne] = 1; // reassigned: lit
    const QImage reassigned = f.window->composeFrame().copy(face);
    f.working().setEnableBit(keyAt(kKeyOne).enableBit, false); // disabled: lit as changed, and marked
    const QImage disabled = f.window->composeFrame().copy(face);
    QVERIFY(disabled != reassigned);
    // The mark stays inside the key.
    const QPoint two = WindowFixture::keyCentre(kKeyOne + 1);
    f.working().setEnableBit(keyAt(kKeyOne).enableBit, true);
    const QImage neighbourBefore = f.window->composeFrame().copy(QRect(two - QPoint(12, 12), QSize(24, 24)));
    f.working().setEnableBit(keyAt(kKeyOne).enableBit, false);
    QCOMPARE(f.window->composeFrame().copy(QRect(two - QPoint(12, 12), QSize(24, 24))), neighbourBefore);
}

// The tooltip of a key says what it does now; none in the painting view or off the keys.
void MainWindowTest::hoveringAKeyTellsItsFunction() {
    WindowFixture f;
    f.start();
    const QPoint one = WindowFixture::keyCentre(kKeyOne);
    QCOMPARE(f.window->keyToolTip(one), QStringLiteral("Key: 1"));
    HostKeyRecord &record = f.app->records.working[kKeyOne];
    record.category = static_cast<uint8_t>(AssignmentCategory::OpenFolder);
    record.setActionPath(u"/home/ann/Music");
    f.working().setKeyAction(keyAt(kKeyOne).matrixSlot(), KeyAction{KeyAction::kReportedKind, 0, 0x23, 0});
    QCOMPARE(f.window->keyToolTip(one), QStringLiteral("Opens the folder /home/ann/Music"));
    f.working().setEnableBit(keyAt(kKeyOne).enableBit, false);
    QCOMPARE(f.window->keyToolTip(one), QStringLiteral("Disabled"));
    QCOMPARE(f.window->keyToolTip(QPoint(100, 300)), QString()); // the lighting panel
    // Shown as a tooltip when the desktop asks.
    QHelpEvent ask(QEvent::ToolTip, one, f.window->mapToGlobal(one));
    QApplication::sendEvent(f.window.get(), &ask);
    QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), QStringLiteral("Disabled"), 10000);
    // Chinese through the catalogue.
    installCatalogue(Language::Chinese);
    const QString chinese = f.window->keyToolTip(one);
    installCatalogue(Language::English);
    QCOMPARE(chinese, QStringLiteral("已禁用"));
}

void MainWindowTest::assignmentSequenceAroundTheDialog() {
    WindowFixture f;
    f.start();
    const auto keymap = f.keymapFile();
    const auto before = f.working();
    // Cancel: nothing changes, nothing is written.
    f.click(WindowFixture::keyCentre(kKeyOne));
    QCOMPARE(f.dialogs.assignCalls, 1);
    QCOMPARE(f.dialogs.lastKey, kKeyOne);
    QCOMPARE(f.working(), before);
    QCOMPARE(f.keymapFile(), keymap);
    // OK with the key disabled: the key is marked, its enable bit cleared, keymap.bin saved.
    AssignmentRequest disable;
    disable.category = AssignmentCategory::None;
    disable.keyEnabled = false;
    f.dialogs.assignmentAnswer = disable;
    f.click(WindowFixture::keyCentre(kKeyOne));
    const int bit = keyAt(kKeyOne).enableBit;
    QVERIFY(!f.working().enableBit(bit));
    QCOMPARE(f.app->keyChanged[kKeyOne], uint8_t(1));
    QVERIFY(!f.keymapState().enableBit(bit));
    QVERIFY(f.keyboard.memory().keyEnableMask[bit / 8] & (1 << (bit % 8)));
    f.click(QPoint(950, 620)); // Save
    QVERIFY(!(f.keyboard.memory().keyEnableMask[bit / 8] & (1 << (bit % 8))));
}

void MainWindowTest::winLockOnlyWithGameMode() {
    WindowFixture f;
    f.start();
    QCOMPARE(f.working().gameMode, uint8_t(0));
    const QPoint gameOn(39, 427), gameOff(100, 427), lockOn(169, 427), lockOff(230, 427);
    f.click(lockOn);
    QCOMPARE(f.working().winLock, uint8_t(0));
    f.click(gameOn);
    QCOMPARE(f.working().gameMode, uint8_t(1));
    QCOMPARE(f.working().winLock, uint8_t(1));
    f.click(lockOff);
    QCOMPARE(f.working().winLock, uint8_t(0));
    f.click(gameOn); // already on: the lock stays off
    QCOMPARE(f.working().winLock, uint8_t(0));
    f.click(lockOn);
    QCOMPARE(f.working().winLock, uint8_t(1));
    f.click(gameOff);
    QCOMPARE(f.working().gameMode, uint8_t(0));
    QCOMPARE(f.working().winLock, uint8_t(0));
}

void MainWindowTest::responseTimeList() {
    WindowFixture f;
    f.start();
    const int top = f.window->layout().folding().responseListTop();
    QCOMPARE(top, 272);
    f.click(QPoint(100, 480)); // selector at c + 248
    QVERIFY(f.window->options().listOpen());
    QCOMPARE(f.window->options().listRow(), -1); // nothing hovered yet
    f.click(QPoint(100, top + 6 * 20 + 5));
    QCOMPARE(f.working().responseTime, uint8_t(7));
    f.click(QPoint(100, 480));
    f.click(QPoint(100, top + 200)); // the list's bottom edge
    QVERIFY(!f.window->options().listOpen());
    QCOMPARE(f.working().responseTime, uint8_t(7));
    // Folded Light section: the list moves up with its block.
    f.click(QPoint(100, 115));
    QCOMPARE(f.window->layout().folding().responseListTop(), top - 195);
    f.click(QPoint(100, 480 - 195));
    QVERIFY(f.window->options().listOpen());
    f.click(QPoint(100, top - 195 + 9 * 20 + 5));
    QCOMPARE(f.working().responseTime, uint8_t(10));
}

void MainWindowTest::foldingMovesTheOptionBlocks() {
    WindowFixture f;
    f.start();
    const MainLayout &layout = f.window->layout();
    const int game = layout.rect(PanelAction::FoldGame).top(), report = layout.rect(PanelAction::FoldReport).top();
    f.window->grab();
    const int sliderY = f.window->reportSlider().y();
    QCOMPARE(sliderY, report + 23);
    f.click(QPoint(100, 115)); // fold Light
    QCOMPARE(layout.rect(PanelAction::FoldGame).top(), game - 195);
    QCOMPARE(layout.rect(PanelAction::FoldReport).top(), report - 195);
    f.click(QPoint(100, 115));
    f.click(QPoint(100, layout.rect(PanelAction::FoldResponse).top() + 5)); // fold Response Time
    QVERIFY(layout.folding().folded(PanelSection::Response));
    QCOMPARE(layout.rect(PanelAction::FoldReport).top(), report - 35);
    f.window->grab();
    QCOMPARE(f.window->reportSlider().y(), sliderY - 35);
    // Folding the report section hides the slider and keeps reportRate.
    const uint8_t rate = f.working().reportRate;
    f.click(QPoint(100, layout.rect(PanelAction::FoldReport).top() + 5));
    f.window->grab();
    QVERIFY(f.window->reportSlider().isHidden());
    QCOMPARE(f.working().reportRate, rate);
}

void MainWindowTest::slidersStoreTheirPositions() {
    WindowFixture f;
    f.start();
    auto &brightness = f.window->brightnessSlider();
    QTest::mouseClick(&brightness, Qt::LeftButton, {}, QPoint(8, 8)); // the left end
    QTRY_COMPARE(f.working().lightBrightness, uint8_t(0));
    auto &report = f.window->reportSlider();
    QTest::mouseClick(&report, Qt::LeftButton, {}, QPoint(report.width() - 8, 8));
    QTRY_COMPARE(f.working().reportRate, uint8_t(3));
    // A report rate outside 0..3 shows at the nearest end and is stored back at the next repaint.
    f.working().reportRate = 7;
    f.window->refresh(MainWindow::RefreshKind::AfterProfile);
    f.window->grab();
    QCOMPARE(f.working().reportRate, uint8_t(3));
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
