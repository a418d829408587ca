// What write-all makes of the lighting the keyboard reads back after the closing lighting command,
// field by field: taken as sent, the keyboard's own value (in both images), not taken (the change
// stays in the working image), and a keyboard that shows none of the change (a failure that says
// what the keyboard holds, nothing committed).

#include "LinkFixture.h"

#include "device/Sequences.h"
#include "support/CatalogueText.h"

using namespace quenlar;
using namespace quenlar::test;

namespace {

struct Lighting {
    uint8_t effect, speed, brightness, colour, direction;
    friend bool operator==(const Lighting &, const Lighting &) = default;
};

void PrintTo(const Lighting &l, std::ostream *out) {
    *out << "{effect " << int(l.effect) << ", speed " << int(l.speed) << ", brightness " << int(l.brightness)
         << ", colour " << int(l.colour) << ", direction " << int(l.direction) << "}";
}

Lighting lightingOf(const KeyboardState &s) {
    return {s.lightEffect, s.lightSpeed, s.lightBrightness, s.lightColour, s.lightDirection};
}

void setLighting(KeyboardState &s, const Lighting &l) {
    s.lightEffect = l.effect;
    s.lightSpeed = l.speed;
    s.lightBrightness = l.brightness;
    s.lightColour = l.colour;
    s.lightDirection = l.direction;
}

// A configuration interface whose keyboard answers the lighting query with `held` (the speed
// as the keyboard puts it on the wire, 10 - speed) and takes every other report without a word.
class LightingAnswerHandle final : public HidHandle {
public:
    explicit LightingAnswerHandle(Lighting held) : held_(held) {}
    int sendFeatureReport(std::span<const uint8_t> r) override {
        sent.emplace_back(r.begin(), r.end());
        return static_cast<int>(r.size());
    }
    int getFeatureReport(std::span<uint8_t> buffer) override {
        const CommandReport answer =
            makeCommandReport(Command::GetLighting, {0, held_.effect, static_cast<uint8_t>(10 - held_.speed),
                                                     held_.brightness, held_.colour, held_.direction});
        std::copy(answer.begin(), answer.end(), buffer.begin());
        return static_cast<int>(answer.size());
    }
    int write(std::span<const uint8_t> r) override { return static_cast<int>(r.size()); }
    int read(std::span<uint8_t>, int) override { return 0; }

