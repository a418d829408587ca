// The one-line summary of the keyboard's settings that messages use: every value as the image holds
// it, names from the effect table, and codes nobody named shown as codes; in English, and in Chinese
// from the translation catalogue.

#include "model/StateSummary.h"
#include "translation/Catalogue.h"

#include <gtest/gtest.h>

using namespace quenlar;

namespace {

std::string chinese(const Text &text) {
    return Catalogue::of(Language::Chinese).text(text);
}

KeyboardState settings(uint8_t effect, uint8_t speed, uint8_t brightness, uint8_t colour, uint8_t direction,
                       uint8_t reportRate, uint8_t responseTime) {
    KeyboardState s;
    s.lightEffect = effect;
    s.lightSpeed = speed;
    s.lightBrightness = brightness;
    s.lightColour = colour;
    s.lightDirection = direction;
    s.reportRate = reportRate;
    s.responseTime = responseTime;
    return s;
}

TEST(StateSummary, SaysEverySettingAsHeldInBothLanguages) {
    struct Case {
        KeyboardState state;
        const char *english;
        const char *chinese;
    };
    const Case cases[] = {
        {settings(3, 5, 50, 8, 2, 3, 1),
         "effect Wave, speed 5, brightness 50, colour 8, direction right, report rate step 3, response time 2 ms",
         "灯效 波浪，速度 5，亮度 50，颜色 8，方向 右，回报率档位 3，响应时间 2 毫秒"},
        {settings(53, 0, 0, 1, 3, 0, 10),
         "effect DIY3, speed 0, brightness 0, colour 1, direction up, report rate step 0, response time 20 ms",
         "灯效 DIY3，速度 0，亮度 0，颜色 1，方向 上，回报率档位 0，响应时间 20 毫秒"},
        // What a keyboard may report beyond the program's controls is shown as it is, never clamped.
        {settings(252, 10, 215, 0, 9, 255, 255),
         "effect unknown (code 252), speed 10, brightness 215, colour 0, direction unknown (code 9), report rate "
         "step 255, response time 510 ms",
         "灯效 未知（代码 252），速度 10，亮度 215，颜色 0，方向 未知（代码 9），回报率档位 255，响应时间 510 毫秒"},
        // Effects without directions hold none.
        {settings(2, 5, 50, 8, 0, 3, 1),
         "effect Breathing, speed 5, brightness 50, colour 8, direction none, report rate step 3, response time 2 ms",
         "灯效 呼吸，速度 5，亮度 50，颜色 8，方向 无，回报率档位 3，响应时间 2 毫秒"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(lightingSummary(c.state).english(), c.english);
        EXPECT_EQ(chinese(lightingSummary(c.state)), c.chinese);
    }
}

TEST(StateSummary, NamesEveryEffectAndDirectionOfTheTables) {
    EXPECT_EQ(effectDisplayName(1).english(), "Static");
    EXPECT_EQ(chinese(effectDisplayName(16)), "渐变模式");
    EXPECT_EQ(effectDisplayName(0).english(), "unknown (code 0)");
    EXPECT_EQ(chinese(effectDisplayName(7)), "未知（代码 7）");
    const char *englishNames[] = {"left", "right", "up", "down"};
    const char *chineseNames[] = {"左", "右", "上", "下"};
    for (uint8_t d = 1; d <= 4; ++d) {
        EXPECT_EQ(directionDisplayName(d).english(), englishNames[d - 1]);
        EXPECT_EQ(chinese(directionDisplayName(d)), chineseNames[d - 1]);
    }
    EXPECT_EQ(directionDisplayName(5).english(), "unknown (code 5)");
    EXPECT_EQ(chinese(directionDisplayName(255)), "未知（代码 255）");
}

} // namespace
