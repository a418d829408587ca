// Write-all sends exactly the sections that differ, in the keyboard's order, each step
// acknowledged, with every protocol pause, and ends with the closing lighting command checked by
// reading the lighting back; these tests pin the reports and pauses line by line.

#include "LinkFixture.h"

#include "model/KeyboardStateFields.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <set>

using namespace quenlar;
using namespace quenlar::test;

namespace {

// The 64-byte output reports that carry a section, the last one padded with zeros.
std::vector<std::string> dataBlocks(std::span<const uint8_t> section, int blocks) {
    std::vector<std::string> lines;
    for (int i = 0; i < blocks; ++i) {
        DataReport report{};
        for (int j = 0; j < 64 && 64 * i + j < static_cast<int>(section.size()); ++j)
            report[1 + j] = section[64 * i + j];
        lines.push_back(traceLine("> output ", report));
    }
    return lines;
}

class WriteAll : public LinkFixture {
protected:
    void SetUp() override {
        openLink();
        images = readKeyboard();
        clearTrace();
        keyboard.clearReceived();
    }

    // The closing lighting command and the lighting query that checks it: 10 ms after each send,
    // none after the answer.
    static std::vector<std::string> closingLines(const KeyboardState &s) {
        const CommandReport answer =
            makeCommandReport(Command::GetLighting, {0, s.lightEffect, static_cast<uint8_t>(10 - s.lightSpeed),
                                                     s.lightBrightness, s.lightColour, s.lightDirection});
        return {featureOut(setLightingReport(s, LightingPhase::Close)), sleepLine(10),
                featureOut(makeCommandReport(Command::GetLighting)), sleepLine(10), traceLine("< feature ", answer)};
    }
    // The opening lighting command: its own 10 ms pause, then 10 ms more before the wait for its
    // acknowledgement.
    static std::vector<std::string> openingLines(const KeyboardState &s) {
        return {featureOut(setLightingReport(s, LightingPhase::Open)), sleepLine(10), sleepLine(10)};
    }
    static std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    KeyboardImages images;
};

TEST_F(WriteAll, NothingChangedSendsNothingAndCommitsNothing) {
    images.synced.spareByte = 1; // not a section: never compared
    const KeyboardState before = images.synced;
    auto outcome = link.writeAll(images);
    EXPECT_TRUE(outcome.result.ok());
    EXPECT_FALSE(outcome.sentAnything);
    EXPECT_TRUE(traceLines().empty());
    EXPECT_EQ(images.synced, before);
}

TEST_F(WriteAll, OnlyBrightnessSendsTheClosingLightingCommandAlone) {
    images.working.lightBrightness = 10;
    auto outcome = link.writeAll(images);
    ASSERT_TRUE(outcome.result.ok()) << outcome.result.message();
    EXPECT_EQ(traceLines(), closingLines(images.working));
    EXPECT_EQ(images.synced, images.working);
    EXPECT_EQ(keyboard.memory().lightBrightness, 10);
}

TEST_F(WriteAll, OnlyMacroSlotSevenOpensWritesAndCloses) {
    images.working.macroSlot(7)[0] = 0x42;
    images.working.macroSlot(7)[191] = 0x43;
    auto outcome = link.writeAll(images);
    ASSERT_TRUE(outcome.result.ok()) << outcome.result.message();
    const auto blocks = dataBlocks(images.working.macroSlot(7), 3);
    EXPECT_EQ(traceLines(), plus(plus(openingLines(images.working),
                                      {
                                          featureOut(writeMacroSlotReport(7)),
                                          sleepLine(1),
                                          blocks[0],
                                          sleepLine(0),
                                          blocks[1],
                                          sleepLine(0),
                                          blocks[2],
                                      }),
                                 closingLines(images.working)));
    EXPECT_EQ(images.synced, images.working);
    const auto memory = keyboard.memory();
    EXPECT_TRUE(std::equal(memory.macroSlots.begin() + 7 * 192, memory.macroSlots.begin() + 8 * 192,
                           images.working.macroSlot(7).begin()));
}

TEST_F(WriteAll, OnePresetColourSendsAllSevenBeforeOneWait) {
    images.working.presetColour(4)[1] = 0x77;
    auto outcome = link.writeAll(images);
    ASSERT_TRUE(outcome.result.ok());
    std::vector<std::string> expected = openingLines(images.working);
    for (int n = 0; n < 7; ++n) {
        expected.push_back(featureOut(setPresetColourReport(images.working, n)));
        expected.push_back(sleepLine(20));
    }
    EXPECT_EQ(traceLines(), plus(expected, closingLines(images.working)));
}

TEST_F(WriteAll, StepsWaitWhereTheKeyboardMustAcknowledge) {
    // A keyboard that stops completing writes shows where each wait stands: the sequence stops at
    // the first unacknowledged step, after all seven colours and before the game-mode command.
    images.working.presetColour(0)[0] ^= 1;
    images.working.gameMode ^= 1;
    const KeyboardImages before = images;
    VirtualKeyboardFaults faults;
    faults.writeStepsBeforeDrop = 1; // phase 1 only
    keyboard.setFaults(faults);
    auto outcome = link.writeAll(images);
    EXPECT_EQ(outcome.result.failure, LinkFailure::NoAcknowledgement);
    EXPECT_EQ(outcome.result.step, "SetPresetColour");
    const auto lines = traceLines();
    ASSERT_EQ(lines.size(), 3u + 14u);
    EXPECT_EQ(lines.back(), sleepLine(20));
    EXPECT_EQ(lines[lines.size() - 2], featureOut(setPresetColourReport(images.working, 6)));
    // Nothing committed, the working image kept.
    EXPECT_EQ(images.synced, before.synced);
    EXPECT_EQ(images.working, before.working);
}

TEST_F(WriteAll, AKeyboardThatTakesNothingFailsAndNothingIsCommitted) {
    // Nothing is waited for after the closing command; the lighting read back shows that the
    // keyboard did not take it.
    images.working.lightBrightness = 10;
    const auto memoryBefore = keyboard.memory();
    const KeyboardImages before = images;
    VirtualKeyboardFaults faults;
    faults.dropAcknowledgements = true;
    keyboard.setFaults(faults);
    auto outcome = link.writeAll(images);
    EXPECT_EQ(outcome.result.failure, LinkFailure::NotTaken);
    EXPECT_EQ(outcome.result.step, "SetLighting 2");
    EXPECT_NE(outcome.result.message().english().find("reads back other lighting settings"), std::string::npos);
    EXPECT_EQ(images.synced, before.synced);
    EXPECT_EQ(images.working, before.working);
    EXPECT_EQ(keyboard.memory(), memoryBefore);

    // With more than the lighting to write, the first acknowledged step finds it out.
    images.working.macroSlot(3)[0] ^= 1;
    outcome = link.writeAll(images);
    EXPECT_EQ(outcome.result.failure, LinkFailure::NoAcknowledgement);
    EXPECT_EQ(outcome.result.step, "SetLighting 1");
    EXPECT_NE(outcome.result.message().english().find("did not acknowledge SetLighting 1"), std::string::npos);
    EXPECT_EQ(images.synced, before.synced);
    EXPECT_EQ(keyboard.memory(), memoryBefore);
}

TEST_F(WriteAll, LateAcknowledgementsAreStillSeen) {
    VirtualKeyboardFaults faults;
    faults.acknowledgementDelay = std::chrono::milliseconds(50);
    keyboard.setFaults(faults);
    images.working.macroSlot(0)[0] = 1;
    images.working.customLayer(0)[0] = 1;
    auto outcome = link.writeAll(images);
    EXPECT_TRUE(outcome.result.ok()) << outcome.result.message();
    EXPECT_EQ(images.synced, images.working);
}

TEST_F(WriteAll, WithoutAKeyboardNothingIsSentOrCommitted) {
    link.closeLink();
    clearTrace();
    images.working.lightBrightness = 3;
    const KeyboardImages before = images;
    auto outcome = link.writeAll(images);
    EXPECT_EQ(outcome.result.failure, LinkFailure::NoKeyboard);
    EXPECT_FALSE(outcome.sentAnything);
    EXPECT_TRUE(traceLines().empty());
    EXPECT_EQ(images.synced, before.synced);
    EXPECT_EQ(images.working.lightBrightness, 3);
}

TEST_F(WriteAll, UnpluggedMidSequenceEndsCleanly) {
    std::atomic<int> unplugNotices{0};
    keyboard.setPlugListener([&](bool plugged) { unplugNotices += plugged ? 0 : 1; });
    VirtualKeyboardFaults faults;
    faults.commandsBeforeUnplug = 2; // phase 1 and layer 0 go through
    keyboard.setFaults(faults);
    for (int n = 0; n < kCustomLayerCount; ++n)
        images.working.customLayer(n)[3] = 0xFF;
    const KeyboardImages before = images;
    auto outcome = link.writeAll(images);
    EXPECT_EQ(outcome.result.failure, LinkFailure::Disconnected);
    EXPECT_EQ(outcome.result.step, "WriteCustomLayer 1");
    EXPECT_EQ(unplugNotices, 1);
    EXPECT_EQ(images.synced, before.synced);
    EXPECT_EQ(images.working, before.working);
    // The link closes cleanly, and the listener has stopped.
    link.handleRemoval();
    EXPECT_FALSE(link.listenerRunning());
    EXPECT_FALSE(link.configOpen());
}

TEST_F(WriteAll, WinLockOnChangesOnlyTheMask) {
    ASSERT_TRUE(images.synced.enableBit(kWinKeyEnableBit));
    images.working.winLock = 1;
    auto outcome = link.writeAll(images);
    ASSERT_TRUE(outcome.result.ok());
    std::vector<std::string> expected = openingLines(images.working);
    expected.push_back(featureOut(writeKeyEnableMaskReport()));
    expected.push_back(sleepLine(10));
    expected.push_back(dataBlocks(images.working.keyEnableMask, 1)[0]);
    EXPECT_EQ(traceLines(), plus(expected, closingLines(images.working)));
    EXPECT_FALSE(images.working.enableBit(kWinKeyEnableBit));
    EXPECT_EQ(keyboard.memory().keyEnableMask[0] & 2, 0);
}

TEST_F(WriteAll, SectionsGoInTheKeyboardsOrderWithTheirPacing) {
    images.working.gameMode = 1;
    images.working.reportRate = 1;
    images.working.responseTime = 5;
    images.working.keyMatrix[511] = 9;
    images.working.macroSlot(31)[5] = 1;
    images.working.macroSlot(2)[5] = 1;
    images.working.customLayer(4)[0] = 1;
    images.working.customLayer(1)[0] = 1;
    auto outcome = link.writeAll(images);
    ASSERT_TRUE(outcome.result.ok()) << outcome.result.message();
    const auto lines = traceLines();
    std::vector<std::string> commands;
    for (const auto &line : lines)
        if (line.rfind("> feature", 0) == 0)
            commands.push_back(line.substr(13, 8));
    EXPECT_EQ(commands,
              (std::vector<std::string>{"08 01 03", "09 01 00", "01 01 00", "04 05 00", "0D 00 00", "11 00 02",
                                        "11 00 1F", "12 00 01", "12 00 04", "08 02 03", "88 00 00"}));
    // The key matrix: 50 ms after the command, 8 blocks back to back, 60 ms after the last.
    auto it = std::find(lines.begin(), lines.end(), featureOut(writeKeyMatrixReport()));
    ASSERT_NE(it, lines.end());
    EXPECT_EQ(*(it + 1), sleepLine(50));
    for (int i = 2; i < 10; ++i)
        EXPECT_EQ((it + i)->substr(0, 8), "> output");
    EXPECT_EQ(*(it + 10), sleepLine(60));
    // A custom layer: 5 ms after the command and after every block.
    it = std::find(lines.begin(), lines.end(), featureOut(writeCustomLayerReport(4)));
    ASSERT_NE(it, lines.end());
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(*(it + 1 + 2 * i), sleepLine(5));
        EXPECT_EQ((it + 2 + 2 * i)->substr(0, 8), "> output");
    }
    EXPECT_EQ(*(it + 17), sleepLine(5));
    EXPECT_EQ(keyboard.memory().gameMode, 1);
    EXPECT_EQ(keyboard.memory().responseTime, 5);
}

