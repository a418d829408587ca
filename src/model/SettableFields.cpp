/*
 * Holds the table of settable fields and answers questions from it. accepts checks a value against
 * a field's bounds and, for the effect field, against the lighting-effect table. rangeText
 * describes the same bounds to a user, and findSettableField finds a field by name. The table is
 * constant, so the returned span and pointers stay valid for the whole run.
 */
#include "model/SettableFields.h"

#include "model/LightingEffects.h"

#include <array>

namespace quenlar {

namespace {
// Each entry gives the name used by `set`, the KeyboardState byte it writes, the inclusive bounds,
// and whether the value must also be an effect code.
constexpr std::array<SettableField, 9> kFields{{
    {"lightEffect", &KeyboardState::lightEffect, 0, 255, true}, // a byte; the effect table decides
    {"lightSpeed", &KeyboardState::lightSpeed, 0, kMaxLightSpeed, false},
    {"lightBrightness", &KeyboardState::lightBrightness, 0, kMaxLightBrightness, false},
    {"lightColour", &KeyboardState::lightColour, kFirstLightColour, kLastLightColour, false},
    {"lightDirection", &KeyboardState::lightDirection, 1, 4, false},
    {"gameMode", &KeyboardState::gameMode, 0, 1, false},
    {"winLock", &KeyboardState::winLock, 0, 1, false},
    {"responseTime", &KeyboardState::responseTime, 1, kMaxResponseTime, false},
    {"reportRate", &KeyboardState::reportRate, 0, kMaxReportRate, false},
}};
} // namespace

bool SettableField::accepts(int value) const {
    if (value < min || value > max)
        return false;
    // The 0 to 255 bounds of lightEffect only keep the cast to a byte exact; membership of the
    // effect table decides.
    return !effectCode || findLightingEffect(static_cast<uint8_t>(value)) != nullptr;
}

Text SettableField::rangeText() const {
    if (effectCode) {
        // The table's codes as runs: "1-6, 10-16, 51-55".
        std::string runs;
        const auto &effects = lightingEffects();
        for (std::size_t i = 0; i < effects.size(); ++i) {
            std::size_t last = i;
            // With codes 1, 2, 3, 10 the first pass stretches last to the 3 and writes "1-3". i
            // then jumps to it, so the loop's ++i starts the next run at 10.
            while (last + 1 < effects.size() && effects[last + 1].code == effects[last].code + 1)
                ++last;
            runs += (runs.empty() ? "" : ", ") + std::to_string(effects[i].code);
            if (last > i)
                runs += "-" + std::to_string(effects[last].code);
            i = last;
        }
        return QUENLAR_TEXT("SettableFields", "an effect code %1").arg(std::move(runs));
    }
    return QUENLAR_TEXT("SettableFields", "%1 to %2").arg(std::to_string(min)).arg(std::to_string(max));
}

std::span<const SettableField> settableFields() {
    return kFields;
}

const SettableField *findSettableField(std::string_view name) {
    for (const auto &field : kFields)
        if (field.name == name)
            return &field;
    return nullptr;
}

} // namespace quenlar
