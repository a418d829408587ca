// The main window read and driven through Qt's accessibility interfaces, as a screen reader
// does: every item of the panels' tables, every key of the picture, the open lists' rows and
// the sliders are children of the window with a name in the interface language, their role and
// state; a press does what a click there does; a slider takes a value; changes are announced.
#include "WindowFixture.h"

#include "app/LightingPanel.h"
#include "app/MainLayout.h"
#include "app/PaintingView.h"
#include "app/WindowAccessibility.h"
#include "model/KeyTable.h"
#include "model/LightingEffects.h"
#include "translation/Catalogue.h"

#include <QAccessible>
#include <QRegularExpression>
#include <QtTest>

#include <set>

using namespace quenlar;
using namespace quenlar::testing;

namespace {

// Rows of the effect list: kWaveRow is a built-in effect with direction buttons, and choosing
// kDiyRow turns on the painting view (prepare checks this).
constexpr int kWaveRow = 2, kDiyRow = 13;

// The key of the picture that types `vk`.
int keyIndexOf(uint8_t vk) {
    // A linear scan that returns the first key on the picture whose virtual key matches; later
    // code passes 'Q' as the code to look for.
    for (int i = 0; i < kKeyCount; ++i)
        if (keyAt(i).virtualKey == vk && keyAt(i).onPicture())
            return i;
    // -1 when no key on the picture types vk.
    return -1;
}

QPoint effectRow(int row) {
    // A window-local point 10 pixels down into the given row of the open effect list; for row 9
    // the y is kListTop + 9 * kRowHeight + 10.
    return QPoint(100, LightingPanel::kListTop + LightingPanel::kRowHeight * row + 10);
}

QAccessibleInterface *windowInterface(WindowFixture &f) {
    // qFatal ends the whole test program, because no later check can run without the window's
    // interface.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(f.window.get());
    if (!iface)
        qFatal("the window has no accessible interface");
    return iface;
}

// The window's children as a screen reader lists them, each checked to be reachable: its parent
// is the window, and the window finds it at its index.
std::vector<QAccessibleInterface *> windowChildren(QAccessibleInterface *window) {
    std::vector<QAccessibleInterface *> all;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        if (!child)
            qFatal("child %d of %d is missing", i, window->childCount());
        if (child->parent() != window || window->indexOfChild(child) != i)
            qFatal("child %d (%s) is not reachable from the window", i, qPrintable(child->text(QAccessible::Name)));
        all.push_back(child);
    }
    return all;
}

// Accessible interfaces report rectangles in screen coordinates, so the window-local rect is moved
// by the window's global origin and keeps its size.
QRect onScreen(WindowFixture &f, QRect rect) {
    return QRect(f.window->mapToGlobal(rect.topLeft()), rect.size());
}

// The children by the rectangles they report, read once.
struct ChildRects {
    explicit ChildRects(const std::vector<QAccessibleInterface *> &all) {
        for (QAccessibleInterface *child : all)
            rects.emplace_back(child->rect(), child);
    }
    // Only an exact match counts: a rect off by one pixel gives nullptr. The first match is
    // returned.
    QAccessibleInterface *at(QRect rect) const {
        for (const auto &[r, child] : rects)
            if (r == rect)
                return child;
        return nullptr;
    }
    std::vector<std::pair<QRect, QAccessibleInterface *>> rects;
};

// Builds a fresh ChildRects on each call, so it suits a single lookup.
QAccessibleInterface *childWithRect(const std::vector<QAccessibleInterface *> &all, QRect rect) {
    return ChildRects(all).at(rect);
}

// Returns the first child that has both the role and the name, or nullptr.
QAccessibleInterface *childNamed(const std::vector<QAccessibleInterface *> &all, QAccessible::Role role,
                                 const QString &name) {
    for (QAccessibleInterface *child : all)
        if (child->role() == role && child->text(QAccessible::Name) == name)
            return child;
    return nullptr;
}

// Failure text: the child's name and its role as a number.
QString describe(QAccessibleInterface *child) {
    return QStringLiteral("%1 (role %2)").arg(child->text(QAccessible::Name)).arg(int(child->role()));
}

// The icon buttons: they draw no text; their names are their own.
// Items that draw no words of their own: the caption's icons and the painting brush's swatches.
bool isIconButton(PanelAction action) {
    // Covers the help toggle, minimise, close and every action that PaintingView::swatchOf maps to
    // a swatch; their names are not checked against drawn text.
    return action == PanelAction::ToggleHelp || action == PanelAction::Minimise || action == PanelAction::Close ||
           PaintingView::swatchOf(action).has_value();
}