TEST_F(WriteAll, KeyMatrixBlocksCarryAll512BytesInOrder) {
    for (int i = 0; i < 512; ++i)
        images.working.keyMatrix[i] = static_cast<uint8_t>(i * 7 + 1);
    ASSERT_TRUE(link.writeAll(images).result.ok());
    std::vector<std::vector<uint8_t>> outputs;
    for (const auto &report : keyboard.received())
        if (report.kind == ReceivedReport::Kind::Output)
            outputs.push_back(report.bytes);
    ASSERT_EQ(outputs.size(), 8u);
    for (int b = 0; b < 8; ++b) {
        ASSERT_EQ(outputs[b].size(), 65u);
        EXPECT_EQ(outputs[b][0], 0);
        EXPECT_TRUE(std::equal(outputs[b].begin() + 1, outputs[b].end(), images.working.keyMatrix.begin() + 64 * b));
    }
    EXPECT_EQ(keyboard.memory().keyMatrix, images.working.keyMatrix);
}

TEST_F(WriteAll, EnableMaskBlockIsTheMaskThenZeros) {
    images.working.keyEnableMask.fill(0xA5);
    images.working.winLock = 0;
    ASSERT_TRUE(link.writeAll(images).result.ok());
    std::vector<uint8_t> output;
    for (const auto &report : keyboard.received())
        if (report.kind == ReceivedReport::Kind::Output)
            output = report.bytes;
    ASSERT_EQ(output.size(), 65u);
    EXPECT_EQ(output[1], 0xA7); // bit 1 set: the Windows key is free
    for (int i = 2; i <= 18; ++i)
        EXPECT_EQ(output[i], 0xA5);
    for (int i = 19; i <= 64; ++i)
        EXPECT_EQ(output[i], 0);
}

