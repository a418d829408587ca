#pragma once
// What the dialog tests share: scripted answers to the dialogs' questions, the skin folder the
// build draws beside the test executables, screenshots checked for what they must show, and
// driving a modal dialog.

#include "support/ScriptedPrompts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenlar::testing {

// Wayland leaves the placement of windows to the compositor: a program cannot move its dialogs.
inline bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The tests run beside the skin images the build draws (bin/png/english, bin/png/chinese).
inline QString programFolder() {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

// A control the dialog paints on its own surface (a skin button with its label), named for the
// failure message.
struct PaintedControl {
    const char *name;
    QRect rect;
};

// Whether `area` of `picture` holds ink of a control's text: a pixel brighter than 150 in some
// channel. The controls' backgrounds (the list and tree bodies, the edits' grey) stay below that;
// their white, grey and cyan texts do not. With `labelsOnly`, only the skins' white and grey
// labels count (all three channels above 150), not the red of the buttons they stand on.
inline bool holdsInk(const QImage &picture, const QRect &area, bool labelsOnly = false) {
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            const int channel = labelsOnly ? std::min({pixel.red(), pixel.green(), pixel.blue()})
                                           : std::max({pixel.red(), pixel.green(), pixel.blue()});
            if (channel > 150)
                return true;
        }
    return false;
}

// The window with its children as the user sees it, checked for what it must show and then saved
// as screenshots/<name>.png for a person to look at:
//   - the picture has the window's size and is not one colour;
//   - every visible edit, list, tree, label and button the window holds lies inside the window,
//     and each one with text shows it: ink in the edit, label or button, and in every row of a
//     list or tree that is in view and has text;
//   - every painted control the caller names lies inside the window and shows its label's ink.
inline void checkScreenshot(QWidget &window, const QString &name, const std::vector<PaintedControl> &painted = {}) {
    const QImage shot = window.grab().toImage();
    QCOMPARE(shot.size(), window.size());
    bool oneColour = true;
    for (int y = 0; y < shot.height() && oneColour; ++y)
        for (int x = 0; x < shot.width() && oneColour; ++x)
            oneColour = shot.pixel(x, y) == shot.pixel(0, 0);
    QVERIFY2(!oneColour, "the window is drawn in one colour");
    const QRect whole = window.rect();
    for (QWidget *child : window.findChildren<QWidget *>()) {
        if (child->isWindow() || !child->isVisibleTo(&window))
            continue;
        QString text;
        if (auto *edit = qobject_cast<QLineEdit *>(child))
            text = edit->text();
        else if (auto *label = qobject_cast<QLabel *>(child))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(child))
            text = button->text();
        else if (!qobject_cast<QAbstractItemView *>(child))
            continue;
        const QRect area(child->mapTo(&window, QPoint(0, 0)), child->size());
        const QString what = QString::fromLatin1(child->metaObject()->className()) + QStringLiteral(" \"") +
                             child->objectName() + QLatin1Char('"');
        QVERIFY2(whole.contains(area), qPrintable(what + QStringLiteral(" lies outside the window")));
        if (!text.isEmpty())
            QVERIFY2(holdsInk(shot, area),
                     qPrintable(what + QStringLiteral(" does not show its text \"%1\"").arg(text)));
        auto *view = qobject_cast<QAbstractItemView *>(child);
        if (!view || !view->model())
            continue;
        QWidget *viewport = view->viewport();
        const QRect seen(viewport->mapTo(&window, QPoint(0, 0)), viewport->size());
        QList<QModelIndex> rows;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            rows.push_back(view->model()->index(row, 0));
        while (!rows.isEmpty()) {
            const QModelIndex index = rows.takeFirst();
            if (auto *tree = qobject_cast<QTreeView *>(view); tree && tree->isExpanded(index))
                for (int row = 0; row < view->model()->rowCount(index); ++row)
                    rows.push_back(view->model()->index(row, 0, index));
            const QString rowText = index.data().toString();
            // The row across the whole view: views that paint their own rows use its width.
            const QRect rowRect = view->visualRect(index);
            const QRect cell = QRect(seen.left(), seen.top() + rowRect.top(), seen.width(), rowRect.height()) & seen;
            if (rowText.isEmpty() || rowRect.isEmpty() || cell.height() < rowRect.height())
                continue; // hidden, or not wholly in view
            QVERIFY2(holdsInk(shot, cell),
                     qPrintable(what + QStringLiteral(" does not show its row \"%1\"").arg(rowText)));
        }
    }
    for (const PaintedControl &control : painted) {
        QVERIFY2(whole.contains(control.rect),
                 qPrintable(QStringLiteral("%1 lies outside the window").arg(control.name)));
        QVERIFY2(holdsInk(shot, control.rect, true), qPrintable(QStringLiteral("%1 shows no label").arg(control.name)));
    }
    // QUENLAR_SCREENSHOT_FOLDER keeps the shots of a run on another window system apart.
    const QString file = qEnvironmentVariable("QUENLAR_SCREENSHOT_FOLDER", QStringLiteral(QUENLAR_SCREENSHOT_DIR)) +
                         u'/' + name + QStringLiteral(".png");
    QVERIFY2(shot.save(file), qPrintable(file));
}

