// What the lighting panel offers for every byte a keyboard may report as lightEffect, from the
// effect table, checked against the panel's rules written out here by code: a speed for codes 0
// and 2 to 49; custom layers for 51 to 55; direction buttons by effect.
#include "model/LightingEffects.h"

#include <gtest/gtest.h>

using namespace quenlar;

namespace {
constexpr uint8_t kLeft = 1, kRight = 2, kUp = 3, kDown = 4;
}

TEST(LightingEffects, SpeedAndCustomLayerForEveryCode) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const auto c = static_cast<uint8_t>(code);
        EXPECT_EQ(effectHasSpeed(c), code != 1 && code < 50);
        EXPECT_EQ(isCustomEffect(c), code >= 51);
        const std::optional<int> layer = effectCustomLayer(c);
        if (code >= 51 && code <= 55)
            EXPECT_EQ(layer, code - 51);
        else
            EXPECT_FALSE(layer.has_value());
    }
}

TEST(LightingEffects, DirectionButtonsGiveTheEffectsDirections) {
    struct Case {
        uint8_t code;
        std::array<uint8_t, 4> buttons; // what buttons 1 to 4 set
    };
    const Case cases[] = {
        {13, {kRight, kLeft, kRight, kLeft}}, // Radar
        {15, {kRight, kLeft, kRight, kLeft}}, // Running mold
        {16, {kUp, kDown, kUp, kDown}},       // Shade mold
        {3, {kUp, kDown, kRight, kLeft}},     // Wave
        {1, {kUp, kDown, kRight, kLeft}},     // Static: no buttons drawn, the regions still react
        {51, {kUp, kDown, kRight, kLeft}},    // a custom effect
        {0, {kUp, kDown, kRight, kLeft}},     // codes outside the list
        {200, {kUp, kDown, kRight, kLeft}},
    };
    for (const Case &c : cases)
        for (int button = 0; button < 4; ++button) {
            SCOPED_TRACE(testing::Message() << "effect " << int(c.code) << ", button " << button + 1);
            EXPECT_EQ(static_cast<uint8_t>(directionForButton(c.code, button)), c.buttons[button]);
        }
    // Only Wave, Radar, Running mold and Shade mold show buttons.
    for (const LightingEffect &effect : lightingEffects()) {
        const int expected = effect.code == 3                                                ? 4
                             : (effect.code == 13 || effect.code == 15 || effect.code == 16) ? 2
                                                                                             : 0;
        EXPECT_EQ(effect.directionCount(), expected) << effect.englishName;
    }
}

TEST(LightingEffects, ColourRules) {
    // The built-in effects keep lightColour within 1..8; custom effects (from 51) keep any value.
    const struct {
        uint8_t code, colour, kept;
    } repaired[] = {{1, 0, 1}, {3, 9, 8}, {16, 255, 8}, {2, 5, 5}, {50, 0, 1}, {51, 0, 0}, {55, 9, 9}, {200, 0, 0}};
    for (const auto &r : repaired)
        EXPECT_EQ(colourForEffect(r.code, r.colour), r.kept) << int(r.code) << " " << int(r.colour);
    // Choosing Static turns 8 into 1, Wave always gives 8, the others leave the colour alone.
    for (const LightingEffect &effect : lightingEffects())
        for (uint8_t colour : {uint8_t(1), uint8_t(5), uint8_t(8)}) {
            SCOPED_TRACE(testing::Message() << effect.englishName << ", colour " << int(colour));
            const uint8_t expected = effect.code == 1 ? (colour == 8 ? 1 : colour) : effect.code == 3 ? 8 : colour;
            EXPECT_EQ(colourAfterChoosing(effect, colour), expected);
        }
}
