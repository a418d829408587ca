#pragma once
// The keyboard's settings in one line of the interface language, for messages that say what the
// keyboard holds ("effect Wave, speed 5, brightness 50, ..."). Every value is shown exactly as the
// image holds it, also one the program's controls never produce: a keyboard may report any byte.

#include "model/KeyboardState.h"
#include "model/Language.h"

#include <cstdint>
#include <string>

namespace quenlar {

// The effect's name from the effect table, or "unknown (code N)" / "未知（代码 N）".
std::string effectDisplayName(uint8_t code, Language language);
// none (0), left, right, up, down (无, 左, 右, 上, 下), or "unknown (code N)" / "未知（代码 N）".
std::string directionDisplayName(uint8_t direction, Language language);
// "effect Wave, speed 5, brightness 50, colour 8, direction right, report rate step 3, response
// time 2 ms"; in Chinese "灯效 波浪，速度 5，亮度 50，颜色 8，方向 右，回报率档位 3，响应时间 2 毫秒".
// The response time is shown as 2 x its step in milliseconds.
std::string lightingSummary(const KeyboardState &state, Language language);

} // namespace quenlar