bool isDirectionButton(PanelAction action) {
    // Relies on Direction1 to Direction4 being consecutive values of PanelAction.
    return action >= PanelAction::Direction1 && action <= PanelAction::Direction4;
}

QAccessible::Role expectedRole(PanelAction action) {
    // Swatches are tested before the switch, so a swatch action is a radio button whatever case it
    // might fall into.
    if (PaintingView::swatchOf(action))
        return QAccessible::RadioButton; // one brush of the row
    switch (action) {
    case PanelAction::OpenEffectList:
    case PanelAction::OpenResponseList:
        return QAccessible::ComboBox;
    case PanelAction::Direction1:
    case PanelAction::Direction2:
    case PanelAction::Direction3:
    case PanelAction::Direction4:
    case PanelAction::KeymapView:
    case PanelAction::PaintView:
    case PanelAction::GameModeOn:
    case PanelAction::GameModeOff:
    case PanelAction::WinLockOn:
    case PanelAction::WinLockOff:
        return QAccessible::RadioButton;
    default:
        return QAccessible::Button;
    }
}

// What a click or a press left behind, to compare the two.
struct Outcome {
    KeyboardState working;
    bool paintView = false, effectListOpen = false, helpOpen = false, lightFolded = false, gameFolded = false;
    int assignCalls = 0, lastKey = -1, macroCalls = 0, profileCalls = 0;
    std::size_t sentReports = 0;
    bool operator==(const Outcome &) const = default;
};

Outcome outcomeOf(WindowFixture &f) {
    return Outcome{f.working(),
                   f.window->picture().paintMode(),
                   f.window->lighting().listOpen(),
                   f.window->help().isOpen(),
                   f.window->layout().folding().folded(PanelSection::Light),
                   f.window->layout().folding().folded(PanelSection::Game),
                   f.dialogs.assignCalls,
                   f.dialogs.lastKey,
                   f.dialogs.macroCalls,
                   f.dialogs.profileCalls,
                   f.sentReports().size()};
}

// The window's set-ups that the rows of a test start from.
enum class Setup { Plain, Wave, Diy, WaveListOpen, ResponseListOpen, HelpOpen, AllFolded, GameModeOn };

// Each set-up is reached through clicks, as a user would reach it, and then checked; a failed
// QVERIFY here marks the test failed but returns only from prepare.
void prepare(WindowFixture &f, Setup setup) {
    switch (setup) {
    case Setup::Plain:
        break;
    case Setup::Wave:
        f.chooseEffect(kWaveRow);
        break;
    case Setup::Diy:
        f.chooseEffect(kDiyRow);
        QVERIFY(f.window->picture().paintMode());
        break;
    case Setup::WaveListOpen:
        f.chooseEffect(kWaveRow);
        // Clicking the effect selector opens its list.
        f.click(WindowFixture::kEffectSelector);
        QVERIFY(f.window->lighting().listOpen());
        break;
    case Setup::ResponseListOpen:
        f.click(f.window->layout().rect(PanelAction::OpenResponseList).center());
        QVERIFY(f.window->options().listOpen());
        break;
    case Setup::HelpOpen:
        f.click(f.window->layout().rect(PanelAction::ToggleHelp).center());
        QVERIFY(f.window->help().isOpen());
        break;
    case Setup::AllFolded:
        // Clicks all four fold headers once; only Report's section is checked afterwards.
        for (PanelAction fold :
             {PanelAction::FoldLight, PanelAction::FoldGame, PanelAction::FoldResponse, PanelAction::FoldReport})
            f.click(f.window->layout().rect(fold).center());
        QVERIFY(f.window->layout().folding().folded(PanelSection::Report));
        break;
    case Setup::GameModeOn:
        f.click(f.window->layout().rect(PanelAction::GameModeOn).center());
        QVERIFY(f.working().gameMode == 1);
        break;
    }
}

} // namespace

// Lets Setup and Language be Qt Test data columns that QFETCH can read.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Language)

class WindowAccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    // Turns Qt accessibility on once, before the first test slot queries any interface.
    void initTestCase() { QAccessible::setActive(true); }
    void everyItemAndKeyIsNamedAndReachable_data();
    void everyItemAndKeyIsNamedAndReachable();
    void everyActionOfTheItemTablesIsOffered();
    void iconAndDirectionNamesFollowTheLanguage();
    void statesFollowTheWindow();
    void pressDoesWhatAClickDoes_data();
    void pressDoesWhatAClickDoes();
    void slidersAreNamedAndTakeValues_data();
    void slidersAreNamedAndTakeValues();
    void changesAreAnnounced();
    void aPressDuringAWriteDoesNothing();
    void theKeyboardsFocusIsReadWhereItMoves();
};

