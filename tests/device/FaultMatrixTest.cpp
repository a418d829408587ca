// Every fault the keyboard can show, at every step of write-all and read-all: the sequence ends
// cleanly and says why, nothing is committed, the working image is kept, and once the keyboard
// behaves again (plugged back in) the next apply brings it to exactly the working image. Two faults
// are no fault at all to the link, by design: a late acknowledgement of the closing lighting
// command (which nothing waits for, since keyboards need not send it) and a damaged answer (whose
// bytes are taken as they came, with a note in the trace, since keyboards differ in the bytes
// nobody uses).

#include "LinkFixture.h"
#include "support/CatalogueText.h"

#include <functional>
#include <string>
#include <vector>

using namespace quenlar;
using namespace quenlar::test;

namespace {

// Short enough for hundreds of cases, long enough that a healthy step on a busy machine (or under a
// sanitizer) is never taken for a fault.
constexpr LinkTimeouts kShortTimeouts{std::chrono::milliseconds(200), std::chrono::milliseconds(200),
                                      std::chrono::milliseconds(10)};

enum class Fault { Unplug, DropAcknowledgement, LateAcknowledgement, CutBlock, DamagedAnswer };

const char *faultName(Fault f) {
    switch (f) {
    case Fault::Unplug:
        return "unplug";
    case Fault::DropAcknowledgement:
        return "dropped acknowledgement";
    case Fault::LateAcknowledgement:
        return "late acknowledgement";
    case Fault::CutBlock:
        return "block read cut short";
    case Fault::DamagedAnswer:
        return "damaged answer";
    }
    return "";
}

VirtualKeyboardFaults faultAt(Fault f, int step) {
    VirtualKeyboardFaults faults;
    switch (f) {
    case Fault::Unplug:
        faults.commandsBeforeUnplug = step;
        break;
    case Fault::DropAcknowledgement:
        faults.writeStepsBeforeDrop = step;
        break;
    case Fault::LateAcknowledgement:
        // Four times the bound: late even when the link starts its wait long after the keyboard
        // took the step, as a loaded machine may make it.
        faults.acknowledgementDelay = 4 * kShortTimeouts.acknowledgement;
        faults.delayedAcknowledgementAt = step;
        break;
    case Fault::CutBlock:
        faults.blocksBeforeCut = 0;
        faults.cutBlockReadAt = step;
        break;
    case Fault::DamagedAnswer:
        faults.wrongAnswers = true;
        faults.wrongAnswerAt = step;
        break;
    }
    return faults;
}

int stepsOf(Fault f, const VirtualKeyboardCounters &c) {
    switch (f) {
    case Fault::Unplug:
        return c.commands;
    case Fault::DropAcknowledgement:
    case Fault::LateAcknowledgement:
        return c.writeSteps;
    case Fault::CutBlock:
        return c.blockReads;
    case Fault::DamagedAnswer:
        return c.queries;
    }
    return 0;
}

// One keyboard and link per case.
struct Bench {
    VirtualKeyboard keyboard;
    CountingSleeper sleeper;
    ReportTrace trace;
    HidLink link{keyboard, sleeper, trace, kShortTimeouts};

