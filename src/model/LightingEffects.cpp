/*
 * Holds the eighteen-entry effect table and the lookups built on it. A code found in the table is
 * answered from its row. A code the keyboard reports that is not in the table falls back to rules
 * on the code alone: a speed below 50, a custom effect from 51, and the four default direction
 * places. A compile-time check ties the rows for codes 51..55 to the five custom layers.
 */
#include "model/LightingEffects.h"

#include <algorithm>

namespace quenlar {

namespace {
using D = LightDirection;
using C = ColourOnChoice;
// No directions: directionCount() is 0 for every row that uses it.
constexpr std::array<std::optional<D>, 4> kNone{};
// The direction buttons' places, left to right; Wave runs in all four.
constexpr std::array<std::optional<D>, 4> kFour{D::Up, D::Down, D::Right, D::Left};
// The last two places stay empty, so directionCount() is 2.
constexpr std::array<std::optional<D>, 4> kSideways{D::Right, D::Left};
constexpr std::array<std::optional<D>, 4> kUpDown{D::Up, D::Down};

// Of the codes outside the list, those from here on have no speed.
constexpr uint8_t kFirstCodeWithoutSpeed = 50;

// Codes 7..9 are not listed, so findLightingEffect returns nullptr for them; only Static and Wave
// change the colour, and every other row keeps ColourOnChoice::Keep.
constexpr std::array<LightingEffect, kLightingEffectCount> kEffects{{
    {1, QUENLAR_NOOP("LightingEffect", "Static"), false, kNone, C::LastBecomesFirst},
    {2, QUENLAR_NOOP("LightingEffect", "Breathing"), true, kNone},
    {3, QUENLAR_NOOP("LightingEffect", "Wave"), true, kFour, C::AlwaysLast},
    {4, QUENLAR_NOOP("LightingEffect", "Reactive"), true, kNone},
    {5, QUENLAR_NOOP("LightingEffect", "Sidewinder"), true, kNone},
    {6, QUENLAR_NOOP("LightingEffect", "Ripple"), true, kNone},
    {10, QUENLAR_NOOP("LightingEffect", "Raindrop"), true, kNone},
    {11, QUENLAR_NOOP("LightingEffect", "Vortex"), true, kNone},
    {12, QUENLAR_NOOP("LightingEffect", "Spotlight"), true, kNone},
    {13, QUENLAR_NOOP("LightingEffect", "Radar"), true, kSideways},
    {14, QUENLAR_NOOP("LightingEffect", "Running water run mode"), true, kNone},
    {15, QUENLAR_NOOP("LightingEffect", "Running mold"), true, kSideways},
    {16, QUENLAR_NOOP("LightingEffect", "Shade mold"), true, kUpDown},
    {51, QUENLAR_NOOP("LightingEffect", "DIY1"), false, kNone},
    {52, QUENLAR_NOOP("LightingEffect", "DIY2"), false, kNone},
    {53, QUENLAR_NOOP("LightingEffect", "DIY3"), false, kNone},
    {54, QUENLAR_NOOP("LightingEffect", "DIY4"), false, kNone},
    {55, QUENLAR_NOOP("LightingEffect", "DIY5"), false, kNone},
}};

// For each row, being a layer (51..55) must agree with isCustomEffect (51 and up), and a layer row
// must have no speed; exactly five rows must be layers.
constexpr bool customEffectsAreTheCustomLayers() {
    int layers = 0;
    for (const auto &effect : kEffects) {
        if (effect.isCustomLayer() != isCustomEffect(effect.code) || (effect.isCustomLayer() && effect.hasSpeed))
            return false;
        layers += effect.isCustomLayer() ? 1 : 0;
    }
    return layers == kCustomLayerCount;
}
static_assert(customEffectsAreTheCustomLayers(), "every listed custom effect shows one layer, and has no speed");
} // namespace

const std::array<LightingEffect, kLightingEffectCount> &lightingEffects() {
    return kEffects;
}

const LightingEffect *findLightingEffect(uint8_t code) {
    for (const auto &effect : kEffects)
        if (effect.code == code)
            return &effect;
    return nullptr;
}

bool effectHasSpeed(uint8_t code) {
    if (const LightingEffect *effect = findLightingEffect(code))
        return effect->hasSpeed;
    // For unlisted codes, 7 has a speed while 50 or 200 does not.
    return code < kFirstCodeWithoutSpeed;
}

std::optional<int> effectCustomLayer(uint8_t code) {
    const LightingEffect *effect = findLightingEffect(code);
    if (!effect || !effect->isCustomLayer())
        return std::nullopt;
    return effect->customLayer();
}

LightDirection directionForButton(uint8_t code, int button) {
    const LightingEffect *effect = findLightingEffect(code);
    const int count = effect ? effect->directionCount() : 0;
    // Wraps the button index: Radar (count 2) with button 3 gives directions[1], Left; an unlisted
    // code or one without directions uses kFour, so button 2 gives Right.
    return count > 0 ? *effect->directions[button % count] : *kFour[button % 4];
}

uint8_t colourForEffect(uint8_t code, uint8_t colour) {
    // A built-in effect turns colour 0 into 1 and 12 into 8; code 51 keeps 0 or 12 unchanged.
    return isCustomEffect(code) ? colour : std::clamp(colour, kFirstLightColour, kLastLightColour);
}

uint8_t colourAfterChoosing(const LightingEffect &effect, uint8_t colour) {
    switch (effect.colourOnChoice) {
    case C::Keep:
        return colour;
    case C::LastBecomesFirst:
        // Under Static, 8 gives 1 and 5 stays 5.
        return colour == kLastLightColour ? kFirstLightColour : colour;
    case C::AlwaysLast:
        return kLastLightColour;
    }
    // Reached only for a value outside the enum's three cases.
    return colour;
}

} // namespace quenlar
