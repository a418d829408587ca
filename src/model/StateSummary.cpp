#include "model/StateSummary.h"

#include "model/LightingEffects.h"

namespace quenlar {

namespace {

std::string unknownCode(uint8_t code, Language language) {
    const std::string number = std::to_string(code);
    return language == Language::Chinese ? "未知（代码 " + number + "）" : "unknown (code " + number + ")";
}

} // namespace

std::string effectDisplayName(uint8_t code, Language language) {
    const LightingEffect *effect = findLightingEffect(code);
    if (!effect)
        return unknownCode(code, language);
    return std::string(language == Language::Chinese ? effect->chineseName : effect->englishName);
}

std::string directionDisplayName(uint8_t direction, Language language) {
    const bool zh = language == Language::Chinese;
    if (direction == 0)
        return zh ? "无" : "none"; // effects without directions
    switch (static_cast<LightDirection>(direction)) {
    case LightDirection::Left:
        return zh ? "左" : "left";
    case LightDirection::Right:
        return zh ? "右" : "right";
    case LightDirection::Up:
        return zh ? "上" : "up";
    case LightDirection::Down:
        return zh ? "下" : "down";
    }
    return unknownCode(direction, language);
}

std::string lightingSummary(const KeyboardState &s, Language language) {
    auto n = [](uint8_t value) { return std::to_string(value); };
    const std::string responseMs = std::to_string(2 * static_cast<int>(s.responseTime));
    if (language == Language::Chinese)
        return "灯效 " + effectDisplayName(s.lightEffect, language) + "，速度 " + n(s.lightSpeed) + "，亮度 " +
               n(s.lightBrightness) + "，颜色 " + n(s.lightColour) + "，方向 " +
               directionDisplayName(s.lightDirection, language) + "，回报率档位 " + n(s.reportRate) + "，响应时间 " +
               responseMs + " 毫秒";
    return "effect " + effectDisplayName(s.lightEffect, language) + ", speed " + n(s.lightSpeed) + ", brightness " +
           n(s.lightBrightness) + ", colour " + n(s.lightColour) + ", direction " +
           directionDisplayName(s.lightDirection, language) + ", report rate step " + n(s.reportRate) +
           ", response time " + responseMs + " ms";
}

} // namespace quenlar