    void settle() { ASSERT_EQ(takeInAcknowledgements(link, keyboard), ""); }
    KeyboardImages read() {
        EXPECT_TRUE(link.open(nullptr));
        KeyboardImages images;
        auto outcome = link.readAll(KeyboardState{});
        EXPECT_TRUE(outcome.result.ok());
        images.working = outcome.state;
        images.commit();
        settle();
        return images;
    }
    // The keyboard behaves again; after a pulled cable it is plugged back in and the link follows.
    void recover() {
        keyboard.setFaults({});
        if (!keyboard.plugged()) {
            link.handleRemoval();
            keyboard.plug();
            KeyboardState scratch;
            DeviceInfo device;
            auto arrival = link.handleArrival(scratch, device, nullptr);
            EXPECT_TRUE(arrival.readResult.ok());
        }
        settle();
    }
};

TEST(FaultMatrix, WriteAllAtEveryStep) {
    VirtualKeyboardCounters clean;
    {
        Bench bench;
        KeyboardImages images = bench.read();
        images.working = everySectionChanged(images.working);
        bench.keyboard.setFaults({});
        ASSERT_TRUE(bench.link.writeAll(images).result.ok());
        clean = bench.keyboard.counters();
    }
    int cases = 0;
    for (Fault fault : {Fault::Unplug, Fault::DropAcknowledgement, Fault::LateAcknowledgement}) {
        for (int step = 0; step < stepsOf(fault, clean); ++step) {
            SCOPED_TRACE(std::string(faultName(fault)) + " at step " + std::to_string(step));
            Bench bench;
            KeyboardImages images = bench.read();
            images.working = everySectionChanged(images.working);
            const KeyboardImages before = images;
            bench.keyboard.setFaults(faultAt(fault, step));
            auto outcome = bench.link.writeAll(images);
            if (fault == Fault::LateAcknowledgement && step == clean.writeSteps - 1) {
                ASSERT_TRUE(outcome.result.ok()) << outcome.result.message();
                EXPECT_EQ(images.synced, images.working);
                expectKeyboardHolds(bench.keyboard.memory(), images.working);
                ++cases;
                continue;
            }
            ASSERT_FALSE(outcome.result.ok());
            EXPECT_FALSE(outcome.result.message().empty());
            EXPECT_EQ(images.synced, before.synced);
            EXPECT_EQ(images.working, before.working);

            bench.recover();
            auto retry = bench.link.writeAll(images);
            ASSERT_TRUE(retry.result.ok()) << retry.result.message();
            EXPECT_EQ(images.synced, images.working);
            expectKeyboardHolds(bench.keyboard.memory(), images.working);
            ++cases;
        }
    }
    EXPECT_GT(cases, 100);
    RecordProperty("writeAllFaultCases", cases);
}

TEST(FaultMatrix, ReadAllAtEveryStep) {
    VirtualKeyboardCounters clean;
    {
        Bench bench;
        ASSERT_TRUE(bench.link.open(nullptr));
        bench.keyboard.setFaults({});
        ASSERT_TRUE(bench.link.readAll(KeyboardState{}).result.ok());
        clean = bench.keyboard.counters();
    }
    int cases = 0;
    for (Fault fault : {Fault::Unplug, Fault::CutBlock, Fault::DamagedAnswer}) {
        for (int step = 0; step < stepsOf(fault, clean); ++step) {
            SCOPED_TRACE(std::string(faultName(fault)) + " at step " + std::to_string(step));
            Bench bench;
            ASSERT_TRUE(bench.link.open(nullptr));
            bench.keyboard.setFaults(faultAt(fault, step));
            KeyboardState start;
            start.lightBrightness = 0xEE;
            auto outcome = bench.link.readAll(start);
            if (fault == Fault::DamagedAnswer) {
                ASSERT_TRUE(outcome.result.ok()) << outcome.result.message();
            } else {
                ASSERT_FALSE(outcome.result.ok());
                EXPECT_FALSE(outcome.result.message().empty());
            }

            bench.recover();
            auto again = bench.link.readAll(KeyboardState{});
            ASSERT_TRUE(again.result.ok()) << again.result.message();
            expectKeyboardHolds(bench.keyboard.memory(), again.state);
            ++cases;
        }
    }
    EXPECT_GT(cases, 90);
    RecordProperty("readAllFaultCases", cases);
}

TEST(FaultMatrix, ALateBlockNeverShiftsTheSectionsAfterIt) {
    // The three blocks of macro slot 1 come after the block-read time-out: that read fails, and the
    // blocks are still queued when the next read starts. They are dropped before its first block
    // command instead of being taken for the key matrix.
    Bench bench;
    ASSERT_TRUE(bench.link.open(nullptr));
    VirtualKeyboardMemory memory = factoryMemory();
    for (std::size_t i = 0; i < memory.macroSlots.size(); ++i)
        memory.macroSlots[i] = static_cast<uint8_t>(i % 253 + 1);
    bench.keyboard.setMemory(memory);
    VirtualKeyboardFaults faults;
    faults.lateBlockReadAt = 3; // key matrix, enable mask, slot 0, slot 1
    faults.lateBlockDelay = 2 * kShortTimeouts.blockRead;
    bench.keyboard.setFaults(faults);
    auto outcome = bench.link.readAll(KeyboardState{});
    EXPECT_EQ(outcome.result.failure, LinkFailure::NoBlockData);
    EXPECT_EQ(outcome.result.step, "ReadMacroSlot 1");

    std::this_thread::sleep_for(2 * faults.lateBlockDelay); // the late blocks have certainly come
    bench.keyboard.setFaults({});
    auto again = bench.link.readAll(KeyboardState{});
    ASSERT_TRUE(again.result.ok()) << again.result.message();
    expectKeyboardHolds(bench.keyboard.memory(), again.state);
}

// The steps of write-all for an image in which every section changed (everySectionChanged), in
// order, each with the name a failure gives it and the write steps the keyboard counts for it
// (seven for the preset colours, one set command each). The closing lighting command is not
// waited for; a keyboard that does not complete it is found out by the lighting read back.
struct WriteStep {
    std::string name;
    int firstKeyboardStep;
    int keyboardSteps;
};

std::vector<WriteStep> writeSteps() {
    std::vector<WriteStep> steps;
    int next = 0;
    auto add = [&](std::string name, int count = 1) {
        steps.push_back({std::move(name), next, count});
        next += count;
    };
    add("SetLighting 1");
    add("SetPresetColour", kPresetColourCount);
    for (const char *name : {"SetGameMode", "SetReportRate", "SetResponseTime", "WriteKeyMatrix", "WriteKeyEnableMask"})
        add(name);
    for (int n = 0; n < kMacroSlotCount; ++n)
        add("WriteMacroSlot " + std::to_string(n));
    for (int n = 0; n < kCustomLayerCount; ++n)
        add("WriteCustomLayer " + std::to_string(n));
    add("SetLighting 2");
    return steps;
}

enum class AckFault { None, Late };
struct AckFaultCase {
    WriteStep step;
    AckFault fault;
};
void PrintTo(const AckFaultCase &c, std::ostream *out) {
    *out << (c.fault == AckFault::None ? "no acknowledgement of " : "late acknowledgement of ") << c.step.name;
}

std::vector<AckFaultCase> ackFaultCases() {
    std::vector<AckFaultCase> cases;
    for (AckFault fault : {AckFault::None, AckFault::Late})
        for (const WriteStep &step : writeSteps())
            cases.push_back({step, fault});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<AckFaultCase> &info) {
    std::string name = (info.param.fault == AckFault::None ? "NoAckAt" : "LateAckAt") + info.param.step.name;
    std::erase(name, ' ');
    return name;
}

TEST(FaultMatrixSteps, TheStepTableIsTheKeyboardsWriteSequence) {
    Bench bench;
    KeyboardImages images = bench.read();
    images.working = everySectionChanged(images.working);
    bench.keyboard.setFaults({});
    ASSERT_TRUE(bench.link.writeAll(images).result.ok());
    const WriteStep last = writeSteps().back(); // a copy: the table is a temporary
    EXPECT_EQ(last.firstKeyboardStep + last.keyboardSteps, bench.keyboard.counters().writeSteps);
}

class WriteStepFault : public ::testing::TestWithParam<AckFaultCase> {};

// The keyboard does not acknowledge one step of the write (it stops completing steps there), or
// acknowledges it only after the bound: write-all stops at that step, names it in its failure and
// its message (in both languages), and commits nothing.
TEST_P(WriteStepFault, TheFailureNamesTheStep) {
    const auto &[step, fault] = GetParam();
    Bench bench;
    KeyboardImages images = bench.read();
    images.working = everySectionChanged(images.working);
    const KeyboardImages before = images;
    VirtualKeyboardFaults faults;
    if (fault == AckFault::None) {
        faults.writeStepsBeforeDrop = step.firstKeyboardStep;
    } else {
        // One acknowledgement per step, so that the late one is the step's only one.
        faults.firmware = VirtualFirmware::OnePresetAck;
        faults.acknowledgementDelay = 4 * kShortTimeouts.acknowledgement; // late also on a loaded machine
        faults.delayedAcknowledgementAt = step.firstKeyboardStep + step.keyboardSteps - 1;
    }
    bench.keyboard.setFaults(faults);
    auto outcome = bench.link.writeAll(images);

    const bool closing = step.name == "SetLighting 2";
    if (closing && fault == AckFault::Late) {
        // Nothing waits for the closing command: a late acknowledgement of it is no fault.
        ASSERT_TRUE(outcome.result.ok()) << outcome.result.message();
        EXPECT_EQ(images.synced, images.working);
        return;
    }
    ASSERT_FALSE(outcome.result.ok()) << "the write went through";
    EXPECT_EQ(outcome.result.step, step.name);
    EXPECT_EQ(outcome.result.failure, closing ? LinkFailure::NotTaken : LinkFailure::NoAcknowledgement);
    const std::string english = outcome.result.message().english();
    if (closing)
        EXPECT_NE(english.find("After " + step.name + " the keyboard"), std::string::npos) << english;
    else
        EXPECT_NE(english.find("did not acknowledge " + step.name + " within"), std::string::npos) << english;
    if (const auto chinese = quenlar::testing::chinese(outcome.result.message())) {
        EXPECT_NE(chinese->find(" " + step.name + (closing ? " " : "，")), std::string::npos) << *chinese;
    }
    EXPECT_EQ(images.synced, before.synced);
    EXPECT_EQ(images.working, before.working);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, WriteStepFault, ::testing::ValuesIn(ackFaultCases()), caseName);

} // namespace