// One change at a time: each row changes one field of the image (one setting of a section, or one
// lighting field) on a keyboard that holds the image, and write-all must send exactly the reports
// that carry that field, with their contents, and nothing else. Every field of the image has a
// row (checked below against the image's field table), so a field the comparison forgets, or one
// sent that did not change, fails here by name.
struct OneChange {
    std::string name;       // the row's name, as the test is named
    std::string_view field; // the field of the image it changes
    std::function<void(KeyboardState &)> change;
    // The reports that carry the change, between the opening and the closing lighting commands,
    // from the image as it was sent; none for a lighting field (only the closing command carries
    // it). Empty function: the field is never sent.
    std::function<std::vector<std::string>(const KeyboardState &)> sectionReports;
    bool lighting = false;
};

void PrintTo(const OneChange &row, std::ostream *out) {
    *out << row.name;
}

std::vector<std::string> blockWrite(const CommandReport &command, std::span<const uint8_t> section, int blocks) {
    std::vector<std::string> lines{featureOut(command)};
    for (const auto &block : dataBlocks(section, blocks))
        lines.push_back(block);
    return lines;
}

std::vector<OneChange> oneChangeRows() {
    std::vector<OneChange> rows;
    auto lightingRow = [&](std::string name, std::string_view field, std::function<void(KeyboardState &)> change) {
        rows.push_back({std::move(name), field, std::move(change), nullptr, true});
    };
    lightingRow("LightEffect", "lightEffect", [](KeyboardState &s) { s.lightEffect = s.lightEffect == 5 ? 6 : 5; });
    lightingRow("LightSpeed", "lightSpeed", [](KeyboardState &s) { s.lightSpeed = s.lightSpeed == 2 ? 3 : 2; });
    lightingRow("LightBrightness", "lightBrightness",
                [](KeyboardState &s) { s.lightBrightness = s.lightBrightness == 17 ? 18 : 17; });
    lightingRow("LightColour", "lightColour", [](KeyboardState &s) { s.lightColour = s.lightColour == 4 ? 5 : 4; });
    lightingRow("LightDirection", "lightDirection",
                [](KeyboardState &s) { s.lightDirection = s.lightDirection == 3 ? 4 : 3; });

    auto sectionRow = [&](std::string name, std::string_view field, std::function<void(KeyboardState &)> change,
                          std::function<std::vector<std::string>(const KeyboardState &)> reports) {
        rows.push_back({std::move(name), field, std::move(change), std::move(reports), false});
    };
    sectionRow(
        "PresetColours", "presetColours", [](KeyboardState &s) { s.presetColour(3)[2] ^= 0x5A; },
        [](const KeyboardState &s) {
            std::vector<std::string> lines;
            for (int n = 0; n < kPresetColourCount; ++n)
                lines.push_back(featureOut(setPresetColourReport(s, n)));
            return lines;
        });
    sectionRow(
        "GameMode", "gameMode", [](KeyboardState &s) { s.gameMode ^= 1; },
        [](const KeyboardState &s) { return std::vector{featureOut(setGameModeReport(s.gameMode))}; });
    sectionRow(
        "ReportRate", "reportRate", [](KeyboardState &s) { s.reportRate = s.reportRate == 1 ? 2 : 1; },
        [](const KeyboardState &s) { return std::vector{featureOut(setReportRateReport(s))}; });
    sectionRow(
        "ResponseTime", "responseTime", [](KeyboardState &s) { s.responseTime = s.responseTime == 7 ? 8 : 7; },
        [](const KeyboardState &s) { return std::vector{featureOut(setResponseTimeReport(s))}; });
    sectionRow(
        "KeyMatrix", "keyMatrix", [](KeyboardState &s) { s.keyMatrix[4 * 60 + 2] ^= 0x21; },
        [](const KeyboardState &s) { return blockWrite(writeKeyMatrixReport(), s.keyMatrix, 8); });
    sectionRow(
        "KeyEnableMask", "keyEnableMask", [](KeyboardState &s) { s.keyEnableMask[5] ^= 0x0F; },
        [](const KeyboardState &s) { return blockWrite(writeKeyEnableMaskReport(), s.keyEnableMask, 1); });
    // The Windows-key lock travels as bit 1 of the mask.
    sectionRow(
        "WinLock", "winLock", [](KeyboardState &s) { s.winLock ^= 1; },
        [](const KeyboardState &s) { return blockWrite(writeKeyEnableMaskReport(), s.keyEnableMask, 1); });
    for (int n = 0; n < kMacroSlotCount; ++n)
        sectionRow(
            "MacroSlot" + std::to_string(n), "macroSlots", [n](KeyboardState &s) { s.macroSlot(n)[n] ^= 0x99; },
            [n](const KeyboardState &s) { return blockWrite(writeMacroSlotReport(n), s.macroSlot(n), 3); });
    for (int n = 0; n < kCustomLayerCount; ++n)
        sectionRow(
            "CustomLayer" + std::to_string(n), "customLayers",
            [n](KeyboardState &s) { s.customLayer(n)[4 * n + 1] ^= 0x66; },
            [n](const KeyboardState &s) { return blockWrite(writeCustomLayerReport(n), s.customLayer(n), 8); });

    // Kept by the computer alone: never compared, never sent.
    auto unsentRow = [&](std::string name, std::string_view field, std::function<void(KeyboardState &)> change) {
        rows.push_back({std::move(name), field, std::move(change), nullptr, false});
    };
    unsentRow("HeaderReserved", "headerReserved", [](KeyboardState &s) { s.headerReserved[3] ^= 1; });
    unsentRow("ReservedArea", "reservedArea", [](KeyboardState &s) { s.reservedArea[400] ^= 1; });
    unsentRow("SpareByte", "spareByte", [](KeyboardState &s) { s.spareByte ^= 1; });
    return rows;
}

