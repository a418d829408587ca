// The main window's items, taken from the panels' own tables: a click on the centre of each does
// what the item says, each item's pixels lie inside its rectangle, drawn items never overlap,
// and the hit test finds the right item where the folding and the effect move them.
#include "WindowFixture.h"

#include "app/MainLayout.h"
#include "model/LightingEffects.h"

#include <QSignalSpy>
#include <QtTest>

using namespace quenlar;
using namespace quenlar::testing;

namespace {
// The built-in effect used for the Unfolded and Folded views.
constexpr uint8_t kWave = 3; // four direction buttons
// This custom effect is set both in itemsIn and in setUp, so the standalone layout and the live
// window show the same items for the CustomEffect and Painting views.
constexpr uint8_t kDiy1 = 51;

// The window states whose items the tests go through.
enum class View { Unfolded, CustomEffect, Painting, Folded };

// The name appears in data-row names. The final empty string is reached only for a value outside
// the enum.
const char *viewName(View view) {
    switch (view) {
    case View::Unfolded:
        return "unfolded";
    case View::CustomEffect:
        return "custom effect";
    case View::Painting:
        return "painting view";
    case View::Folded:
        return "folded";
    }
    return "";
}

// The items a window in `view` offers, from a layout alike.
PanelItems itemsIn(View view) {
    // A standalone layout needs no window, so the _data functions can count items before any
    // window exists.
    KeyboardState state;
    state.lightEffect = view == View::CustomEffect || view == View::Painting ? kDiy1 : kWave;
    KeyboardPicture picture;
    picture.setPaintMode(view == View::Painting);
    MainLayout layout(state, picture);
    // foldAll folds every section at once; setUp reaches the same state with one click per header.
    if (view == View::Folded)
        layout.foldAll();
    return layout.items();
}

// This drives a real window into the view through its own state and clicks, to match what itemsIn
// built.
void setUp(WindowFixture &f, View view) {
    f.start();
    // The effect is set before the PaintView click below, because the Paint view switch is offered
    // for a custom effect.
    f.working().lightEffect = view == View::CustomEffect || view == View::Painting ? kDiy1 : kWave;
    if (view == View::Painting)
        f.click(f.window->layout().rect(PanelAction::PaintView).center());
    if (view == View::Folded)
        for (PanelAction header :
             {PanelAction::FoldLight, PanelAction::FoldGame, PanelAction::FoldResponse, PanelAction::FoldReport})
            f.click(f.window->layout().rect(header).center());
    // The hitTest "empty spot" row shows that this point hits no item, so frames taken afterwards
    // show no hover image.
    f.move(QPoint(600, 20)); // over nothing
}

// The result is the union of one-pixel rectangles, one for each pixel that differs, so pixels
// differing at (3,4) and (10,2) give QRect(3,2,8,3). Equal images give an empty rectangle, and b
// is assumed at least as large as a.
QRect boundsOfDifference(const QImage &a, const QImage &b) {
    QRect bounds;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

bool folded(const WindowFixture &f, PanelSection section) {
    return f.window->layout().folding().folded(section);
}
} // namespace

// The rows come from MainLayout's own item table, so an item added to a panel is tested without a
// new row.
class PanelItemsTest : public QObject {
    Q_OBJECT
private slots:
    void clickOnEachItemDoesItsAction_data();
    void clickOnEachItemDoesItsAction();
    void itemsPixelsLieInsideTheirRectangles_data();
    void itemsPixelsLieInsideTheirRectangles();
    void hitTest_data();
    void hitTest();
};

// There is one row for each item of each view. The row stores the index, and the action number
// appears only in the name for reading failures.
void PanelItemsTest::clickOnEachItemDoesItsAction_data() {
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("index");
    for (View view : {View::Unfolded, View::CustomEffect, View::Painting, View::Folded}) {
        const PanelItems items = itemsIn(view);
        for (int i = 0; i < int(items.size()); ++i)
            QTest::addRow("%s: item %d (action %d)", viewName(view), i, int(items[i].action)) << int(view) << i;
    }
}

// The item is taken from the window's own table; the state the action would leave as it is is
// set up first, so that each check sees a change.
void PanelItemsTest::clickOnEachItemDoesItsAction() {
    QFETCH(int, view);
    QFETCH(int, index);
    WindowFixture f;
    f.window->assumeSystemTray(false);
    setUp(f, View(view));
    const PanelItems items = f.window->layout().items();
    // The live window must offer as many items as itemsIn counted when the rows were made;
    // otherwise index could name a different item.
    QCOMPARE(int(items.size()), int(itemsIn(View(view)).size()));
    const PanelItem item = items.at(index);
    const QPoint centre = item.rect.center();
    QSignalSpy finished(f.window.get(), &MainWindow::finished);
    KeyboardState &state = f.working();
    state.lightDirection = 0;
    // GameModeOff needs game mode on to show it turning off, and WinLockOn is tried from game mode
    // on as well.
    const bool gameOn = item.action == PanelAction::GameModeOff || item.action == PanelAction::WinLockOn;
    state.gameMode = gameOn ? 1 : 0;
    // Win Lock is on only for the WinLockOff row, so WinLockOn and GameModeOn each see it go from
    // 0 to 1.
    state.winLock = item.action == PanelAction::WinLockOff ? 1 : 0;
    if (item.action == PanelAction::KeymapView)
        f.click(f.window->layout().rect(PanelAction::PaintView).center());
    // The chooser is replaced with one answering (1,2,3) at once, so a BrushChooser click opens no
    // dialog; the BrushChooser case checks for that colour.
    f.window->useColourChooser([](QWidget *, QColor) { return std::optional(QColor(1, 2, 3)); });
    // The copy keeps the effect in place before the click, which the direction check needs.
    const KeyboardState before = state;
    // The fold state of each section is read before the click, and each fold case expects its own
    // section to flip.
    const bool foldedBefore[] = {folded(f, PanelSection::Light), folded(f, PanelSection::Game),
                                 folded(f, PanelSection::Response), folded(f, PanelSection::Report)};
    f.prompts.confirmAnswer = false; // factory reset: asked, not done
    // Game mode 1 is an unsent change: Revert must bring it back to the synced 0, and Apply must
    // write 1 to the keyboard.
    if (item.action == PanelAction::Revert || item.action == PanelAction::Apply)
        state.gameMode = 1; // a change not sent yet
    f.click(centre);

    switch (item.action) {
    case PanelAction::ToggleHelp:
        QVERIFY(f.window->help().isOpen());
        break;
    case PanelAction::Minimise:
        // Minimising may finish after the click returns, hence the wait.
        QTRY_VERIFY_WITH_TIMEOUT(f.window->isMinimized(), 5000);
        break;
    case PanelAction::Close:
        QCOMPARE(finished.count(), 1);
        break;
    case PanelAction::FoldLight:
        QCOMPARE(folded(f, PanelSection::Light), !foldedBefore[0]);
        break;
    case PanelAction::FoldGame:
        QCOMPARE(folded(f, PanelSection::Game), !foldedBefore[1]);
        break;
    case PanelAction::FoldResponse:
        QCOMPARE(folded(f, PanelSection::Response), !foldedBefore[2]);
        break;
    case PanelAction::FoldReport:
        QCOMPARE(folded(f, PanelSection::Report), !foldedBefore[3]);
        break;
    case PanelAction::OpenEffectList:
        QVERIFY(f.window->lighting().listOpen());
        break;
    case PanelAction::Direction1:
    case PanelAction::Direction2:
    case PanelAction::Direction3:
    case PanelAction::Direction4: {
        // The button index is the offset from Direction1; Direction3, for example, gives 2, which
        // relies on the four actions being consecutive.
        const int button = int(item.action) - int(PanelAction::Direction1);
        // The expected direction comes from the same mapping the window uses, applied to the
        // effect in place before the click.
        QCOMPARE(f.working().lightDirection, uint8_t(directionForButton(before.lightEffect, button)));
        break;
    }
    case PanelAction::KeymapView:
        QVERIFY(!f.window->picture().paintMode());
        break;
    case PanelAction::PaintView:
        QVERIFY(f.window->picture().paintMode());
        break;
    case PanelAction::MacroManager:
        QCOMPARE(f.dialogs.macroCalls, 1);
        break;
    case PanelAction::GameModeOn:
        QCOMPARE(f.working().gameMode, uint8_t(1));
        // Turning game mode on also turns Win Lock on.
        QCOMPARE(f.working().winLock, uint8_t(1));
        break;
    case PanelAction::GameModeOff:
        QCOMPARE(f.working().gameMode, uint8_t(0));
        break;
    case PanelAction::WinLockOn:
        QCOMPARE(f.working().winLock, uint8_t(1));
        break;
    case PanelAction::WinLockOff:
        QCOMPARE(f.working().winLock, uint8_t(0));
        break;
    case PanelAction::OpenResponseList:
        QVERIFY(f.window->options().listOpen());
        break;
    case PanelAction::ProfileManager:
        QCOMPARE(f.dialogs.profileCalls, 1);
        break;
    case PanelAction::FactoryReset:
        // Only the question is checked: it is asked once, and confirmAnswer is false, so nothing
        // is reset.
        QCOMPARE(f.prompts.questions, std::vector<std::string>{"Confirm to return Factory Setting?"});
        break;
    case PanelAction::Revert:
        // Revert makes the working game mode equal to the synced image again.
        QCOMPARE(f.working().gameMode, f.app->images.synced.gameMode);
        QCOMPARE(f.working().gameMode, uint8_t(0));
        break;
    case PanelAction::Apply:
        // Apply is checked in the keyboard's memory, not in the working state.
        QCOMPARE(f.keyboard.memory().gameMode, uint8_t(1));
        break;
    case PanelAction::BrushPreset1:
    case PanelAction::BrushPreset2:
    case PanelAction::BrushPreset3:
    case PanelAction::BrushPreset4:
    case PanelAction::BrushPreset5:
    case PanelAction::BrushPreset6:
    case PanelAction::BrushPreset7:
        // The preset index is the action's offset from BrushPreset1, so BrushPreset4 expects
        // preset(3).
        QCOMPARE(f.window->picture().brush(), PaintBrush::preset(int(item.action) - int(PanelAction::BrushPreset1)));
        break;
    case PanelAction::BrushChooser:
        QCOMPARE(f.window->picture().brush(), PaintBrush::chosen({1, 2, 3}));
        break;
    }
}

// There is one row per view; each row goes through every item of that view.
void PanelItemsTest::itemsPixelsLieInsideTheirRectangles_data() {
    QTest::addColumn<int>("view");
    for (View view : {View::Unfolded, View::CustomEffect, View::Painting, View::Folded})
        QTest::newRow(viewName(view)) << int(view);
}

// Each item's images fit its rectangle, the pixels that change while the pointer is over an item
// are the item's own, and no two drawn items cover the same pixel.
void PanelItemsTest::itemsPixelsLieInsideTheirRectangles() {
    QFETCH(int, view);
    WindowFixture f;
    setUp(f, View(view));
    // Item images are looked up in the skin folder for the window's language.
    const QString folder = QString::fromStdString(f.app->paths.skinFolder(f.app->language));
    const PanelItems items = f.window->layout().items();
    // This frame is taken with the pointer parked, and each hover frame is compared against it.
    const QImage away = f.window->composeFrame();
    for (const PanelItem &item : items) {
        const QByteArray where = QStringLiteral("action %1 at %2,%3")
                                     .arg(int(item.action))
                                     .arg(item.rect.left())
                                     .arg(item.rect.top())
                                     .toUtf8();
        for (const QString &name : {item.image, item.overImage}) {
            if (name.isEmpty())
                continue;
            const QImage image(folder + QLatin1Char('/') + name);
            QVERIFY2(!image.isNull(), qPrintable(name));
            // This holds only if the image, placed at the item's top-left corner, is no larger
            // than the item's rectangle.
            QVERIFY2(item.rect.contains(QRect(item.rect.topLeft(), image.size())), where.constData());
        }
        // Items with no hover image have no hover change to check.
        if (item.overImage.isEmpty())
            continue;
        f.move(item.rect.center());
        QCOMPARE(f.window->hoveredItem(), std::optional(item.action));
        const QRect changed = boundsOfDifference(away, f.window->composeFrame());
        // The pointer is parked again before the next item, so every comparison starts from the
        // same frame.
        f.move(QPoint(600, 20));
        QVERIFY2(!changed.isEmpty(), where.constData());
        QVERIFY2(item.rect.contains(changed), where.constData());
    }
    // Every pair of items is compared once. Items with no image of their own are skipped and may
    // overlap others.
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = i + 1; j < items.size(); ++j)
            if (!items[i].image.isEmpty() && !items[j].image.isEmpty())
                QVERIFY2(!items[i].rect.intersects(items[j].rect),
                         qPrintable(
                             QStringLiteral("actions %1 and %2").arg(int(items[i].action)).arg(int(items[j].action))));
}

