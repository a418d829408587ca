#pragma once
// What the main window adds while the keyboard picture paints a custom layer: the brush row in
// the Light section (the keyboard's seven preset colours and the colour chooser, in the free row
// under the "Keymap" / "DIY" switch, the brush's swatch marked) and the heading over the picture,
// which says that a click paints. The brush and its rule live in model/PaintBrush.h; this draws
// them and names the items the window hit-tests.

#include "app/PanelFolding.h"
#include "app/PanelItem.h"
#include "model/KeyboardState.h"
#include "model/PaintBrush.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

class QImage;

namespace quenlar {

class KeyboardPicture;
struct PanelPainter;

class PaintingView {
    Q_DECLARE_TR_FUNCTIONS(quenlar::PaintingView)

public:
    // Whether the picture paints: the painting view of an effect that has a layer.
    static bool painting(const KeyboardState &state, bool paintMode);

    // The swatches, one item each, while the picture paints and the Light section is unfolded.
    static PanelItems items(const PanelFolding &folding, const KeyboardState &state, bool paintMode);
    // The swatch (0..7, PaintBrush's numbering) a brush item stands for; nullopt for other items.
    static std::optional<int> swatchOf(PanelAction action);
    static PanelAction swatchAction(int swatch);

    // The heading and its line over the picture while it paints.
    static QString heading() { return tr("PAINT KEYS"); }
    static QString headingLine() {
        return tr("Click a key to paint it in the brush colour; click it again to make it dark.");
    }

    // While the picture paints: the heading over the skin's own (covered with the background's
    // colour) and the brush row with the brush's swatch marked.
    static void draw(const PanelPainter &p, const QImage &background, const KeyboardState &state,
                     const PanelFolding &folding, const KeyboardPicture &picture, std::optional<PanelAction> hovered);

private:
    static void drawHeading(const PanelPainter &p, const QImage &background);
};

} // namespace quenlar
