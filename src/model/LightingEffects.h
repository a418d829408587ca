#pragma once
// The eighteen lighting effects the keyboard offers, in the order the program lists them:
// thirteen built-in effects and five custom layers (codes 51 to 55 show layers 0 to 4). The table
// is the one place that says which effect has a speed, which directions it can run in and which
// custom layer it shows; the lighting panel, the keyboard picture and quenlar-ctl all ask it.

#include "model/KeyboardState.h"

#include "model/Text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quenlar {

enum class LightDirection : uint8_t { Left = 1, Right = 2, Up = 3, Down = 4 };

// lightColour as the built-in effects take it: 1 to 8.
inline constexpr uint8_t kFirstLightColour = 1;
inline constexpr uint8_t kLastLightColour = 8;

// What choosing an effect in the lighting panel does to lightColour.
enum class ColourOnChoice : uint8_t {
    Keep,
    LastBecomesFirst, // Static: colour 8 becomes 1, any other colour stays
    AlwaysLast,       // Wave: always colour 8
};

struct LightingEffect {
    uint8_t code;
    std::string_view englishName; // translated under the catalogue context "LightingEffect"
    bool hasSpeed;
    // The directions the effect can run in, in the order of the panel's buttons (left to right);
    // empty for most effects.
    std::array<std::optional<LightDirection>, 4> directions;
    ColourOnChoice colourOnChoice = ColourOnChoice::Keep;

    // The name as the interface shows it.
    Text name() const { return Text("LightingEffect", englishName.data()); }

    constexpr int directionCount() const {
        int n = 0;
        while (n < 4 && directions[n])
            ++n;
        return n;
    }
    constexpr bool isCustomLayer() const {
        return code >= kFirstCustomEffect && code < kFirstCustomEffect + kCustomLayerCount;
    }
    // The custom layer the effect shows (isCustomLayer() only).
    constexpr int customLayer() const { return code - kFirstCustomEffect; }
};

inline constexpr int kLightingEffectCount = 18;
const std::array<LightingEffect, kLightingEffectCount> &lightingEffects();
// The first effect with this code, or nullptr for a code not in the list.
const LightingEffect *findLightingEffect(uint8_t code);

// --- what a code means, also for codes outside the list (a keyboard may report any byte) --------

// The custom effects are the codes from 51 on: the panel shows the "Keymap" / "DIY" switch for
// them instead of direction buttons, and the colour rule of the built-in effects leaves them alone.
constexpr bool isCustomEffect(uint8_t code) {
    return code >= kFirstCustomEffect;
}
// Whether the panel offers the speed slider: as the list says; of the codes outside it, those
// below 50 have a speed and those from 50 on do not.
bool effectHasSpeed(uint8_t code);
// The custom layer the effect shows, if it has one (codes 51 to 55).
std::optional<int> effectCustomLayer(uint8_t code);
// The direction the panel's direction button `button` (0 to 3, left to right) gives under this
// effect: the effect's own directions in turn, or for an effect without directions the buttons'
// places up, down, right, left (also where no button is drawn).
LightDirection directionForButton(uint8_t code, int button);
// The built-in effects keep lightColour within 1 to 8; custom effects keep whatever they have.
uint8_t colourForEffect(uint8_t code, uint8_t colour);
// lightColour after the effect was chosen in the panel.
uint8_t colourAfterChoosing(const LightingEffect &effect, uint8_t colour);

} // namespace quenlar