// These rows use a standalone MainLayout, so the coordinates are checked against the layout's own
// geometry with no window.
void PanelItemsTest::hitTest_data() {
    QTest::addColumn<bool>("lightFolded");
    QTest::addColumn<int>("effect");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("expected"); // a PanelAction, or -1 for none
    QTest::addColumn<bool>("still");   // the pointer there holds the window still
    auto action = [](PanelAction a) { return int(a); };
    // With Light folded, the macro button moves up to where the effect selector would be.
    QTest::newRow("folded: effect selector spot is the macro button")
        << true << 3 << QPoint(40, 160) << action(PanelAction::MacroManager) << false;
    QTest::newRow("folded: game-mode header") << true << 3 << QPoint(40, 205) << action(PanelAction::FoldGame) << false;
    QTest::newRow("built-in effect: first direction button")
        << false << 3 << QPoint(30, 205) << action(PanelAction::Direction1) << false;
    QTest::newRow("custom effect: Keymap switch")
        << false << 52 << QPoint(30, 205) << action(PanelAction::KeymapView) << false;
    QTest::newRow("custom effect: beside the Keymap switch, the first direction button")
        << false << 52 << QPoint(50, 205) << action(PanelAction::Direction1) << false;
    QTest::newRow("custom effect: DIY switch")
        << false << 52 << QPoint(135, 205) << action(PanelAction::PaintView) << false;
    QTest::newRow("help button edge") << false << 3 << QPoint(952, 20) << action(PanelAction::ToggleHelp) << false;
    // This row and the next pin the left edge to its drawn pixel: 862 hits Revert and 861 hits
    // nothing.
    QTest::newRow("revert's drawn left edge") << false << 3 << QPoint(862, 620) << action(PanelAction::Revert) << false;
    QTest::newRow("left of revert") << false << 3 << QPoint(861, 620) << -1 << false;
    // The rightmost drawn pixel of Apply still hits it.
    QTest::newRow("apply's drawn right edge") << false << 3 << QPoint(981, 620) << action(PanelAction::Apply) << false;
    QTest::newRow("game mode OFF's label")
        << false << 3 << QPoint(110, 428) << action(PanelAction::GameModeOff) << false;
    QTest::newRow("Win Lock on") << false << 3 << QPoint(170, 428) << action(PanelAction::WinLockOn) << false;
    QTest::newRow("logo strip is still") << false << 3 << QPoint(100, 60) << -1 << true;
    QTest::newRow("colour cell is still") << false << 3 << QPoint(30, 230) << -1 << true;
    // The gap between cells is neither an item nor still.
    QTest::newRow("between two colour cells") << false << 3 << QPoint(50, 230) << -1 << false;
    // Folding Light removes the colour row, so the same point is no longer still.
    QTest::newRow("folded: no colour row") << true << 3 << QPoint(30, 230) << -1 << false;
    QTest::newRow("empty spot") << false << 3 << QPoint(600, 20) << -1 << false;
}

void PanelItemsTest::hitTest() {
    QFETCH(bool, lightFolded);
    QFETCH(int, effect);
    QFETCH(QPoint, at);
    QFETCH(int, expected);
    QFETCH(bool, still);
    // No window or painting view is involved; the picture is left as constructed.
    KeyboardState state;
    state.lightEffect = static_cast<uint8_t>(effect);
    KeyboardPicture picture;
    MainLayout layout(state, picture);
    // Only Light is folded in these rows; the other sections stay open.
    if (lightFolded)
        layout.toggle(PanelSection::Light);
    const std::optional<PanelItem> item = layout.itemAt(at);
    // No item at the point is compared as -1.
    QCOMPARE(item ? int(item->action) : -1, expected);
    // The still area is checked on its own, apart from the item hit.
    QCOMPARE(layout.inStillArea(at), still);
}

QTEST_MAIN(PanelItemsTest)
#include "tst_panel_items.moc"