// Two languages times six set-ups gives twelve rows, named like "English, painting view".
void WindowAccessibilityTest::everyItemAndKeyIsNamedAndReachable_data() {
    QTest::addColumn<Language>("language");
    QTest::addColumn<Setup>("setup");
    const struct {
        const char *name;
        Setup setup;
    } setups[] = {{"assignment view", Setup::Wave},
                  {"painting view", Setup::Diy},
                  {"effect list open", Setup::WaveListOpen},
                  {"response list open", Setup::ResponseListOpen},
                  {"help open", Setup::HelpOpen},
                  {"sections folded", Setup::AllFolded}};
    for (const Language language : {Language::English, Language::Chinese})
        for (const auto &s : setups)
            QTest::addRow("%s, %s", language == Language::English ? "English" : "Chinese", s.name)
                << language << s.setup;
}

void WindowAccessibilityTest::everyItemAndKeyIsNamedAndReachable() {
    QFETCH(Language, language);
    QFETCH(Setup, setup);
    WindowFixture f(language);
    f.start();
    prepare(f, setup);
    // Moves the window 13 by 7 pixels away from the screen's origin, so a child that reported
    // window-local instead of screen rects would no longer match; the QTRY waits until the move
    // has taken effect.
    f.window->move(f.window->pos() + QPoint(13, 7)); // away from the screen's origin
    QTRY_VERIFY_WITH_TIMEOUT(f.window->mapToGlobal(QPoint(0, 0)) != QPoint(0, 0), 5000);
    const std::vector<QAccessibleInterface *> all = windowChildren(windowInterface(f));
    const ChildRects byRect(all);
    const QStringList drawn = f.window->drawnTexts();
    const QRect window = onScreen(f, f.window->rect());
    // Invisible children are skipped; every visible one needs a name and must lie inside the
    // window's screen rect.
    for (QAccessibleInterface *child : all) {
        if (child->state().invisible)
            continue;
        QVERIFY2(!child->text(QAccessible::Name).isEmpty(), qPrintable(describe(child)));
        QVERIFY2(window.contains(child->rect()), qPrintable(describe(child)));
    }

    // Every item of the panels' tables that the window draws, with its role; its name starts
    // with the words the window draws for it, in the window's language.
    for (const PanelItem &item : f.window->layout().items()) {
        // A direction button without an arrow image draws nothing, so it is skipped.
        if (isDirectionButton(item.action) && item.image.isEmpty())
            continue; // no arrow drawn: nothing to read
        // Children are matched to items only by their exact screen rect.
        QAccessibleInterface *child = byRect.at(onScreen(f, item.rect));
        QVERIFY2(child, qPrintable(QStringLiteral("no child for item %1").arg(int(item.action))));
        QCOMPARE(child->role(), expectedRole(item.action));
        const QString name = child->text(QAccessible::Name);
        QVERIFY2(!name.isEmpty(), qPrintable(QStringLiteral("item %1 has no name").arg(int(item.action))));
        if (!isIconButton(item.action)) {
            // Keeps the words before the first ASCII or full-width colon; for example "A: B" gives
            // "A", which must be one of the texts the window draws.
            const QString firstWords = name.split(QRegularExpression(QStringLiteral("[:：]"))).first().trimmed();
            QVERIFY2(drawn.contains(firstWords), qPrintable(name + QStringLiteral(" is not drawn")));
        }
        // Every drawn item must offer the press action.
        const auto *actions = child->actionInterface();
        QVERIFY2(actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction()),
                 qPrintable(name));
    }

    // Every key of the picture: a button of the assignment view with what it does now, or a
    // cell of the painting view with its colour.
    const bool paintView = f.window->picture().paintMode();
    for (int key = 0; key < kKeyCount; ++key) {
        // KeyRect coordinates are relative to the picture, so the picture's origin is added to
        // both corners.
        const KeyRect &r = keyAt(key).rect;
        if (!keyAt(key).onPicture())
            continue;
        // A QRect built from two corner points includes both of them, so the width is right - left
        // + 1.
        const QRect rect =
            onScreen(f, QRect(QPoint(r.left + KeyboardPicture::kOriginX, r.top + KeyboardPicture::kOriginY),
                              QPoint(r.right + KeyboardPicture::kOriginX, r.bottom + KeyboardPicture::kOriginY)));
        QAccessibleInterface *child = byRect.at(rect);
        QVERIFY2(child, qPrintable(QStringLiteral("no child for key %1").arg(key)));
        QVERIFY2(!child->text(QAccessible::Name).isEmpty(), qPrintable(QStringLiteral("key %1").arg(key)));
        QCOMPARE(child->role(), paintView ? QAccessible::CheckBox : QAccessible::Button);
        // Converts the centre back to window-local coordinates. Only a key that hit-testing finds
        // at its own centre must carry a description in the assignment view.
        const bool clickable =
            f.window->picture().hitTestKey(rect.center().x() - window.x(), rect.center().y() - window.y()) == key;
        if (clickable && !paintView)
            QVERIFY2(!child->text(QAccessible::Description).isEmpty(), qPrintable(describe(child)));
        // Disabled keys need not offer a press.
        if (!child->state().disabled)
            QVERIFY2(child->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()),
                     qPrintable(describe(child)));
    }

    // The open lists' rows, by the names they draw.
    if (f.window->lighting().listOpen())
        for (const LightingEffect &effect : lightingEffects())
            QVERIFY2(childNamed(all, QAccessible::ListItem, translated(effect.name())),
                     qPrintable(translated(effect.name())));
    // An open response list shows exactly kListRows list items.
    if (f.window->options().listOpen())
        QCOMPARE(std::count_if(all.begin(), all.end(), [](auto *c) { return c->role() == QAccessible::ListItem; }),
                 qsizetype(OptionsPanel::kListRows));
    // With help open, at least two named children must show drawn text within the window's top 100
    // pixels and to the right of x 800.
    if (f.window->help().isOpen())
        QVERIFY(std::count_if(all.begin(), all.end(), [&](auto *c) {
                    return drawn.contains(c->text(QAccessible::Name)) && c->rect().top() < window.top() + 100 &&
                           c->rect().left() > window.left() + 800;
                }) >= 2);

    // The sliders on show are sliders with names.
    int sliders = 0;
    // Only visible sliders are counted, and each one's name must be drawn text.
    for (QAccessibleInterface *child : all)
        if (child->role() == QAccessible::Slider && !child->state().invisible) {
            ++sliders;
            QVERIFY2(drawn.contains(child->text(QAccessible::Name)), qPrintable(child->text(QAccessible::Name)));
        }
    // The count must equal the number of the three Qt sliders now visible.
    const int shown = int(f.window->speedSlider().isVisible()) + int(f.window->brightnessSlider().isVisible()) +
                      int(f.window->reportSlider().isVisible());
    QCOMPARE(sliders, shown);
}

