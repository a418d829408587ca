#pragma once
// The keyboard picture on the right of the main window, in its two views: the assignment view
// (changed keys and the key under the pointer shown lit) and the painting view of a custom
// lighting layer (each key in its layer colour, a white outline under the pointer). It owns the
// hover state, the key hit test and what a click on a key does to the image.

#include "keymap/KeyChanged.h"
#include "model/KeyboardState.h"
#include "model/PaintBrush.h"

#include <QString>

#include <cstdint>
#include <optional>

class QPainter;

namespace quenlar::controls {
class SkinImageCache;
}

namespace quenlar {

class KeyboardPicture {
public:
    static constexpr int kOriginX = 278;
    static constexpr int kOriginY = 107;
    static constexpr int kEnterKey = 54;
    static constexpr int kWindowsKey = 96;
    static constexpr int kFnKey = 100;
    static constexpr int kFirstUnpaintedKey = 108; // 108..112 have no cell in the layers
    static constexpr uint8_t kNoKey = 255;

    // The key under the pointer (or last clicked); kNoKey for none.
    uint8_t hoverKey() const { return hoverKey_; }
    void clearHover() { hoverKey_ = kNoKey; }
    // The key the keyboard's arrows chose, shown as the key under the pointer is.
    void setHoverKey(uint8_t key) { hoverKey_ = key; }
    // The view: true shows the custom lighting layer to paint, false the key assignments.
    bool paintMode() const { return paintMode_; }
    void setPaintMode(bool paint) { paintMode_ = paint; }
    // What a click in the painting view puts into a key's cell; lit blue until the user chooses.
    const PaintBrush &brush() const { return brush_; }
    void setBrush(const PaintBrush &brush) { brush_ = brush; }

    // The first key whose rectangle holds (x, y), edges included; kNoKey for none. In the
    // assignment view the Windows and Fn keys cannot be selected.
    uint8_t hitTestKey(int x, int y) const;

    // True when the key under the pointer changed and the picture needs a repaint.
    bool onPointerMoved(int x, int y);

    // What a click on the picture asks of the window.
    enum class Click { Nothing, CellToggled, AssignKey };
    // The clicked key becomes the key under the pointer. In the painting view the click paints
    // the key's cell of the shown layer with the brush (model/PaintBrush.h); in the assignment
    // view it asks for the key's assignment.
    Click onKeyClicked(int x, int y, KeyboardState &state);

    // The custom layer the painting view shows, if the effect has one (the effect table says).
    static std::optional<int> shownLayer(uint8_t lightEffect);
    // A click in the painting view with `brush` on `key`'s cell of `layer`.
    static void paintCell(KeyboardState &state, int layer, int key, const PaintBrush &brush);

    // The picture in its view. The Windows key never shows lit, whatever its changed flag says.
    void draw(QPainter &painter, controls::SkinImageCache &cache, const QString &folder, const KeyboardState &state,
              const KeyChangedFlags &changed) const;

private:
    static void drawDisabledMark(QPainter &painter, int key);
    void drawLitKey(QPainter &painter, controls::SkinImageCache &cache, const QString &folder, int key) const;
    void drawLayer(QPainter &painter, const KeyboardState &state, int layer) const;

    uint8_t hoverKey_ = kNoKey;
    bool paintMode_ = false;
    PaintBrush brush_;
};

} // namespace quenlar
