// Keyboards whose firmware goes its own way, driven through every kind of command: one that comes
// from its factory with values no control of the program makes and puts the lighting its own way,
// and one that never acknowledges a factory reset. Their values are shown, saved and sent back as
// they are; nothing is kept aside, nothing is asked about and nothing fails.

#include "CtlRunner.h"

#include "keymap/KeymapFile.h"
#include "model/KeyTable.h"
#include "virtual/VirtualKeyboard.h"

#include <memory>

using namespace quenlar;
using namespace quenlar::testing;
namespace fs = std::filesystem;

namespace {

class KeyboardOwnValues : public ::testing::Test {
protected:
    CtlOutcome run(const char *firmware, std::vector<std::string> args) const {
        args.insert(args.begin(), std::string("--firmware=") + firmware);
        return folders.run(args);
    }
    VirtualKeyboardMemory memory() const { return VirtualKeyboard(folders.stateFile.string()).memory(); }
    // Names in the data folder and the profile folder that are not the program's own files.
    std::vector<std::string> keptAside() const {
        std::vector<std::string> names;
        for (const auto &entry : fs::recursive_directory_iterator(folders.dataDir))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos)
                names.push_back(entry.path().filename().string());
        return names;
    }
    CtlFixtureFolders folders;
};

int keyIndex(std::string_view label) {
    for (int i = 0; i < kKeyCount; ++i)
        if (keyAt(i).label == label)
            return i;
    ADD_FAILURE() << "no key " << label;
    return 0;
}

} // namespace

TEST_F(KeyboardOwnValues, EveryCommandCarriesWhatTheKeyboardHolds) {
    constexpr const char *kOwn = "reports-own-values";
    const auto status = run(kOwn, {"status"});
    ASSERT_EQ(status.status, 0) << status.err;
    for (const char *line :
         {"Lighting effect:   unknown (code 252)\n", "Speed:             10\n", "Brightness:        215\n"})
        EXPECT_NE(status.out.find(line), std::string::npos) << status.out;

    // A change of one setting keeps the rest as the keyboard holds it, in keymap.bin too.
    const auto set = run(kOwn, {"set", "lightBrightness=40"});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.err, "");
    EXPECT_EQ(memory().lightBrightness, 40);
    EXPECT_EQ(memory().lightEffect, 252);

    // Two assignments in a row: the second finds the first in keymap.bin.
    const fs::path first = folders.root / "first", second = folders.root / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    for (const auto &[key, folder] : {std::pair{"F1", first}, std::pair{"F2", second}}) {
        const auto assigned = run(kOwn, {"assign", key, "folder", folder.string()});
        ASSERT_EQ(assigned.status, 0) << assigned.err;
        EXPECT_EQ(assigned.err, "") << key;
    }
    {
        KeyboardState state;
        auto records = std::make_unique<HostKeyRecords>();
        const Result loaded = loadKeymapFile(folders.keymapFile(), KeymapLoadMode::Full, state, *records);
        ASSERT_TRUE(loaded) << loaded.message();
        EXPECT_EQ((*records)[keyIndex("F1")].actionPathText(), first.u16string());
        EXPECT_EQ((*records)[keyIndex("F2")].actionPathText(), second.u16string());
        EXPECT_EQ(state.lightEffect, 252);
        EXPECT_EQ(state.lightSpeed, 10);
        EXPECT_EQ(state.keyMatrix, memory().keyMatrix) << "the spare matrix bytes are carried";
    }

    // keymap.bin sent back to the keyboard that holds it: nothing to ask about.
    const auto applied = run(kOwn, {"apply"});
    ASSERT_EQ(applied.status, 0) << applied.err;

    // A new profile holds the same; loading and applying it asks nothing and changes nothing.
    const VirtualKeyboardMemory before = memory();
    ASSERT_EQ(run(kOwn, {"profile", "new"}).status, 0);
    const auto loaded = run(kOwn, {"profile", "load", "Profile_1"});
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    const auto appliedProfile = run(kOwn, {"apply"});
    ASSERT_EQ(appliedProfile.status, 0) << appliedProfile.err;
    EXPECT_EQ(memory(), before);

    // The lighting put its own way: no direction for Breathing, shown and saved as held.
    const auto breathing = run(kOwn, {"set", "lightEffect=Breathing", "lightDirection=4"});
    ASSERT_EQ(breathing.status, 0) << breathing.err;
    EXPECT_EQ(memory().lightDirection, 0);
    const auto shown = run(kOwn, {"status"});
    EXPECT_NE(shown.out.find("Direction:         none\n"), std::string::npos) << shown.out;
    EXPECT_EQ(readBytes(folders.keymapFile())[offsetof(KeyboardState, lightDirection)], 0);

    const auto reset = run(kOwn, {"reset"});
    ASSERT_EQ(reset.status, 0) << reset.err;
    EXPECT_EQ(reset.out, "Reset sent; the keyboard now holds effect unknown (code 252), speed 10, brightness 215, "
                         "colour 8, direction right, report rate step 3, response time 2 ms.\n");
    EXPECT_EQ(memory(), factoryMemory(VirtualFirmware::ReportsOwnValues));
    EXPECT_EQ(keptAside(), std::vector<std::string>{});
}

// The keyboard that keeps quiet about a reset: reset in both languages, then every command as usual.
TEST_F(KeyboardOwnValues, AQuietResetIsAResetInBothLanguages) {
    constexpr const char *kSilent = "silent-reset";
    ASSERT_EQ(run(kSilent, {"set", "lightBrightness=3"}).status, 0);
    const auto reset = run(kSilent, {"reset"});
    ASSERT_EQ(reset.status, 0) << reset.err;
    EXPECT_EQ(reset.out, "Reset sent; the keyboard now holds effect Wave, speed 5, brightness 50, colour 8, "
                         "direction right, report rate step 3, response time 2 ms.\n");
    EXPECT_EQ(memory(), factoryMemory());
    const auto chinese = run(kSilent, {"--language=chinese", "reset"});
    ASSERT_EQ(chinese.status, 0) << chinese.err;
    EXPECT_EQ(chinese.out, "已发送恢复出厂设置；键盘现在的设置：灯效 波浪，速度 5，亮度 50，颜色 8，方向 右，"
                           "回报率档位 3，响应时间 2 毫秒。\n");
    const auto set = run(kSilent, {"set", "lightBrightness=30"});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(keptAside(), std::vector<std::string>{});
}