    std::vector<std::vector<uint8_t>> sent;

private:
    Lighting held_;
};

// What the keyboard held before the write: Wave, speed 5, brightness 50, colour 8, direction right.
constexpr Lighting kOld{3, 5, 50, 8, 2};
constexpr const char *kOldSummary =
    "effect Wave, speed 5, brightness 50, colour 8, direction right, report rate step 3, response time 2 ms";

struct Row {
    const char *name;
    Lighting sent;
    Lighting read; // what the keyboard answers to the lighting query
    // Outcome: the images after the write, or the failure's summary of what the keyboard holds.
    Lighting synced;
    Lighting working;
    const char *holds = nullptr; // the write fails, saying the keyboard holds this
};

void PrintTo(const Row &row, std::ostream *out) {
    *out << row.name;
}

const Row kRows[] = {
    {"EveryFieldTaken", {2, 5, 10, 8, 2}, {2, 5, 10, 8, 2}, {2, 5, 10, 8, 2}, {2, 5, 10, 8, 2}},
    // The keyboard put a changed field its own way: neither what it held nor what was sent.
    {"OwnValueOfAChangedField", {3, 5, 10, 8, 2}, {3, 5, 12, 8, 2}, {3, 5, 12, 8, 2}, {3, 5, 12, 8, 2}},
    // Breathing has no direction: the keyboard drops it while taking the effect.
    {"OwnValueOfAFieldNotChanged", {2, 5, 50, 8, 2}, {2, 5, 50, 8, 0}, {2, 5, 50, 8, 0}, {2, 5, 50, 8, 0}},
    // Wire speed 0, beyond what the slider gives: speed 10, carried as it is.
    {"OwnSpeedBeyondTheSlider", {3, 4, 50, 8, 2}, {3, 10, 50, 8, 2}, {3, 10, 50, 8, 2}, {3, 10, 50, 8, 2}},
    // The direction was not taken, the brightness was: only the direction is still to send.
    {"OneFieldNotTakenBesideOneTaken", {3, 5, 10, 8, 4}, {3, 5, 10, 8, 2}, {3, 5, 10, 8, 2}, {3, 5, 10, 8, 4}},
    // The colour came back as the keyboard's own, the direction not at all: the keyboard showed
    // something of the change, so the write stands.
    {"OneFieldNotTakenBesideAnOwnValue", {3, 5, 50, 3, 4}, {3, 5, 50, 0, 2}, {3, 5, 50, 0, 2}, {3, 5, 50, 0, 4}},
    {"NoneOfTheChangeTaken", {3, 5, 10, 8, 4}, kOld, kOld, kOld, kOldSummary},
    // A value of the keyboard's own in a field that was not changed does not make the change taken.
    {"NoneOfTheChangeTakenWithAnOwnValueElsewhere",
     {3, 5, 10, 8, 2},
     {3, 5, 50, 0, 2},
     kOld,
     kOld,
     "effect Wave, speed 5, brightness 50, colour 0, direction right, report rate step 3, response time 2 ms"},
};

// Nothing here is acknowledged: a write that waits fails at once instead of after seconds.
constexpr LinkTimeouts kNoWaits{std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                std::chrono::milliseconds(20)};

class LightingReadBack : public ::testing::TestWithParam<Row> {};

TEST_P(LightingReadBack, EachFieldIsTakenAsTheKeyboardHoldsIt) {
    const Row &row = GetParam();
    KeyboardImages images;
    images.working.reportRate = 3;
    images.working.responseTime = 1;
    images.working.macroSlot(4)[0] = 0x21; // the computer's own bytes, compared but unchanged
    setLighting(images.working, kOld);
    images.working.applyWinLockToMask(); // as the keyboard holds it: only the lighting differs
    images.commit();
    setLighting(images.working, row.sent);
    const KeyboardImages before = images;

    LightingAnswerHandle handle(row.read);
    CountingSleeper sleeper;
    std::stringstream traceText;
    ReportTrace trace(traceText);
    ConfigInterface config(handle, sleeper, trace, kNoWaits);
    WriteAck ack;
    const WriteAllOutcome outcome = writeAll(config, images, ack);

    EXPECT_TRUE(outcome.sentAnything);
    ASSERT_EQ(handle.sent.size(), 2u) << "the closing lighting command and the lighting query, nothing more";
    if (row.holds) {
        EXPECT_EQ(outcome.result.failure, LinkFailure::NotTaken);
        EXPECT_EQ(outcome.result.step, "SetLighting 2");
        const std::string message = outcome.result.message().english();
        EXPECT_NE(message.find(std::string("holds ") + row.holds + "."), std::string::npos) << message;
        EXPECT_EQ(images.synced, before.synced) << "nothing is committed";
        EXPECT_EQ(images.working, before.working) << "the changes stay to be sent again";
        return;
    }
    ASSERT_TRUE(outcome.result.ok()) << outcome.result.message();
    EXPECT_EQ(lightingOf(images.synced), row.synced);
    EXPECT_EQ(lightingOf(images.working), row.working);
    // Everything but the lighting is committed as it was sent.
    KeyboardState rest = images.synced;
    setLighting(rest, row.sent);
    EXPECT_EQ(rest, before.working);
    // A field the keyboard did not take leaves a note in the trace.
    const bool notTaken = row.working != row.synced;
    EXPECT_EQ(traceText.str().find("the keyboard still holds") != std::string::npos, notTaken) << traceText.str();
}

INSTANTIATE_TEST_SUITE_P(Fields, LightingReadBack, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

// The failure says in Chinese too what the keyboard holds.
TEST(LightingReadBackMessage, NamesWhatTheKeyboardHoldsInChinese) {
    KeyboardImages images;
    images.working.reportRate = 3;
    images.working.responseTime = 1;
    setLighting(images.working, kOld);
    images.working.applyWinLockToMask(); // as the keyboard holds it: only the lighting differs
    images.commit();
    images.working.lightBrightness = 20;
    LightingAnswerHandle handle(kOld);
    CountingSleeper sleeper;
    ReportTrace trace;
    ConfigInterface config(handle, sleeper, trace, kNoWaits);
    WriteAck ack;
    const LinkResult result = writeAll(config, images, ack).result;
    ASSERT_EQ(result.failure, LinkFailure::NotTaken);
    const auto message = quenlar::testing::chinese(result.message());
    if (!message)
        return; // no catalogue in this build
    EXPECT_NE(
        message->find("键盘现在的设置：灯效 波浪，速度 5，亮度 50，颜色 8，方向 右，回报率档位 3，响应时间 2 毫秒。"),
        std::string::npos)
        << *message;
}

} // namespace