// Collects the actions of both effects over two separate fixtures, then requires every PanelAction
// value from 0 through Apply; this assumes those values are contiguous.
void WindowAccessibilityTest::everyActionOfTheItemTablesIsOffered() {
    // Between a built-in effect with four directions and a custom one, every action of the item
    // tables shows; each must reach assistive technology as a named child.
    std::set<int> offered;
    // A fresh fixture for each effect, so the second choice does not depend on the first.
    for (const int row : {kWaveRow, kDiyRow}) {
        WindowFixture f;
        f.start();
        f.chooseEffect(row);
        for (QAccessibleInterface *child : windowChildren(windowInterface(f)))
            for (const PanelItem &item : f.window->layout().items())
                if (child->rect() == onScreen(f, item.rect) && !child->text(QAccessible::Name).isEmpty())
                    offered.insert(int(item.action));
    }
    // Every action value from 0 up to Apply must have appeared as a named child in at least one of
    // the two windows.
    for (int action = 0; action <= int(PanelAction::Apply); ++action)
        QVERIFY2(offered.count(action), qPrintable(QStringLiteral("action %1 is not offered").arg(action)));
}

// English names are recorded first, so each Chinese name can be compared with the English one for
// the same action.
void WindowAccessibilityTest::iconAndDirectionNamesFollowTheLanguage() {
    // The items that draw no words of their own are named in each language.
    std::map<int, QString> english;
    for (const Language language : {Language::English, Language::Chinese}) {
        WindowFixture f(language);
        f.start();
        f.chooseEffect(kWaveRow);
        const std::vector<QAccessibleInterface *> all = windowChildren(windowInterface(f));
        for (const PanelItem &item : f.window->layout().items()) {
            if (!isIconButton(item.action) && !isDirectionButton(item.action))
                continue;
            QAccessibleInterface *child = childWithRect(all, onScreen(f, item.rect));
            QVERIFY(child);
            const QString name = child->text(QAccessible::Name);
            if (language == Language::English)
                english[int(item.action)] = name;
            else
                QVERIFY2(name != english[int(item.action)], qPrintable(name));
        }
    }
    // With the wave effect chosen, seven icon or direction items are named in English, and all
    // seven names must differ from one another.
    QCOMPARE(english.size(), std::size_t(7));
    std::set<QString> distinct;
    for (const auto &[action, name] : english)
        distinct.insert(name);
    QCOMPARE(distinct.size(), english.size());
}

