// The Light section driven with the mouse: each effect's colour rule on choice, the direction
// each button gives, what each effect of the table offers (speed, directions, the view switch),
// and clicks beside the effect list.
#include "WindowFixture.h"

#include "app/MainLayout.h"
#include "model/LightingEffects.h"

#include <QtTest>

using namespace quenlar;
using namespace quenlar::testing;

class LightingPanelTest : public QObject {
    Q_OBJECT
private slots:
    // Each test slot pairs with a _data slot of the same name, and QtTest runs the test once for
    // every row that slot adds.
    void effectColourRules_data();
    void effectColourRules();
    void directionButtons_data();
    void directionButtons();
    void everyEffectShowsWhatTheEffectTableSays_data();
    void everyEffectShowsWhatTheEffectTableSays();
    void clickOutsideTheEffectListChoosesNothing_data();
    void clickOutsideTheEffectListChoosesNothing();
};

void LightingPanelTest::effectColourRules_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("colourBefore");
    QTest::addColumn<int>("colourAfter");
    // The row is passed to chooseEffect as the effect's place in the list; the names give 0 as
    // Static, 1 as Breathing and 2 as Wave.
    QTest::newRow("Static turns colour 8 into 1") << 0 << 8 << 1;
    QTest::newRow("Static keeps colour 5") << 0 << 5 << 5;
    QTest::newRow("Wave always gives 8") << 2 << 3 << 8;
    QTest::newRow("Breathing leaves the colour") << 1 << 5 << 5;
    // In these last two rows the out-of-range colour is not changed by the choice itself; the
    // composeFrame call in the test applies the repair, so Breathing with 0 reads back 1.
    QTest::newRow("a reported 0 becomes 1 at the next repaint") << 1 << 0 << 1;
    QTest::newRow("a reported 9 becomes 8 at the next repaint") << 3 << 9 << 8;
}

void LightingPanelTest::effectColourRules() {
    QFETCH(int, row);
    QFETCH(int, colourBefore);
    QFETCH(int, colourAfter);
    WindowFixture f;
    f.start();
    // The colour is set before the effect is chosen, so the choice's rule acts on this value.
    f.working().lightColour = static_cast<uint8_t>(colourBefore);
    f.chooseEffect(row);
    (void)f.window->composeFrame();
    QCOMPARE(int(f.working().lightColour), colourAfter);
}

void LightingPanelTest::directionButtons_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("expected");
    // The x values 40, 90, 140 and 190 are the four button columns at y 205; going by the row
    // names, 1 is left, 2 is right and 4 is down.
    QTest::newRow("Radar, first button: right") << 9 << 40 << 2;
    QTest::newRow("Radar, second button: left") << 9 << 90 << 1;
    QTest::newRow("Shade mold, second button: down") << 12 << 90 << 4;
    QTest::newRow("Wave, third button: right") << 2 << 140 << 2;
    QTest::newRow("Static, third button without a picture: right") << 0 << 140 << 2;
    QTest::newRow("Wave, fourth button: left") << 2 << 190 << 1;
}

void LightingPanelTest::directionButtons() {
    QFETCH(int, row);
    QFETCH(int, x);
    QFETCH(int, expected);
    WindowFixture f;
    f.start();
    f.chooseEffect(row);
    // 3 is none of the expected values, so a click that sets nothing leaves 3 and fails the
    // compare.
    f.working().lightDirection = 3;
    f.click(QPoint(x, 205));
    QCOMPARE(int(f.working().lightDirection), expected);
}

void LightingPanelTest::everyEffectShowsWhatTheEffectTableSays_data() {
    QTest::addColumn<int>("row");
    for (int row = 0; row < kLightingEffectCount; ++row)
        QTest::newRow(lightingEffects()[row].englishName.data()) << row;
}