// Keys typed as the system delivers them: to the active window, which hands them to its focused
// widget (a key capture sees them only where it watches that widget).
inline void typeInto(QWidget &window, const QString &text) {
    QApplication::setActiveWindow(&window);
    for (QChar c : text)
        QTest::keyClick(window.windowHandle(), c.toLatin1());
}
inline void pressKey(QWidget &window, Qt::Key key) {
    QApplication::setActiveWindow(&window);
    QTest::keyClick(window.windowHandle(), key);
}

// The text-bright pixels (all three channels above 150: the skins' white and grey labels) in
// the few columns just right of a button's right edge, over the rows of its label: a label that
// runs past its button shows here.
inline int labelPixelsPast(const QImage &surface, int buttonRight, int labelTop, int labelHeight) {
    int bright = 0;
    for (int x = buttonRight + 1; x <= buttonRight + 4 && x < surface.width(); ++x)
        for (int y = labelTop; y < labelTop + labelHeight && y < surface.height(); ++y) {
            const QColor pixel = surface.pixelColor(x, y);
            if (std::min({pixel.red(), pixel.green(), pixel.blue()}) > 150)
                ++bright;
        }
    return bright;
}

// How long a test waits for a modal dialog or a popup menu to open, and for a dialog it drove
// to close. A busy machine or a sanitizer build never needs more; a dialog that does not come or
// does not go is a fault, reported instead of waited for.
inline constexpr int kModalDeadlineMs = 20000;

// Closes every modal window above and including `driven`, so that their exec() calls return and
// the test goes on to report the fault.
inline void closeModalsDownTo(QWidget *driven) {
    for (int guard = 0; guard < 20; ++guard) {
        QWidget *top = QApplication::activeModalWidget();
        if (!top)
            return;
        const bool last = top == driven;
        if (auto *dialog = qobject_cast<QDialog *>(top))
            dialog->reject();
        else
            top->close();
        if (last)
            return;
    }
}

// Whether the test fails when the watched dialog does not open within the deadline.
enum class ModalExpected { Required, IfItOpens };

// The running test function and data row, to tell a watch that its test is over.
inline QByteArray currentTestName() {
    QByteArray name = QTest::currentTestFunction() ? QByteArray(QTest::currentTestFunction()) : QByteArray();
    if (QTest::currentDataTag())
        name += QByteArray("(") + QTest::currentDataTag() + ')';
    return name;
}

// Runs `drive` once the modal dialog of the given object name (or class, when the name is
// empty) is open. Fails the running test, and closes what is left open, when the dialog does not
// open within the deadline (unless it is only expected IfItOpens) or is still open a deadline
// after `drive` (for example because driving it opened another box nobody answers). A watch
// ends quietly with the test (function and data row) that set it, so that it never fails or
// drives a dialog of a later test.
inline void whenModalOpens(const QString &objectName, std::function<void(QWidget &)> drive,
                           const char *className = nullptr, ModalExpected expected = ModalExpected::Required) {
    const QString wanted = className ? QString::fromLatin1(className) : objectName;
    const QByteArray test = currentTestName();
    auto *timer = new QTimer;
    timer->setInterval(20);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto driven = std::make_shared<QPointer<QWidget>>();
    auto wasDriven = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto finish = [timer] {
            timer->stop();
            timer->deleteLater();
        };
        if (currentTestName() != test) {
            finish();
            return;
        }
        if (!*wasDriven) {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible() &&
                (className ? modal->inherits(className) : modal->objectName() == objectName)) {
                *driven = modal;
                *wasDriven = true;
                clock->restart();
                // Driven from its own event, so that this watch keeps ticking while whatever the
                // drive opens (a nested box) runs its own event loop.
                QTimer::singleShot(0, modal, [drive, modal] { drive(*modal); });
            } else if (clock->hasExpired(kModalDeadlineMs)) {
                finish();
                if (expected == ModalExpected::IfItOpens)
                    return;
                QTest::qFail(
                    qPrintable(
                        QStringLiteral("the dialog %1 did not open within %2 ms").arg(wanted).arg(kModalDeadlineMs)),
                    __FILE__, __LINE__);
            }
            return;
        }
        QWidget *widget = driven->data();
        if (!widget || !widget->isVisible()) {
            finish();
            return;
        }
        if (!clock->hasExpired(kModalDeadlineMs))
            return;
        QWidget *top = QApplication::activeModalWidget();
        QString blocker = QStringLiteral("nothing");
        if (top && top != widget) {
            blocker = QString::fromLatin1(top->metaObject()->className()) + QStringLiteral(" \"") + top->windowTitle() +
                      QLatin1Char('"');
            if (auto *box = qobject_cast<QMessageBox *>(top))
                blocker += QStringLiteral(" saying \"") + box->text() + QLatin1Char('"');
        }
        finish();
        closeModalsDownTo(widget);
        QTest::qFail(qPrintable(QStringLiteral("the dialog %1 was still open %2 ms after it was driven (on top of "
                                               "it: %3)")
                                    .arg(wanted)
                                    .arg(kModalDeadlineMs)
                                    .arg(blocker)),
                     __FILE__, __LINE__);
    });
    timer->start();
}