// Checks that the interfaces' values and states follow the window: the effect shown, the switches,
// the direction, section folding, the response time and the selected key.
void WindowAccessibilityTest::statesFollowTheWindow() {
    WindowFixture f;
    f.start();
    f.chooseEffect(kWaveRow);
    // Reads the children again on every call, because clicks change their states.
    auto child = [&](PanelAction action) {
        return childWithRect(windowChildren(windowInterface(f)), onScreen(f, f.window->layout().rect(action)));
    };
    // The effect selector's value is the effect it draws.
    const QString effect = child(PanelAction::OpenEffectList)->text(QAccessible::Value);
    QVERIFY(f.window->drawnTexts().contains(effect));
    QCOMPARE(effect, translated(lightingEffects()[kWaveRow].name()));
    // While the effect list is closed, its selector reports collapsed.
    QVERIFY(child(PanelAction::OpenEffectList)->state().collapsed);

    // Game mode's switches: exactly one of a pair is checked, as drawn.
    const std::pair<PanelAction, PanelAction> pairs[] = {{PanelAction::GameModeOn, PanelAction::GameModeOff},
                                                         {PanelAction::WinLockOn, PanelAction::WinLockOff}};
    // After each click, both the game-mode pair and the Windows-key lock pair must have only their
    // on switch checked or only their off switch checked, matching the click.
    for (const bool on : {true, false}) {
        f.click(f.window->layout().rect(on ? PanelAction::GameModeOn : PanelAction::GameModeOff).center());
        for (const auto &[onSwitch, offSwitch] : pairs) {
            QCOMPARE(bool(child(onSwitch)->state().checked), on);
            QCOMPARE(bool(child(offSwitch)->state().checked), !on);
        }
    }

    // One direction is checked: the one the image holds.
    int checked = 0;
    // Exactly one direction button may be checked, and its index mapped through directionForButton
    // for the current effect must equal the stored lightDirection.
    for (PanelAction d :
         {PanelAction::Direction1, PanelAction::Direction2, PanelAction::Direction3, PanelAction::Direction4}) {
        if (child(d)->state().checked) {
            ++checked;
            QCOMPARE(int(f.working().lightDirection),
                     int(directionForButton(f.working().lightEffect, int(d) - int(PanelAction::Direction1))));
        }
    }
    QCOMPARE(checked, 1);

    // A section header says whether its section is open.
    QVERIFY(child(PanelAction::FoldGame)->state().expanded);
    f.click(f.window->layout().rect(PanelAction::FoldGame).center());
    QVERIFY(child(PanelAction::FoldGame)->state().collapsed);
    QVERIFY(!child(PanelAction::FoldGame)->state().expanded);

    // The response selector's value is the time it draws.
    const QString time = child(PanelAction::OpenResponseList)->text(QAccessible::Value);
    QVERIFY2(f.window->drawnTexts().contains(time), qPrintable(time));

    // The key last clicked is the selected one.
    const int key = keyIndexOf('Q');
    f.click(WindowFixture::keyCentre(key));
    QAccessibleInterface *window = windowInterface(f);
    const QPoint centre = f.window->mapToGlobal(WindowFixture::keyCentre(key));
    QAccessibleInterface *q = window->childAt(centre.x(), centre.y());
    QVERIFY(q);
    QVERIFY(q->state().selected);
    QCOMPARE(q->text(QAccessible::Description), f.window->keyToolTip(WindowFixture::keyCentre(key)));
}

