#pragma once
// The Light section of the left panel: the effect selector and its drop-down list of the
// eighteen effects, the speed and brightness sliders, the direction buttons and, for the custom
// effects, the "Keymap" / "DIY" switch that chooses the keyboard picture's view. Every control
// edits only the working image. What each effect offers (speed, directions, a custom layer) comes
// from the effect table (model/LightingEffects.h).
//
// Drawing only reads: the handlers change the image and the panel's state, then call
// followState(), which brings the sliders and the image into line, before the window repaints.

#include "app/PanelFolding.h"
#include "app/PanelItem.h"
#include "model/KeyboardState.h"
#include "model/LightingEffects.h"

#include <QCoreApplication>

#include <cstdint>
#include <optional>

namespace quenlar::controls {
class ImageSlider;
}

namespace quenlar {

struct PanelPainter;

class LightingPanel {
    Q_DECLARE_TR_FUNCTIONS(quenlar::LightingPanel)

public:
    static constexpr int kListLeft = 28, kListRight = 248, kListTop = 173, kRowHeight = 20;
    static constexpr int kListRows = kLightingEffectCount;
    static constexpr int kListBottom = kListTop + kRowHeight * kListRows; // 533, excluded

    LightingPanel(controls::ImageSlider &speed, controls::ImageSlider &brightness);

    // The section's items, in the order the window hit-tests them: the header, and while the
    // section is unfolded the custom effects' view switch, the effect selector and the four
    // direction buttons. A direction button takes clicks even where the effect draws none; it
    // then gives the direction the effect table assigns to that button. `paintMode`: the
    // picture's view, which the switch shows selected.
    static PanelItems items(const PanelFolding &folding, const KeyboardState &state, bool paintMode);
    // The row of colour cells under the selector: the pointer there does nothing, and a drag
    // from there does not move the window.
    static bool inColourRow(const PanelFolding &folding, QPoint at);

    bool listOpen() const { return listOpen_; }
    // The list row under the pointer, drawn lit; -1 for none.
    int listRow() const { return listRow_; }
    // The list row under (x, y), or -1 outside the list.
    static int listRowAt(int x, int y);
    // Opens the list unless the section is folded.
    void openList(const PanelFolding &folding);
    // The row under the pointer is drawn lit. True when another row (or none) is lit now.
    bool listMove(int x, int y);
    // The click always closes the list; on a row it picks that effect and applies the effect's
    // colour rule on choice (Static and Wave). True when an effect was picked.
    bool listClick(int x, int y, KeyboardState &state);

    // The direction a direction button gives, by effect.
    static void applyDirection(PanelAction button, KeyboardState &state);

    // After every change of the image, the folding or the open lists: the sliders the section
    // offers show (none while a list covers them), their positions go into lightSpeed and
    // lightBrightness, and a built-in effect's lightColour is kept within 1..8. Nothing changes
    // while the section is folded. `coveredByList`: the response-time list is open over the panel.
    void followState(KeyboardState &state, const PanelFolding &folding, bool coveredByList);

    // The section as the folding, the image and the picture's view say.
    void draw(const PanelPainter &p, const KeyboardState &state, const PanelFolding &folding, bool paintMode,
              std::optional<PanelAction> hovered) const;
    // The effect list, drawn last so that it covers everything under it.
    void drawList(const PanelPainter &p) const;

private:
    controls::ImageSlider &speed_;
    controls::ImageSlider &brightness_;
    bool listOpen_ = false;
    int listRow_ = -1;
};

} // namespace quenlar