class WriteAllOneChange : public WriteAll, public ::testing::WithParamInterface<OneChange> {
protected:
    // The reports the computer sent, without the pauses and the answers.
    std::vector<std::string> sentReports() {
        std::vector<std::string> sent;
        for (const auto &line : traceLines())
            if (line.rfind("> ", 0) == 0)
                sent.push_back(line);
        return sent;
    }
};

TEST_P(WriteAllOneChange, SendsThatFieldAndNothingElse) {
    const OneChange &row = GetParam();
    const KeyboardState before = images.working;
    row.change(images.working);
    ASSERT_NE(images.working, before) << "the row changes nothing";
    const bool sent = row.lighting || row.sectionReports;

    auto outcome = link.writeAll(images);
    ASSERT_TRUE(outcome.result.ok()) << outcome.result.message();
    EXPECT_EQ(outcome.sentAnything, sent) << row.field;

    const KeyboardState &s = images.working; // as sent, the Windows-key bit applied
    std::vector<std::string> expected;
    if (row.sectionReports) {
        expected.push_back(featureOut(setLightingReport(s, LightingPhase::Open)));
        for (const auto &line : row.sectionReports(s))
            expected.push_back(line);
    }
    if (sent) {
        expected.push_back(featureOut(setLightingReport(s, LightingPhase::Close)));
        expected.push_back(featureOut(makeCommandReport(Command::GetLighting)));
    }
    EXPECT_EQ(sentReports(), expected) << "changing only " << row.field;
    if (sent) {
        EXPECT_EQ(images.synced, images.working) << "committed after the write";
        expectKeyboardHolds(keyboard.memory(), images.working);
    } else {
        EXPECT_EQ(images.synced, before) << "nothing committed";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryField, WriteAllOneChange, ::testing::ValuesIn(oneChangeRows()),
                         [](const ::testing::TestParamInfo<OneChange> &info) { return info.param.name; });

TEST(WriteAllOneChangeRows, EveryFieldOfTheImageHasARow) {
    std::set<std::string_view> covered;
    for (const auto &row : oneChangeRows())
        covered.insert(row.field);
    for (const KeyboardStateField &field : keyboardStateFields())
        EXPECT_TRUE(covered.count(field.name)) << field.name << " has no row in the one-change table";
}

} // namespace