// Each row gives a set-up and a window-local point where a click should change something.
void WindowAccessibilityTest::pressDoesWhatAClickDoes_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QPoint>("at");
    // Where the items stand with every section open and a built-in effect chosen.
    const auto itemCentre = [](PanelAction action) {
        KeyboardState state;
        state.lightEffect = lightingEffects()[kWaveRow].code;
        const KeyboardPicture picture;
        return MainLayout(state, picture).rect(action).center();
    };
    const QPoint apply = itemCentre(PanelAction::Apply);
    // Set-up GameModeOn leaves an unsaved change, so Save and Cancel both have something to act
    // on.
    QTest::newRow("Save sends the changes") << Setup::GameModeOn << apply;
    QTest::newRow("Cancel takes the keyboard's values back") << Setup::GameModeOn << itemCentre(PanelAction::Revert);
    QTest::newRow("a direction button") << Setup::Wave << itemCentre(PanelAction::Direction2);
    QTest::newRow("the effect selector opens its list") << Setup::Wave << WindowFixture::kEffectSelector;
    QTest::newRow("an effect of the open list") << Setup::WaveListOpen << effectRow(9);
    QTest::newRow("a custom effect of the open list") << Setup::WaveListOpen << effectRow(kDiyRow);
    QTest::newRow("a key in the assignment view") << Setup::Wave << WindowFixture::keyCentre(keyIndexOf('Q'));
    QTest::newRow("a key in the painting view") << Setup::Diy << WindowFixture::keyCentre(keyIndexOf('Q'));
    QTest::newRow("game mode on") << Setup::Plain << itemCentre(PanelAction::GameModeOn);
    QTest::newRow("a section header") << Setup::Plain << itemCentre(PanelAction::FoldLight);
    QTest::newRow("the macro manager") << Setup::Plain << itemCentre(PanelAction::MacroManager);
    QTest::newRow("the profile manager") << Setup::Plain << itemCentre(PanelAction::ProfileManager);
    QTest::newRow("help") << Setup::Plain << itemCentre(PanelAction::ToggleHelp);
}

// Two fixtures in the same set-up: one is clicked, the other pressed through its accessible child,
// and their outcomes must end equal.
void WindowAccessibilityTest::pressDoesWhatAClickDoes() {
    QFETCH(Setup, setup);
    QFETCH(QPoint, at);
    WindowFixture clicked, pressed;
    for (WindowFixture *f : {&clicked, &pressed}) {
        f->start();
        prepare(*f, setup);
    }
    const Outcome before = outcomeOf(clicked);
    // Both fixtures must start alike, or the final comparison would mean nothing.
    QCOMPARE(outcomeOf(pressed), before);
    clicked.click(at);
    // A row whose click changes nothing could not show a press doing the same.
    QVERIFY2(!(outcomeOf(clicked) == before), "the click changed nothing: the row tests nothing");

    const QPoint global = pressed.window->mapToGlobal(at);
    // childAt takes screen coordinates, so the click point is mapped first; the child found must
    // contain that point.
    QAccessibleInterface *child = windowInterface(pressed)->childAt(global.x(), global.y());
    QVERIFY2(child, "nothing of the window is found where the click went");
    QVERIFY2(child->rect().contains(global), qPrintable(describe(child)));
    child->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Waits up to 5 s, so a press that acts later in the event loop still counts.
    QTRY_VERIFY2_WITH_TIMEOUT(outcomeOf(pressed) == outcomeOf(clicked), qPrintable(describe(child)), 5000);
}

// field selects both the KeyboardState member and its maximum; context is the translation context
// for the slider's words.
void WindowAccessibilityTest::slidersAreNamedAndTakeValues_data() {
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("field"); // 0 speed, 1 brightness, 2 report rate
    QTest::addColumn<int>("value");
    for (const Language language : {Language::English, Language::Chinese}) {
        const char *l = language == Language::English ? "English" : "Chinese";
        QTest::addRow("%s, speed", l) << language << "quenlar::LightingPanel"
                                      << "Speed" << 0 << 2;
        QTest::addRow("%s, brightness", l) << language << "quenlar::LightingPanel"
                                           << "Brightness" << 1 << 3;
        QTest::addRow("%s, report rate", l) << language << "quenlar::OptionsPanel"
                                            << "USB Report Rate" << 2 << 0;
    }
}

