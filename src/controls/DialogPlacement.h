#pragma once
// Where a dialog opens over the main window, as plain geometry: rectangles in, position out, in
// global (screen) coordinates. The rules, in order of strength:
//   1. the dialog lies inside the screen's available area (when it is larger, its top left stays
//      on the screen, so that its caption and close button can be reached);
//   2. it leaves the window's caption strip free (the strip the window is moved by, with its
//      minimise and close buttons), as far as the screen allows;
//   3. it sits where the user looks: near the key that was clicked (below it, else above it, else
//      beside it), or centred on the window, or as a sheet along the window's left edge.

#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace quenlar::controls {

// The skinned main window's caption strip, from its top edge: its title and its caption buttons.
inline constexpr int kWindowCaptionHeight = 30;
// The room left between a key and the dialog opened for it.
inline constexpr int kKeyGap = 6;

enum class DialogAnchor {
    CentredOnWindow, // message boxes, the macro manager
    NearKey,         // the key assignment dialog, next to the key it assigns
    LeftSheet,       // the profile manager, over the window's left panel below the caption
};

struct DialogPlacementRequest {
    QSize dialog;      // the dialog's outer size
    QRect window;      // the main window's outer rectangle (its frame, where it has one)
    int captionHeight; // the caption strip's height, from window.top()
    QRect screen;      // the available area of the screen the window is on
    DialogAnchor anchor = DialogAnchor::CentredOnWindow;
    QRect key; // NearKey: the key's rectangle
};

// The dialog's top left.
QPoint dialogPosition(const DialogPlacementRequest &request);

// The window's caption strip: its full width, captionHeight pixels from its top.
QRect captionStrip(const QRect &window, int captionHeight);

// The caption strip's height of a top-level window: a window manager's title bar, where the
// window has one, and the skin's caption below it.
int captionHeightOf(const QWidget &window);

// Moves `dialog` (with its size as it will show) to dialogPosition() over `owner`'s window, on
// the screen that window is on. Nothing happens without an owner. `key` is the key's rectangle
// in global coordinates for NearKey.
void placeDialog(QWidget &dialog, const QWidget *owner, DialogAnchor anchor = DialogAnchor::CentredOnWindow,
                 const QRect &key = {});

// A message box that opens centred on its parent's window, clear of the caption, on the screen:
// placed once Qt has sized it for its text, before it shows.
class PlacedMessageBox final : public QMessageBox {
public:
    PlacedMessageBox(QWidget *parent, Icon icon, const QString &caption, const QString &text,
                     StandardButtons buttons = NoButton, StandardButton defaultButton = NoButton);

    // Runs the box modally: the button chosen, Cancel or the escape button when it was closed.
    StandardButton ask();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace quenlar::controls