// For each effect of the list: the speed slider, the direction buttons (each giving its
// direction and drawn selected once chosen) or the custom effects' switch, as the table says;
// and composing the window changes neither the image nor which sliders show.
void LightingPanelTest::everyEffectShowsWhatTheEffectTableSays() {
    QFETCH(int, row);
    const LightingEffect &effect = lightingEffects()[row];
    WindowFixture f;
    f.start();
    // The Static frame has no speed slider, direction pictures or switch, so it is the baseline
    // for the pixel comparisons below.
    f.chooseEffect(0); // Static: no speed, no direction buttons, no switch
    const QImage plain = f.window->composeFrame();
    f.chooseEffect(row);
    QCOMPARE(f.working().lightEffect, effect.code);
    QCOMPARE(f.window->speedSlider().isVisible(), effect.hasSpeed);
    QVERIFY(f.window->brightnessSlider().isVisible());
    QCOMPARE(f.window->picture().paintMode(), effect.isCustomLayer());

    // Painting a frame must not repair this 0: the equality check below proves composeFrame only
    // reads the image.
    f.working().lightColour = 0; // a value the next handler repairs, not the painting
    const KeyboardState before = f.working();
    const QImage shown = f.window->composeFrame();
    QVERIFY(f.working() == before);
    QCOMPARE(f.window->speedSlider().isVisible(), effect.hasSpeed);
    QVERIFY(f.window->brightnessSlider().isVisible());

    auto buttonRect = [&](int button) {
        const PanelAction buttons[] = {PanelAction::Direction1, PanelAction::Direction2, PanelAction::Direction3,
                                       PanelAction::Direction4};
        return f.window->layout().rect(buttons[button]);
    };
    // Custom-layer effects show the view switch instead of direction buttons, so the direction
    // checks are skipped.
    if (effect.isCustomLayer()) {
        const QRect keymapSwitch = f.window->layout().rect(PanelAction::KeymapView);
        QVERIFY(shown.copy(keymapSwitch) != plain.copy(keymapSwitch));
        return;
    }
    // A button's pixels differ from the Static frame exactly when its index is below
    // directionCount; with 2 directions, buttons 0 and 1 differ and 2 and 3 match.
    for (int button = 0; button < 4; ++button)
        QCOMPARE(shown.copy(buttonRect(button)) != plain.copy(buttonRect(button)), button < effect.directionCount());
    for (int button = 0; button < effect.directionCount(); ++button) {
        // The neighbouring button is chosen first so that clicking this one has to change its
        // pixels; with 4 directions, button 3 is compared after choosing button 0.
        const int other = (button + 1) % effect.directionCount();
        f.click(buttonRect(other).center());
        const QImage otherChosen = f.window->composeFrame();
        f.click(buttonRect(button).center());
        QCOMPARE(f.working().lightDirection, static_cast<uint8_t>(*effect.directions[button]));
        QVERIFY2(f.window->composeFrame().copy(buttonRect(button)) != otherChosen.copy(buttonRect(button)),
                 "the chosen button is not drawn selected");
    }
}

void LightingPanelTest::clickOutsideTheEffectListChoosesNothing_data() {
    QTest::addColumn<QPoint>("at");
    // Both points lie just outside the open list: one under its last row and one left of it.
    QTest::newRow("just below the last row") << QPoint(100, 533);
    QTest::newRow("left of the list") << QPoint(27, 300);
}

void LightingPanelTest::clickOutsideTheEffectListChoosesNothing() {
    QFETCH(QPoint, at);
    WindowFixture f;
    f.start();
    const uint8_t effect = f.working().lightEffect;
    f.click(WindowFixture::kEffectSelector);
    // The open list hides the speed slider, which confirms the list is open before the outside
    // click.
    QVERIFY(f.window->speedSlider().isHidden());
    f.click(at);
    QVERIFY(!f.window->lighting().listOpen());
    QCOMPARE(f.working().lightEffect, effect);
    // No macro call shows the click did not fall through to the button under the list.
    QCOMPARE(f.dialogs.macroCalls, 0);
}

QTEST_MAIN(LightingPanelTest)
#include "tst_lighting_panel.moc"