void WindowAccessibilityTest::slidersAreNamedAndTakeValues() {
    QFETCH(Language, language);
    QFETCH(QString, context);
    QFETCH(QString, words);
    QFETCH(int, field);
    QFETCH(int, value);
    WindowFixture f(language);
    f.start();
    f.chooseEffect(kWaveRow);
    // Translating the source words in their context gives the slider's name in the fixture's
    // language.
    const QString name = QCoreApplication::translate(context.toLatin1().constData(), words.toLatin1().constData());
    QAccessibleInterface *slider = childNamed(windowChildren(windowInterface(f)), QAccessible::Slider, name);
    QVERIFY2(slider, qPrintable(name));
    QVERIFY(f.window->drawnTexts().contains(name));
    QAccessibleValueInterface *values = slider->valueInterface();
    QVERIFY(values);
    // Pointers to members, indexed by field in the same order as maxima.
    const uint8_t KeyboardState::*fields[] = {&KeyboardState::lightSpeed, &KeyboardState::lightBrightness,
                                              &KeyboardState::reportRate};
    const int maxima[] = {kMaxLightSpeed, kMaxLightBrightness, kMaxReportRate};
    QCOMPARE(values->maximumValue().toInt(), maxima[field]);
    // At least one of the slider's value and the stored field must differ from the target at the
    // start, so the set below has something to change.
    QVERIFY(values->currentValue().toInt() != value || f.working().*fields[field] != value);
    values->setCurrentValue(value);
    QCOMPARE(values->currentValue().toInt(), value);
    // Setting the value through the interface must reach the working KeyboardState.
    QCOMPARE(int(f.working().*fields[field]), value);
}

// Each step clicks once; every expected (control, event) pair must be among the announcements, and
// a step that expects none must cause none.
void WindowAccessibilityTest::changesAreAnnounced() {
    // Each click in turn, and what the window then tells assistive technology: the controls whose
    // state or value changed, and a reorder where controls came or went.
    WindowFixture f;
    f.start();
    f.chooseEffect(kWaveRow);
    (void)windowInterface(f);
    const controls::DrawnControlsAccessible *iface = controls::DrawnControlsAccessible::existing(f.window.get());
    QVERIFY(iface);
    using Told = std::pair<int, QAccessible::Event>;
    constexpr int kWindow = controls::DrawnControlsAccessible::kWindow;
    const auto at = [&](PanelAction action) { return f.window->layout().rect(action).center(); };
    const struct {
        const char *what;
        QPoint click;
        std::vector<Told> expected;
    } steps[] = {
        {"game mode on",
         at(PanelAction::GameModeOn),
         {{controlId(PanelAction::GameModeOn), QAccessible::StateChanged},
          {controlId(PanelAction::GameModeOff), QAccessible::StateChanged},
          {controlId(PanelAction::WinLockOn), QAccessible::StateChanged},
          {controlId(PanelAction::WinLockOff), QAccessible::StateChanged}}},
        {"the effect list opens",
         WindowFixture::kEffectSelector,
         {{controlId(PanelAction::OpenEffectList), QAccessible::StateChanged}, {kWindow, QAccessible::ObjectReorder}}},
        {"another effect", effectRow(9), {{controlId(PanelAction::OpenEffectList), QAccessible::ValueChanged}}},
        {"game mode folds",
         at(PanelAction::FoldGame),
         {{controlId(PanelAction::FoldGame), QAccessible::StateChanged}, {kWindow, QAccessible::ObjectReorder}}},
        {"the logo, which does nothing", QPoint(100, 60), {}},
    };
    for (const auto &step : steps) {
        // announced(mark) returns only what was announced after the mark, so each step sees its
        // own events.
        const std::size_t mark = iface->announcementMark();
        f.click(step.click);
        std::vector<Told> told;
        for (const auto &a : iface->announced(mark))
            told.emplace_back(a.id, a.event);
        // Extra announcements are allowed when a step expects some; only a step that expects none
        // must stay silent.
        for (const Told &expected : step.expected)
            QVERIFY2(std::find(told.begin(), told.end(), expected) != told.end(),
                     qPrintable(QStringLiteral("%1: control %2 not announced").arg(step.what).arg(expected.first)));
        if (step.expected.empty())
            QVERIFY2(told.empty(), step.what);
    }
}

