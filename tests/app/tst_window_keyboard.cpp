// The main window driven from the keyboard alone on a virtual keyboard: Tab through the window
// in reading order, the focus mark on what has the focus, the arrows moving only a slider that
// shows its mark, Enter and Space doing what a click does, the drop-down lists and the keyboard
// picture from the keys, and no setting changed without a visible focus.
#include "WindowFixture.h"

#include "app/LightingPanel.h"
#include "controls/FocusRing.h"
#include "model/KeyTable.h"
#include "model/LightingEffects.h"

#include <QtTest>

using namespace quenlar;
using namespace quenlar::testing;

namespace {
constexpr int kTabLimit = 80; // more than the window's stops

int stopOf(PanelAction action) {
    return static_cast<int>(action);
}

// The window shown and active, as a user finds it.
void startActive(WindowFixture &f) {
    f.start();
    QApplication::setActiveWindow(f.window.get());
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
}

QWidget *keyTarget(WindowFixture &f) {
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus : f.window.get();
}

void press(WindowFixture &f, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(keyTarget(f), key, modifiers);
}

// Tab until `stop` has the focus; fails when a whole round did not reach it.
bool tabTo(WindowFixture &f, int stop) {
    for (int i = 0; i < kTabLimit; ++i) {
        press(f, Qt::Key_Tab);
        if (f.window->focusRing().current() == stop)
            return true;
    }
    return false;
}

// Whether anything shows the keyboard's focus now: the window's mark or a slider's.
bool focusVisible(MainWindow &w) {
    return w.focusMarkDrawn() || controls::sliderShowsFocus(w.speedSlider()) ||
           controls::sliderShowsFocus(w.brightnessSlider()) || controls::sliderShowsFocus(w.reportSlider());
}

// Pixels of the focus mark's colour on the outline two pixels outside `rect`.
int markPixels(const QImage &frame, const QRect &rect) {
    const QRect outline = rect.adjusted(-2, -2, 1, 1);
    int count = 0;
    for (int x = outline.left(); x <= outline.right(); ++x)
        for (int y : {outline.top(), outline.bottom()})
            count += frame.pixel(x, y) == 0xFFF2F2F2 ? 1 : 0;
    return count;
}

const Qt::Key kMovingKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,
                               Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown};
} // namespace

class WindowKeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void tabGoesThroughTheWindowInReadingOrder_data() {
        QTest::addColumn<bool>("lightFolded");
        QTest::addColumn<QList<int>>("order");
        const QList<int> caption{stopOf(PanelAction::ToggleHelp), stopOf(PanelAction::Minimise),
                                 stopOf(PanelAction::Close)};
        const QList<int> options{stopOf(PanelAction::MacroManager), stopOf(PanelAction::FoldGame),
                                 stopOf(PanelAction::GameModeOn),   stopOf(PanelAction::GameModeOff),
                                 stopOf(PanelAction::WinLockOn),    stopOf(PanelAction::WinLockOff),
                                 stopOf(PanelAction::FoldResponse), stopOf(PanelAction::OpenResponseList),
                                 stopOf(PanelAction::FoldReport),   MainWindow::kReportStop,
                                 MainWindow::kPictureStop,          stopOf(PanelAction::ProfileManager),
                                 stopOf(PanelAction::FactoryReset), stopOf(PanelAction::Revert),
                                 stopOf(PanelAction::Apply)};
        // The factory effect runs in four directions and has a speed.
        QTest::newRow("Light section open")
            << false
            << caption + QList<int>{stopOf(PanelAction::FoldLight),  stopOf(PanelAction::OpenEffectList),
                                    stopOf(PanelAction::Direction1), stopOf(PanelAction::Direction2),
                                    stopOf(PanelAction::Direction3), stopOf(PanelAction::Direction4),
                                    MainWindow::kBrightnessStop,     MainWindow::kSpeedStop} +
                   options;
        QTest::newRow("Light section folded") << true << caption + QList<int>{stopOf(PanelAction::FoldLight)} + options;
    }
    void tabGoesThroughTheWindowInReadingOrder() {
        QFETCH(bool, lightFolded);
        QFETCH(QList<int>, order);
        WindowFixture f;
        startActive(f);
        if (lightFolded) {
            QVERIFY(tabTo(f, stopOf(PanelAction::FoldLight)));
            press(f, Qt::Key_Space);
            QVERIFY(f.window->layout().folding().folded(PanelSection::Light));
            for (int i = 0; i < 4; ++i) // back past Help to the window's last stop
                press(f, Qt::Key_Backtab, Qt::ShiftModifier);
        }
        QVERIFY(!f.window->focusRing().current() || f.window->focusRing().current() == order.last());
        QList<int> forward, backward;
        for (int i = 0; i < order.size(); ++i) {
            press(f, Qt::Key_Tab);
            forward << f.window->focusRing().current().value_or(-1);
        }
        QCOMPARE(forward, order);
        press(f, Qt::Key_Tab);
        QCOMPARE(f.window->focusRing().current(), std::optional<int>(order.first())); // round again
        for (int i = 0; i < order.size(); ++i) {
            press(f, Qt::Key_Backtab, Qt::ShiftModifier);
            backward.prepend(f.window->focusRing().current().value_or(-1));
        }
        QCOMPARE(backward, order);
    }

    // Every stop on the way shows where the keys go: a slider holds the keyboard's focus and
    // draws its mark, any other stop is marked by the window around its rectangle.
    void everyStopShowsTheMarkOnScreen() {
        WindowFixture f;
        startActive(f);
        QVERIFY(!focusVisible(*f.window));
        const std::size_t stops = f.window->focusRing().stops().size() + 3;
        for (std::size_t i = 0; i < stops; ++i) {
            press(f, Qt::Key_Tab);
            const controls::FocusStop *stop = f.window->focusRing().currentStop();
            QVERIFY(stop);
            const QString where = QStringLiteral("stop %1").arg(stop->id);
            QVERIFY2(focusVisible(*f.window), qPrintable(where + QStringLiteral(" shows no focus")));
            QVERIFY2(markPixels(f.window->composeFrame(), stop->rect) > 4,
                     qPrintable(where + QStringLiteral(" has no mark drawn around it")));
        }
    }

    void theReportRateMovesOnlyWhileItsSliderShowsTheFocus() {
        WindowFixture f;
        startActive(f);
        const uint8_t rate = f.working().reportRate;
        QVERIFY(rate > 0);
        QVERIFY(tabTo(f, MainWindow::kReportStop));
        QVERIFY(f.window->reportSlider().hasFocus());
        QVERIFY(controls::sliderShowsFocus(f.window->reportSlider()));
        press(f, Qt::Key_Left);
        QCOMPARE(f.working().reportRate, uint8_t(rate - 1));
        press(f, Qt::Key_Right);
        QCOMPARE(f.working().reportRate, rate);

        // A click on a button takes the focus back to the window: no arrow moves a slider then.
        f.click(f.window->layout().rect(PanelAction::GameModeOn).center());
        QVERIFY(!f.window->reportSlider().hasFocus());
        QVERIFY(!focusVisible(*f.window));
        const KeyboardState before = f.working();
        for (Qt::Key key : kMovingKeys)
            press(f, key);
        QCOMPARE(f.working(), before);
        QCOMPARE(f.working().reportRate, rate);
    }

    // Enter and Space on a drawn item do what a click on it does.
    void enterAndSpacePressTheFocusedItem_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("key");
        QTest::newRow("direction, Enter") << stopOf(PanelAction::Direction1) << int(Qt::Key_Return);
        QTest::newRow("direction, Space") << stopOf(PanelAction::Direction2) << int(Qt::Key_Space);
        QTest::newRow("game mode on, keypad Enter") << stopOf(PanelAction::GameModeOn) << int(Qt::Key_Enter);
        QTest::newRow("fold the response block") << stopOf(PanelAction::FoldResponse) << int(Qt::Key_Space);
        QTest::newRow("fold the game block") << stopOf(PanelAction::FoldGame) << int(Qt::Key_Return);
        QTest::newRow("fold the report block") << stopOf(PanelAction::FoldReport) << int(Qt::Key_Return);
    }
    void enterAndSpacePressTheFocusedItem() {
        QFETCH(int, action);
        QFETCH(int, key);
        WindowFixture byKeys, byMouse;
        startActive(byMouse);
        startActive(byKeys);
        // A change to undo, the same in both windows.
        byKeys.working().lightDirection = byMouse.working().lightDirection = 0;
        QVERIFY(tabTo(byKeys, action));
        press(byKeys, Qt::Key(key));
        byMouse.click(byMouse.window->layout().rect(static_cast<PanelAction>(action)).center());
        QCOMPARE(byKeys.working(), byMouse.working());
        for (PanelSection section :
             {PanelSection::Light, PanelSection::Game, PanelSection::Response, PanelSection::Report})
            QCOMPARE(byKeys.window->layout().folding().folded(section),
                     byMouse.window->layout().folding().folded(section));
        QVERIFY(byKeys.window->isVisible());
    }

    void theListsOpenAndChooseFromTheKeys() {
        WindowFixture f;
        startActive(f);
        const uint8_t effect = f.working().lightEffect;
        int row = 0;
        while (lightingEffects()[row].code != effect)
            ++row;
        QVERIFY(tabTo(f, stopOf(PanelAction::OpenEffectList)));
        press(f, Qt::Key_Return);
        QVERIFY(f.window->lighting().listOpen());
        QCOMPARE(f.window->lighting().listRow(), row); // the present effect lit
        press(f, Qt::Key_Down);
        press(f, Qt::Key_Space);
        QVERIFY(!f.window->lighting().listOpen());
        QCOMPARE(f.working().lightEffect, lightingEffects()[row + 1].code);
        // Escape closes a list and chooses nothing.
        press(f, Qt::Key_Return);
        QVERIFY(f.window->lighting().listOpen());
        press(f, Qt::Key_Up);
        press(f, Qt::Key_Escape);
        QVERIFY(!f.window->lighting().listOpen());
        QCOMPARE(f.working().lightEffect, lightingEffects()[row + 1].code);

        QVERIFY(tabTo(f, stopOf(PanelAction::OpenResponseList)));
        press(f, Qt::Key_Space);
        QVERIFY(f.window->options().listOpen());
        press(f, Qt::Key_End);
        press(f, Qt::Key_Return);
        QVERIFY(!f.window->options().listOpen());
        QCOMPARE(f.working().responseTime, uint8_t(OptionsPanel::kListRows));
        // Escape anywhere else leaves the window as it is.
        press(f, Qt::Key_Escape);
        QVERIFY(f.window->isVisible());
    }

    void thePicturesKeysFromTheArrowsAndEnter() {
        WindowFixture f;
        startActive(f);
        QVERIFY(tabTo(f, MainWindow::kPictureStop));
        QVERIFY(f.window->focusMarkDrawn());
        const uint8_t first = f.window->picture().hoverKey();
        QVERIFY(first != KeyboardPicture::kNoKey);
        press(f, Qt::Key_Right);
        const uint8_t second = f.window->picture().hoverKey();
        QVERIFY(second != first);
        QVERIFY(keyAt(second).rect.left > keyAt(first).rect.left);
        press(f, Qt::Key_Down);
        QVERIFY(keyAt(f.window->picture().hoverKey()).rect.top > keyAt(second).rect.top);
        press(f, Qt::Key_Up);
        press(f, Qt::Key_Left);
        QCOMPARE(f.window->picture().hoverKey(), first);
        const KeyboardState before = f.working();
        press(f, Qt::Key_Return);
        QCOMPARE(f.dialogs.assignCalls, 1);
        QCOMPARE(f.dialogs.lastKey, int(first));
        QCOMPARE(f.working(), before); // the recording dialogs end with Cancel
        press(f, Qt::Key_Tab);
        QCOMPARE(f.window->picture().hoverKey(), KeyboardPicture::kNoKey); // not left lit
    }

    // Whatever has the focus, a key that changes a setting changes only the control that shows
    // the focus: every moving key at every stop, with the state compared before and after.
    void noSettingChangesWithoutAVisibleFocus() {
        WindowFixture f;
        startActive(f);
        auto tryEveryKey = [&](const QString &where) {
            for (Qt::Key key : kMovingKeys) {
                const KeyboardState before = f.working();
                const std::optional<int> stop = f.window->focusRing().current();
                const bool sliderShown = controls::sliderShowsFocus(f.window->speedSlider()) ||
                                         controls::sliderShowsFocus(f.window->brightnessSlider()) ||
                                         controls::sliderShowsFocus(f.window->reportSlider());
                press(f, key);
                if (f.working() == before)
                    continue;
                QVERIFY2(sliderShown && stop >= MainWindow::kSpeedStop && stop <= MainWindow::kReportStop,
                         qPrintable(where + QStringLiteral(": a key changed a setting with no slider marked")));
                KeyboardState field = before;
                field.lightSpeed = f.working().lightSpeed;
                field.lightBrightness = f.working().lightBrightness;
                field.reportRate = f.working().reportRate;
                QVERIFY2(field == f.working(), qPrintable(where + QStringLiteral(": more than a slider changed")));
            }
        };
        tryEveryKey(QStringLiteral("at start"));
        const std::size_t stops = f.window->focusRing().stops().size();
        for (std::size_t i = 0; i < stops; ++i) {
            press(f, Qt::Key_Tab);
            tryEveryKey(QStringLiteral("stop %1").arg(f.window->focusRing().current().value_or(-1)));
        }
        // After a click on the window nothing is marked, and no key changes anything.
        f.click(QPoint(600, 20));
        QVERIFY(!focusVisible(*f.window));
        tryEveryKey(QStringLiteral("after a click"));
    }
};

QTEST_MAIN(WindowKeyboardTest)
#include "tst_window_keyboard.moc"
