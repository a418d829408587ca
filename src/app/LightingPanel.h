#pragma once
// The Light section of the left panel: the effect selector and its drop-down list of the
// eighteen effects, the speed and brightness sliders, the direction buttons and, for the custom
// effects, the "Keymap" / "DIY" switch that chooses the keyboard picture's view. Every control
// edits only the working image. What each effect offers (speed, directions, a custom layer) comes
// from the effect table (model/LightingEffects.h).
//
// Drawing only reads: the handlers change the image and the panel's state, then call
// followState(), which brings the sliders and the image into line, before the window repaints.

#include "model/KeyboardState.h"
#include "model/LightingEffects.h"

#include <cstdint>

namespace quenlar::controls {
class ImageSlider;
}

namespace quenlar {

struct PanelPainter;

class LightingPanel {
public:
    static constexpr int kListLeft = 28, kListRight = 248, kListTop = 173, kRowHeight = 20;
    static constexpr int kListRows = kLightingEffectCount;
    static constexpr int kListBottom = kListTop + kRowHeight * kListRows; // 533, excluded

    LightingPanel(controls::ImageSlider &speed, controls::ImageSlider &brightness);

    bool effectListOpen = false; // EffectListOpen
    uint8_t effectListRow = 255; // EffectListRow

    // The list row under (x, y), or -1 outside the list.
    static int listRowAt(int x, int y);
    // Region 3: opens the list unless the section is folded.
    void openList(bool lightFolded);
    // EffectListMove and EffectListClick. The click always closes the list; on a row it picks
    // that effect, switches the picture's view (painting for a custom effect) and applies the
    // effect's colour rule on choice (Static and Wave).
    void listMove(int x, int y);
    void listClick(int x, int y, KeyboardState &state, bool &paintMode);

    // Regions 4..7: the direction each button gives, by effect.
    static void applyDirection(int regionCode, KeyboardState &state);

    // After every change of the image, the folding or the open lists: the sliders the section
    // offers show (none while a list covers them), their positions go into lightSpeed and
    // lightBrightness, and a built-in effect's lightColour is kept within 1..8. Nothing changes
    // while the section is folded. `coveredByList`: the response-time list is open over the panel.
    void followState(KeyboardState &state, bool lightFolded, bool coveredByList);

    // DrawLightSection.
    void draw(PanelPainter &p, const KeyboardState &state, bool lightFolded, bool paintMode) const;
    // DrawEffectList, drawn last so that it covers everything under it.
    void drawList(PanelPainter &p) const;

private:
    void drawDirections(PanelPainter &p, const KeyboardState &state, bool paintMode) const;

    controls::ImageSlider &speed_;
    controls::ImageSlider &brightness_;
};

} // namespace quenlar