// A keyboard that stops acknowledging, and a user who will not wait: the window's cancel ends the
// wait for the acknowledgement at once, with the outcome of a wait that ran out (nothing
// committed, the working image kept). Without the cancel the wait would outlast the deadline.
class WriteAllCancelled : public LinkFixture {
protected:
    WriteAllCancelled()
        : LinkFixture({std::chrono::seconds(60), std::chrono::milliseconds(1000), std::chrono::milliseconds(20)}) {}
};

TEST_F(WriteAllCancelled, ACancelEndsTheWaitForAnAcknowledgementAndCommitsNothing) {
    openLink();
    KeyboardImages images = readKeyboard();
    images.working.macroSlot(3)[0] ^= 1;
    const KeyboardImages before = images;
    VirtualKeyboardFaults faults;
    faults.dropAcknowledgements = true;
    keyboard.setFaults(faults);
    const std::size_t reportsBefore = keyboard.received().size();

    WaitControl control;
    auto write = std::async(std::launch::async, [&] { return link.writeAll(images, &control); });
    // The first acknowledged step has gone out: the write now waits for its acknowledgement.
    ASSERT_EQ(quenlar::testing::pollUntil([&] { return keyboard.received().size() > reportsBefore; },
                                          std::chrono::seconds(10), "the write's first step"),
              "");
    control.cancel();
    ASSERT_EQ(write.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the cancel did not end the wait";
    const WriteAllOutcome outcome = write.get();
    EXPECT_EQ(outcome.result.failure, LinkFailure::AcknowledgementCancelled);
    EXPECT_EQ(outcome.result.message().english(),
              "The wait for the keyboard to acknowledge " + outcome.result.step +
                  " was cancelled. The changes may not all have been written to the keyboard.");
    EXPECT_EQ(images.synced, before.synced);
    EXPECT_EQ(images.working, before.working);
}