// Reads and closes the message box that opens over a chooser within the deadline, if one does (a
// refusal, or the chooser's own "not found" when the typed name matches nothing), so that the
// test goes on at once and can say what the box said. `text` must outlive the running test.
inline void readAndCloseBoxIfItOpens(QString &text) {
    whenModalOpens(
        {},
        [&text](QWidget &window) {
            auto &box = static_cast<QMessageBox &>(window);
            text = box.text();
            if (QAbstractButton *ok = box.button(QMessageBox::Ok))
                ok->click();
            else
                box.reject();
        },
        "QMessageBox", ModalExpected::IfItOpens);
}

// Waits (handling events) until `done` holds, at most the modal deadline. Returns an empty text,
// or one saying what was waited for and, from `state`, how things stood at the deadline.
inline QString waitWithin(const std::function<bool()> &done, const QString &what,
                          const std::function<QString()> &state = {}) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.hasExpired(kModalDeadlineMs))
            return QStringLiteral("waited %1 ms for %2%3")
                .arg(kModalDeadlineMs)
                .arg(what, state ? QStringLiteral(" (") + state() + QLatin1Char(')') : QString());
        QTest::qWait(20);
    }
    return {};
}

// The name field of a file or folder chooser ("File name", "Directory").
inline QLineEdit *chooserNameField(QWidget &chooser) {
    return chooser.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

// How a test types into a window: returns an empty text, or what went wrong.
using Typist = std::function<QString(QWidget &window, const QString &text)>;
inline QString typeThroughQt(QWidget &window, const QString &text) {
    typeInto(window, text);
    return {};
}

// Types `text` into a chooser's name field and waits until the field holds exactly that. The field
// is emptied first: typed after a pattern the chooser may put there, the name would match no file
// and the chooser would answer Enter with a box of its own. Returns an empty text, or what went
// wrong.
inline QString typeIntoChooser(QWidget &chooser, const QString &text, const Typist &typist = typeThroughQt) {
    QLineEdit *field = chooserNameField(chooser);
    if (!field)
        return QStringLiteral("the chooser has no name field");
    field->clear();
    if (QString failure = typist(chooser, text); !failure.isEmpty())
        return failure;
    return waitWithin([&] { return field->text() == text; },
                      QStringLiteral("the chooser's name field to read \"%1\"").arg(text),
                      [&] { return QStringLiteral("it reads \"%1\"").arg(field->text()); });
}

// Picks the menu item of this object name from the popup menu that opens within the deadline;
// fails the running test when none opens.
inline void choosePopupAction(const char *name) {
    const QString command = QString::fromLatin1(name);
    auto *timer = new QTimer;
    timer->setInterval(20);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, command, ticks] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu && ++*ticks > kModalDeadlineMs / 20) {
            timer->stop();
            timer->deleteLater();
            QTest::qFail(qPrintable(QStringLiteral("no popup menu opened within %1 ms").arg(kModalDeadlineMs)),
                         __FILE__, __LINE__);
        }
        if (!menu)
            return;
        timer->stop();
        timer->deleteLater();
        std::function<QAction *(QMenu *)> find = [&](QMenu *m) -> QAction * {
            for (QAction *action : m->actions()) {
                if (action->menu())
                    if (QAction *inner = find(action->menu()))
                        return inner;
                if (action->objectName() == command)
                    return action;
            }
            return nullptr;
        };
        QAction *action = find(menu);
        if (action) {
            // Closing the popup first lets its exec() return the chosen action.
            QMenu *owner = menu;
            action->activate(QAction::Trigger);
            owner->close();
            Q_UNUSED(owner);
        } else {
            menu->close();
        }
    });
    timer->start();
}

// The texts of a menu and its submenus, indented by depth.
inline QStringList menuTexts(const QMenu &menu, int depth = 0) {
    QStringList out;
    for (QAction *action : menu.actions()) {
        out << QString(depth * 2, QLatin1Char(' ')) + action->text();
        if (action->menu())
            out << menuTexts(*action->menu(), depth + 1);
    }
    return out;
}

} // namespace quenlar::testing
