/*
 * Implements the shared skinned window by drawing skin images through a per-dialog cache and
 * composing each paint off-screen, with the subclass's compose() supplying the content and
 * drawnTexts_ collecting its texts. A press outside the buttons starts a window-system move, or
 * else a manual drag kept in dragOffset_ until the left button comes up. Tab rebuilds the focus
 * ring each time from the drawn buttons and the child controls. Enter or Space on a focused drawn
 * button first shows the mark, and a later press takes effect when the key is released.
 */
#include "dialogs/SkinnedDialog.h"

#include "controls/SkinDrawing.h"
#include "controls/SkinFont.h"
#include "dialogs/DialogAccessibility.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

namespace quenlar::dialogs {

SkinnedDialog::SkinnedDialog(const QString &programFolder, Language language, controls::SkinWindow window,
                             QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      folder_(controls::skinFolder(programFolder, language, window)), language_(language) {
    setModal(true);
    // paintEvent covers the whole window with an opaque image, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events arrive with no button held as well, not only during a drag.
    setMouseTracking(true);
    installDialogAccessibility();
}

void SkinnedDialog::sizeToBackground(const QString &fileName) {
    const QSize size = controls::loadSkinImageSize(cache_, folder_, fileName);
    // An empty size (no usable image) leaves the window's size as it was.
    if (!size.isEmpty())
        setFixedSize(size);
}

void SkinnedDialog::image(QPainter &painter, const QString &fileName, int x, int y) {
    controls::drawSkinImage(cache_, painter, folder_, fileName, x, y);
}

void SkinnedDialog::imagePart(QPainter &painter, const QString &fileName, const QRect &source,
                              const QPoint &destination) {
    controls::drawSkinImagePart(cache_, painter, folder_, fileName, source, destination);
}

std::optional<int> SkinnedDialog::buttonAt(std::span<const SkinButton> buttons, const QPoint &point) {
    // Where rectangles overlap, the earliest button in the span wins.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].rect.contains(point))
            return static_cast<int>(i);
    return std::nullopt;
}

void SkinnedDialog::drawButton(QPainter &painter, const SkinButton &button, bool lit) {
    const QString fileName = QString::fromLatin1(lit ? button.over : button.normal);
    const QRect &r = button.rect;
    const QSize size = controls::loadSkinImageSize(cache_, folder_, fileName);
    // A button no wider than its image, or one whose image has no size, is drawn as the plain
    // image at its top left.
    if (size.isEmpty() || r.width() <= size.width()) {
        image(painter, fileName, r.left(), r.top());
        return;
    }
    // A button wider than its image: the image's two halves at its ends, its middle column
    // repeated between them.
    const int half = size.width() / 2;
    imagePart(painter, fileName, QRect(0, 0, half, size.height()), r.topLeft());
    // For a 20-pixel image and a button at x 100 of width 50 (right 149), half is 10; the left
    // half covers 100..109, the loop repeats column 10 at 110..139, and the right half lands at
    // 149+1-10 = 140, filling exactly 50 pixels.
    for (int x = r.left() + half; x <= r.right() - (size.width() - half); ++x)
        imagePart(painter, fileName, QRect(half, 0, 1, size.height()), QPoint(x, r.top()));
    imagePart(painter, fileName, QRect(half, 0, size.width() - half, size.height()),
              QPoint(r.right() + 1 - (size.width() - half), r.top()));
}

void SkinnedDialog::setHoveredButton(std::optional<int> button) {
    if (button == hovered_)
        return;
    hovered_ = button;
    update();
}

void SkinnedDialog::text(QPainter &painter, const QString &value, int x, int y, int height, const QColor &colour) {
    drawnTexts_.append(value);
    controls::drawSkinText(painter, value, x, y, colour, height);
}

void SkinnedDialog::fittedText(QPainter &painter, const QString &value, int x, int y, int height, int maxWidth,
                               const QColor &colour) {
    drawnTexts_.append(value);
    drawFitted(painter, value, x, y, height, maxWidth, colour);
}

void SkinnedDialog::textLines(QPainter &painter, const QString &value, int x, int y, int height, int lineStep,
                              std::optional<int> maxWidth) {
    drawnTexts_.append(value);
    const QStringList lines = value.split(QLatin1Char('\n'));
    for (int line = 0; line < lines.size(); ++line) {
        if (maxWidth)
            drawFitted(painter, lines[line], x, y + lineStep * line, height, *maxWidth, Qt::white);
        else
            controls::drawSkinText(painter, lines[line], x, y + lineStep * line, Qt::white, height);
    }
}

void SkinnedDialog::drawFitted(QPainter &painter, const QString &value, int x, int y, int height, int maxWidth,
                               const QColor &colour) {
    QFont font = controls::skinTextFont(height);
    const int natural = QFontMetrics(font).horizontalAdvance(value);
    // Text 200 pixels wide with maxWidth 150 gets stretch 75; stretch never goes under 50, so text
    // more than twice too wide still overruns. The natural > 0 test keeps the division safe.
    if (natural > maxWidth && natural > 0)
        font.setStretch(std::max(50, 100 * maxWidth / natural));
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.setBackgroundMode(Qt::TransparentMode);
    // y is the text's top, and adding the ascent turns it into the baseline drawText expects.
    painter.drawText(QPoint(x, y + QFontMetrics(font).ascent()), value);
    painter.restore();
}

QImage SkinnedDialog::composeImage() {
    // A window not yet sized still gets a valid 1x1 surface; black shows wherever compose draws
    // nothing.
    QImage surface(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    surface.fill(Qt::black);
    QPainter painter(&surface);
    // Cleared before compose so drawnTexts() holds only this composition's texts, in drawing
    // order.
    drawnTexts_.clear();
    compose(painter);
    if (focusMarkDrawn()) {
        if (const controls::FocusStop *stop = focus_.currentStop())
            controls::drawFocusMark(painter, stop->rect);
    } else if (focus_.markShown() && isActiveWindow()) {
        // After keyboard use a child control with the focus is marked around too.
        for (QWidget *control : focusControls())
            if (control == focusWidget() || control->isAncestorOf(focusWidget()))
                controls::drawFocusMark(painter, control->geometry());
    }
    return surface;
}

void SkinnedDialog::paintEvent(QPaintEvent *) {
    const QImage surface = composeImage();
    QPainter screen(this);
    screen.drawImage(0, 0, surface);
    // Runs after the composition, so the announcement sees the texts just drawn.
    announceDialogChanges(*this);
}

void SkinnedDialog::clickAt(const QPoint &point) {
    // Only a release is sent, synchronously, because subclasses act on the release; its buttons
    // are NoButton since the left button is up once released.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(point), QPointF(mapToGlobal(point)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &release);
}

void SkinnedDialog::mousePressEvent(QMouseEvent *event) {
    // The mouse hides the focus mark until the next Tab.
    if (focus_.markShown()) {
        focus_.showMark(false);
        update();
    }
    if (event->button() == Qt::LeftButton && !onButton(event->position().toPoint())) {
        // The window system moves the window where it can; elsewhere it follows the pointer.
        if (windowHandle() && windowHandle()->startSystemMove())
            return;
        // The pointer's offset from the frame's top left: pointer (500,300) over a frame at
        // (400,250) gives (100,50), so a move to (520,310) places the window at (420,260).
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
        return;
    }
    QDialog::mousePressEvent(event);
}

void SkinnedDialog::mouseMoveEvent(QMouseEvent *event) {
    // The window follows the pointer only while the left button is held during a manual drag.
    if (dragOffset_ && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - *dragOffset_);
    QDialog::mouseMoveEvent(event);
}

void SkinnedDialog::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        dragOffset_.reset();
    QDialog::mouseReleaseEvent(event);
}

QList<QWidget *> SkinnedDialog::focusControls() const {
    QList<QWidget *> controls;
    // Only direct children that are visible, enabled and take Tab focus, in findChildren's order.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(this) && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus))
            controls << child;
    return controls;
}

std::optional<int> SkinnedDialog::focusedButton() const {
    const std::optional<int> stop = focus_.current();
    // Ids from kFirstControlStop up are child controls, not drawn buttons, and a stop the ring no
    // longer holds counts as no button.
    if (stop && *stop < kFirstControlStop && focus_.currentStop())
        return stop;
    return std::nullopt;
}

bool SkinnedDialog::focusMarkDrawn() const {
    return focus_.markShown() && hasFocus() && focusedButton().has_value();
}

bool SkinnedDialog::focusNextPrevChild(bool next) {
    const QList<QWidget *> controls = focusControls();
    // Rebuilt on every Tab, so buttons and controls shown or hidden since the last one are taken
    // into account.
    std::vector<controls::FocusStop> stops = focusButtons();
    for (int i = 0; i < controls.size(); ++i)
        stops.push_back({kFirstControlStop + i, controls[i]->geometry()});
    focus_.setStops(std::move(stops));
    // A control holding the focus (given by a click, or by the dialog) is where Tab goes on from.
    for (int i = 0; i < controls.size(); ++i)
        if (controls[i]->isAncestorOf(focusWidget()) || controls[i] == focusWidget())
            focus_.setCurrent(kFirstControlStop + i);
    const std::optional<int> stop = focus_.move(next);
    // A control stop maps back to its control by its offset from kFirstControlStop. A drawn button
    // leaves the focus on the dialog itself, where its mark is painted.
    if (stop && *stop >= kFirstControlStop)
        controls[*stop - kFirstControlStop]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    else
        setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    update();
    // True tells Qt the move is done, so it does not move the focus itself.
    return true;
}

void SkinnedDialog::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter || key == Qt::Key_Space) {
        if (hasFocus() && focusedButton()) {
            // The button is pressed when the key comes up, as a push button is: a key that
            // starts recording keys is not recorded.
            if (!event->isAutoRepeat()) {
                // After the mouse hid the mark, the first Enter or Space only shows which button
                // would be pressed.
                if (!focus_.markShown()) {
                    focus_.showMark(true);
                    update();
                } else {
                    pressPending_ = key;
                }
            }
            event->accept();
            return;
        }
        // Enter never falls through to QDialog's default handling, so a dialog without an OK is
        // never closed by it.
        if (enter && !acceptByKey(QApplication::focusWidget()))
            event->accept(); // never a close where the dialog has no OK
        return;
    }
    if (key == Qt::Key_Escape) {
        // Only Escape going down cancels: the repeats of an Escape held for something else
        // (the macro manager stops recording on a held Escape) never do.
        event->accept();
        if (!event->isAutoRepeat())
            cancelByKey();
        return;
    }
    // Shift+F10 counts only with Shift alone held.
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        if (menuByKey(QApplication::focusWidget())) {
            event->accept();
            return;
        }
    }
    // Any key not handled above gets QDialog's usual handling.
    QDialog::keyPressEvent(event);
}

void SkinnedDialog::keyReleaseEvent(QKeyEvent *event) {
    // Only the release of the same key that was pressed, and not an auto-repeat, completes the
    // press.
    if (pressPending_ != 0 && event->key() == pressPending_ && !event->isAutoRepeat()) {
        pressPending_ = 0;
        event->accept();
        // If the focus moved to another stop or left the dialog between press and release, the
        // press is dropped.
        if (const std::optional<int> button = focusedButton(); button && hasFocus())
            pressButton(*button);
        return;
    }
    QDialog::keyReleaseEvent(event);
}

} // namespace quenlar::dialogs
