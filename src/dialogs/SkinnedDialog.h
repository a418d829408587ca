#pragma once
// What the three skinned dialogs share: a borderless modal window as large as its background
// image, painted from its skin folder into an off-screen image, dragged by any point that is not
// one of its buttons, and used from the keyboard alone: Tab and Shift+Tab go through its drawn
// buttons and child controls in reading order, the focused drawn button shows the skin's focus
// mark and Enter or Space presses it, Enter elsewhere completes the dialog where it has an OK,
// and Escape does what its Cancel does.

#include "controls/DrawnAccessibility.h"
#include "controls/FocusRing.h"
#include "controls/SkinFolders.h"
#include "controls/SkinImageCache.h"
#include "model/Language.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

namespace quenlar::dialogs {

// A rectangle given by its four edges, all of them inside it (the skin's regions are written so).
inline QRect inclusive(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// A button of the skin: where it is, and its images with the mouse away from it and over it.
struct SkinButton {
    QRect rect;
    const char *normal;
    const char *over;
};

class SkinnedDialog : public QDialog {
    Q_OBJECT
public:
    SkinnedDialog(const QString &programFolder, Language language, controls::SkinWindow window, QWidget *parent);

    Language language() const { return language_; }
    const QString &skinFolder() const { return folder_; }
    // The skin's layout differs by language (its images are drawn per language); the texts come
    // from the translation catalogue through tr().
    bool zh() const { return language_ == Language::Chinese; }
    // The whole window as it is painted now.
    QImage composeImage();
    // The texts the last composition drew, in the order drawn (the skin's images carry none).
    const QStringList &drawnTexts() const { return drawnTexts_; }
    // The drawn button with the keyboard's focus (the dialog's own id for it), and whether its
    // mark is drawn now.
    std::optional<int> focusedButton() const;
    bool focusMarkDrawn() const;
    // The drawn controls a click reaches, as assistive technology reads them
    // (DialogAccessibility.cpp); none in the base.
    virtual std::vector<controls::DrawnControl> drawnControls() { return {}; }
    // What a left click at `point` does: the button's release there.
    void clickAt(const QPoint &point);

protected:
    // Sizes the window to the background image.
    void sizeToBackground(const QString &fileName);
    // Draws the whole surface.
    virtual void compose(QPainter &painter) = 0;
    // Dragging starts only where this is false.
    virtual bool onButton(const QPoint &point) const = 0;
    void image(QPainter &painter, const QString &fileName, int x, int y);
    // The part `source` of an image, unscaled, its top left at `destination`.
    void imagePart(QPainter &painter, const QString &fileName, const QRect &source, const QPoint &destination);
    void text(QPainter &painter, const QString &text, int x, int y, int height, const QColor &colour = Qt::white);
    // The same text style, narrowed where the text would run past maxWidth pixels (labels that
    // sit left of a field the skin draws over them).
    void fittedText(QPainter &painter, const QString &text, int x, int y, int height, int maxWidth,
                    const QColor &colour = Qt::white);
    // A text of several lines (split at '\n'), lineStep pixels apart, each narrowed to maxWidth
    // when given.
    void textLines(QPainter &painter, const QString &text, int x, int y, int height, int lineStep,
                   std::optional<int> maxWidth = std::nullopt);

    // The index of the first of `buttons` whose rectangle holds point.
    static std::optional<int> buttonAt(std::span<const SkinButton> buttons, const QPoint &point);
    // Draws a button with its "over" image when lit, its normal image otherwise.
    void drawButton(QPainter &painter, const SkinButton &button, bool lit);
    // The button the mouse is over, as the dialog last said (its own index), lit while it is.
    std::optional<int> hoveredButton() const { return hovered_; }
    bool hovered(int button) const { return hovered_ == button; }
    // Sets the button under the mouse; repaints when it changed.
    void setHoveredButton(std::optional<int> button);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

    // The drawn buttons that take the keyboard's focus now: the dialog's id for each (0..999)
    // and its rectangle.
    virtual std::vector<controls::FocusStop> focusButtons() const { return {}; }
    // Enter or Space on a focused drawn button: what a click on it does.
    virtual void pressButton(int /*id*/) {}
    // Escape: what the dialog's Cancel does.
    virtual void cancelByKey() { reject(); }
    // Enter where no drawn button has the focus, `focus` holding it (the dialog itself or a child
    // control that let the key through): completes the dialog as its OK does. False where the
    // dialog has no OK or the control takes Enter for itself.
    virtual bool acceptByKey(QWidget * /*focus*/) { return false; }
    // The menu key or Shift+F10, `focus` holding the focus: the right-click menu of that
    // control, opened at its current row. False where it has none.
    virtual bool menuByKey(QWidget * /*focus*/) { return false; }
    bool dragging() const { return dragOffset_.has_value(); }

private:
    void drawFitted(QPainter &painter, const QString &text, int x, int y, int height, int maxWidth,
                    const QColor &colour);

    QString folder_;
    Language language_;
    controls::SkinImageCache cache_;
    // The focus stops: the drawn buttons, and the child controls from kFirstControlStop on.
    static constexpr int kFirstControlStop = 1000;
    QList<QWidget *> focusControls() const;

    controls::FocusRing focus_;
    int pressPending_ = 0; // the Enter or Space key whose release presses the focused button
    std::optional<QPoint> dragOffset_;
    std::optional<int> hovered_;
    QStringList drawnTexts_;
};

} // namespace quenlar::dialogs
