#include "model/LightingEffects.h"

#include <algorithm>

namespace quenlar {

namespace {
using D = LightDirection;
using C = ColourOnChoice;
constexpr std::array<std::optional<D>, 4> kNone{};
// The direction buttons' places, left to right; Wave runs in all four.
constexpr std::array<std::optional<D>, 4> kFour{D::Up, D::Down, D::Right, D::Left};
constexpr std::array<std::optional<D>, 4> kSideways{D::Right, D::Left};
constexpr std::array<std::optional<D>, 4> kUpDown{D::Up, D::Down};

// Of the codes outside the list, those from here on have no speed.
constexpr uint8_t kFirstCodeWithoutSpeed = 50;

constexpr std::array<LightingEffect, kLightingEffectCount> kEffects{{
    {1, "Static", "全亮", false, kNone, C::LastBecomesFirst},
    {2, "Breathing", "呼吸", true, kNone},
    {3, "Wave", "波浪", true, kFour, C::AlwaysLast},
    {4, "Reactive", "随按渐灭", true, kNone},
    {5, "Sidewinder", "蛇形跑马", true, kNone},
    {6, "Ripple", "涟漪", true, kNone},
    {10, "Raindrop", "雨滴", true, kNone},
    {11, "Vortex", "环形跑马", true, kNone},
    {12, "Spotlight", "对冲", true, kNone},
    {13, "Radar", "雷达", true, kSideways},
    {14, "Running water run mode", "流水跑马", true, kNone},
    {15, "Running mold", "奔跑模式", true, kSideways},
    {16, "Shade mold", "渐变模式", true, kUpDown},
    {51, "DIY1", "DIY1", false, kNone},
    {52, "DIY2", "DIY2", false, kNone},
    {53, "DIY3", "DIY3", false, kNone},
    {54, "DIY4", "DIY4", false, kNone},
    {55, "DIY5", "DIY5", false, kNone},
}};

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
    return count > 0 ? *effect->directions[button % count] : *kFour[button % 4];
}

uint8_t colourForEffect(uint8_t code, uint8_t colour) {
    return isCustomEffect(code) ? colour : std::clamp(colour, kFirstLightColour, kLastLightColour);
}

uint8_t colourAfterChoosing(const LightingEffect &effect, uint8_t colour) {
    switch (effect.colourOnChoice) {
    case C::Keep:
        return colour;
    case C::LastBecomesFirst:
        return colour == kLastLightColour ? kFirstLightColour : colour;
    case C::AlwaysLast:
        return kLastLightColour;
    }
    return colour;
}

} // namespace quenlar