void WindowAccessibilityTest::aPressDuringAWriteDoesNothing() {
    // While the window's worker writes the keyboard, the window takes no input: its controls
    // read as disabled, offer no press, and a press that was asked for before the write began is
    // dropped when it comes round.
    test::GateSleeper gate; // every pause of the link: held while shut
    // The gate is the link's sleeper, so shutting it stalls the worker's write at its next pause.
    WindowFixture f(Language::English, nullptr, nullptr, &gate);
    f.start();
    // A working change for the apply to write; the end checks that synced matches working again.
    f.working().lightBrightness = 7;
    const auto child = [&](PanelAction action) {
        return childWithRect(windowChildren(windowInterface(f)), onScreen(f, f.window->layout().rect(action)));
    };
    // This press is asked for before the write begins; the checks below expect it dropped, leaving
    // the list closed.
    child(PanelAction::OpenEffectList)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    const int arrivedBefore = gate.arrivals();
    // The arrival count is taken before shutting, so the wait below sees the write's own pause.
    gate.shut();
    bool checked = false;
    // Runs only once the event loop turns while applyCommand lets the worker write; checked proves
    // the body ran before applyCommand returned.
    QTimer::singleShot(0, [&] {
        // Waits until the worker is held at the shut gate, in the middle of the write.
        QTRY_VERIFY_WITH_TIMEOUT(gate.arrivals() > arrivedBefore, 10000); // the write is in a pause
        QVERIFY(!f.window->lighting().listOpen());
        QAccessibleInterface *apply = child(PanelAction::Apply);
        QVERIFY(apply->state().disabled);
        // A disabled control offers no action names, and the press that follows must change
        // nothing.
        QVERIFY(apply->actionInterface()->actionNames().isEmpty());
        apply->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        checked = true;
        gate.open();
    });
    f.window->applyCommand();
    // Opened again because a failed QVERIFY inside the timer returns before the gate is opened
    // there.
    gate.open(); // a failed check above leaves the gate open all the same
    QVERIFY(checked);
    QVERIFY(!gate.timedOut());
    QVERIFY(!f.window->lighting().listOpen());
    // Synced equals working only if the write went through to its end.
    QVERIFY(f.app->images.synced == f.app->images.working);
    QVERIFY(!child(PanelAction::Apply)->state().disabled);
}

// The keyboard's focus as a screen reader follows it: Tab onto Save makes Save the focused child
// (told with a Focus event); on the picture the arrows move the focus from key to key.
void WindowAccessibilityTest::theKeyboardsFocusIsReadWhereItMoves() {
    WindowFixture f;
    f.start();
    // The window must be active for Tab and arrow key clicks to move its focus.
    QApplication::setActiveWindow(f.window.get());
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QAccessibleInterface *window = windowInterface(f);
    const controls::DrawnControlsAccessible *iface = controls::DrawnControlsAccessible::existing(f.window.get());
    QVERIFY(iface);
    // Presses Tab up to 80 times on the focused widget, or on the window when no widget has focus,
    // and stops at the first press that brings the focus ring to stop; false if it never arrives.
    const auto tabTo = [&](int stop) {
        for (int i = 0; i < 80; ++i) {
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : f.window.get();
            QTest::keyClick(target, Qt::Key_Tab);
            if (f.window->focusRing().current() == stop)
                return true;
        }
        return false;
    };
    const auto focusedName = [&] {
        QAccessibleInterface *focused = window->focusChild();
        // An empty name unless the focus child also reports the focused state.
        return focused && focused->state().focused ? focused->text(QAccessible::Name) : QString();
    };

    // The mark taken before tabbing limits the Focus event search to announcements from this walk.
    std::size_t mark = iface->announcementMark();
    QVERIFY2(tabTo(controlId(PanelAction::Apply)), "Tab never reached Save");
    QCOMPARE(focusedName(), QStringLiteral("Save"));
    const auto told = iface->announced(mark);
    QVERIFY2(std::any_of(
                 told.begin(), told.end(),
                 [](const auto &a) { return a.id == controlId(PanelAction::Apply) && a.event == QAccessible::Focus; }),
             "Save's focus was not told");
    // Every child named Save must also be marked focusable.
    for (QAccessibleInterface *child : windowChildren(window))
        if (child->text(QAccessible::Name) == QStringLiteral("Save"))
            QVERIFY(child->state().focusable);

    QVERIFY2(tabTo(MainWindow::kPictureStop), "Tab never reached the keyboard picture");
    const QString firstKey = focusedName();
    QVERIFY2(!firstKey.isEmpty(), "no key holds the focus on the picture");
    mark = iface->announcementMark();
    // The Right arrow must move the focus to a different key and announce something.
    QTest::keyClick(f.window.get(), Qt::Key_Right);
    const QString nextKey = focusedName();
    QVERIFY2(!nextKey.isEmpty() && nextKey != firstKey, qPrintable(firstKey + QStringLiteral(" -> ") + nextKey));
    QVERIFY(!iface->announced(mark).empty());
}

// Creates the application and runs every test slot of WindowAccessibilityTest.
QTEST_MAIN(WindowAccessibilityTest)
#include "tst_window_accessibility.moc"
