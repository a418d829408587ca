/*
 * Turns the image's raw bytes into readable Texts. An effect code goes through the lighting-effect
 * table and a direction byte through LightDirection. lightingSummary strings these together with
 * the plain numbers into one line. Any byte without a name becomes "unknown (code N)".
 */
#include "model/StateSummary.h"

#include "model/LightingEffects.h"

namespace quenlar {

namespace {

Text unknownCode(uint8_t code) {
    return QUENLAR_TEXT("StateSummary", "unknown (code %1)").arg(std::to_string(code));
}

} // namespace

Text effectDisplayName(uint8_t code) {
    const LightingEffect *effect = findLightingEffect(code);
    if (!effect)
        return unknownCode(code);
    return effect->name();
}

Text directionDisplayName(uint8_t direction) {
    if (direction == 0)
        return QUENLAR_TEXT("StateSummary", "none"); // effects without directions
    // A byte other than 0 that matches none of the four cases falls out of the switch to the
    // unknown text below.
    switch (static_cast<LightDirection>(direction)) {
    case LightDirection::Left:
        return QUENLAR_TEXT("StateSummary", "left");
    case LightDirection::Right:
        return QUENLAR_TEXT("StateSummary", "right");
    case LightDirection::Up:
        return QUENLAR_TEXT("StateSummary", "up");
    case LightDirection::Down:
        return QUENLAR_TEXT("StateSummary", "down");
    }
    return unknownCode(direction);
}

Text lightingSummary(const KeyboardState &s) {
    auto n = [](uint8_t value) { return std::to_string(value); };
    // The response time byte is a step, shown doubled as milliseconds, so a step of 3 reads "6
    // ms".
    return QUENLAR_TEXT("StateSummary", "effect %1, speed %2, brightness %3, colour %4, direction %5, report rate "
                                        "step %6, response time %7 ms")
        .arg(effectDisplayName(s.lightEffect))
        .arg(n(s.lightSpeed))
        .arg(n(s.lightBrightness))
        .arg(n(s.lightColour))
        .arg(directionDisplayName(s.lightDirection))
        .arg(n(s.reportRate))
        .arg(std::to_string(2 * static_cast<int>(s.responseTime)));
}

} // namespace quenlar
