#include "keymap/KeymapFile.h"

#include "keymap/ConfigurationCheck.h"
#include "keymap/KeymapGolden.h"
#include "keymap/TempFolder.h"
#include "model/FileIo.h"
#include "model/KeyTable.h"
#include "support/CatalogueText.h"
#include "support/RandomBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <unistd.h>

using namespace quenlar;
using namespace quenlar::testing;

namespace {

class KeymapFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Something in memory that a load must either replace or keep.
        state.lightEffect = 13;
        state.reportRate = 1;
        records->at(7).category = 3;
        records->at(7).keyData[0] = 0x55;
        records->at(200).keyCount = 9;
    }
    void writeFile(const std::vector<uint8_t> &bytes) { ASSERT_TRUE(writeFileAtomically(file, bytes)); }

    TempFolder folder{"quenlar-keymap"};
    std::filesystem::path file = folder / "keymap.bin";
    KeyboardState state;
    std::unique_ptr<HostKeyRecords> records = std::make_unique<HostKeyRecords>();
};

void expectVirtualKeysFilled(const HostKeyRecords &records) {
    for (int i = 0; i < kKeyCount; ++i)
        ASSERT_EQ(records[i].virtualKey, keyAt(i).virtualKey) << "record " << i;
}

} // namespace

TEST_F(KeymapFileTest, GoldenFileLoadsIntoTheFieldsAndSavesBackByteForByte) {
    const auto golden = goldenKeymapFile();
    writeFile(golden);
    ASSERT_TRUE(loadKeymapFile(file, KeymapLoadMode::Full, state, *records));

    EXPECT_EQ(state.headerReserved[10], 0xAA);
    EXPECT_EQ(state.reportRate, 2);
    EXPECT_EQ(state.reservedArea.front(), 0x5A);
    EXPECT_EQ(state.reservedArea.back(), 0xA5);
    EXPECT_EQ(state.keyAction(keyAt(0).matrixSlot()), (KeyAction{0, 0, 0x3A, 0}));
    EXPECT_EQ(state.macroSlot(0)[2], 0x84);
    EXPECT_EQ(state.spareByte, 0x77);
    EXPECT_EQ(state.responseTime, 3);
    EXPECT_EQ(state.lightEffect, 51);
    EXPECT_EQ(state.lightSpeed, 4);
    EXPECT_EQ(state.lightBrightness, 50);
    EXPECT_EQ(state.lightColour, 8);
    EXPECT_EQ(state.lightDirection, 2);
    EXPECT_EQ(state.presetColour(6)[2], 240);
    EXPECT_EQ(state.gameMode, 1);
    EXPECT_FALSE(state.enableBit(127));
    EXPECT_TRUE(state.enableBit(126));
    EXPECT_EQ(state.winLock, 1);
    EXPECT_EQ(state.customLayer(0)[45], 0xFF);
    EXPECT_EQ(state.customLayer(4)[511], 0x99);

    const HostKeyRecord &esc = records->at(0);
    EXPECT_EQ(esc.virtualKey, 27);
    EXPECT_EQ(esc.category, 0);
    EXPECT_EQ(esc.keyCount, 1);
    EXPECT_EQ(esc.keyData[0], 0x70);
    const HostKeyRecord &f1 = records->at(1);
    EXPECT_EQ(f1.virtualKey, 0x70);
    EXPECT_EQ(f1.category, 7);
    EXPECT_EQ((std::array<uint8_t, 4>{f1.keyData[0], f1.keyData[1], f1.keyData[2], f1.keyData[3]}),
              (std::array<uint8_t, 4>{3, 0, 0x23, 0x02}));
    EXPECT_EQ(f1.actionPathText(), kGoldenFolder);
    EXPECT_EQ(records->at(2).category, 2);
    EXPECT_EQ(records->at(2).keyData[2], 7);
    EXPECT_EQ(records->at(7).category, 0) << "the file replaces every record";
    EXPECT_EQ(records->at(254).keyData[8], 0xEE);
    EXPECT_EQ(records->at(254).actionPath[511], 0xEF);

    const auto copy = folder / "copy.bin";
    ASSERT_TRUE(saveKeymapFile(copy, state, *records));
    EXPECT_EQ(readWholeFile(copy), golden);
}

TEST_F(KeymapFileTest, MissingFileIsCreatedFromTheStateAndEmptyRecords) {
    ASSERT_TRUE(loadKeymapFile(file, KeymapLoadMode::Full, state, *records));

    const auto bytes = readWholeFile(file);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 206916u);
    EXPECT_TRUE(std::equal(state.bytes().begin(), state.bytes().end(), bytes->begin()));
    EXPECT_TRUE(std::all_of(bytes->begin() + 10056, bytes->end(), [](uint8_t b) { return b == 0; }))
        << "the file is written before the virtual keys are filled in";
    EXPECT_EQ(records->at(7).category, 0);
    EXPECT_EQ(records->at(200).keyCount, 0);
    expectVirtualKeysFilled(*records);
}

TEST_F(KeymapFileTest, FileThatCannotBeCreatedIsReportedInEitherLanguage) {
    const auto nowhere = folder / "missing-folder" / "keymap.bin";
    const Result loaded = loadKeymapFile(nowhere, KeymapLoadMode::Full, state, *records);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.message().english().find("Cannot save the key settings file keymap.bin.\nCannot "), 0u)
        << loaded.message();
    expectVirtualKeysFilled(*records);

    const Result saved = saveKeymapFile(nowhere, state, *records);
    ASSERT_FALSE(saved);
    if (const auto chinese = quenlar::testing::chinese(saved.message())) {
        // The system's reason stays as the system gave it.
        EXPECT_EQ(chinese->find("无法保存按键设置文件 keymap.bin。\nCannot "), 0u) << *chinese;
    }
}

// A file that cannot be read is kept aside whole, and the program starts as at a first start.
TEST_F(KeymapFileTest, UnreadableFileIsKeptAside) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not stop the superuser (DamagedFilesAreKeptAside covers the rest)";
    const std::vector<uint8_t> original(206916, 0x42);
    writeFile(original);
    std::filesystem::permissions(file, std::filesystem::perms::none);

    std::optional<std::filesystem::path> kept;
    const Result result = loadKeymapFile(file, KeymapLoadMode::Full, state, *records, &kept);
    ASSERT_FALSE(result);
    ASSERT_TRUE(kept);
    EXPECT_NE(result.message().english().find("(the file cannot be read)"), std::string::npos) << result.message();
    EXPECT_EQ(records->at(7).category, 0);
    std::filesystem::permissions(*kept, std::filesystem::perms::owner_read);
    EXPECT_EQ(readWholeFile(*kept), original);
    EXPECT_TRUE(readWholeFile(file)) << "a new keymap.bin was made";
}

TEST_F(KeymapFileTest, FolderInPlaceOfTheFileIsReportedNotReplaced) {
    std::filesystem::create_directory(file);
    const KeyboardState before = state;

    const Result loaded = loadKeymapFile(file, KeymapLoadMode::Full, state, *records);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.message().english(), "Cannot read the key settings file keymap.bin.\n");
    EXPECT_EQ(state, before);
    EXPECT_EQ(records->at(7).category, 3);
    expectVirtualKeysFilled(*records);

    EXPECT_FALSE(saveKeymapFile(file, state, *records));
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_EQ(fileCount(folder.path()), 1) << "no temporary file is left behind";
}

TEST_F(KeymapFileTest, RecordsOnlyNeverTouchesTheState) {
    writeFile(goldenKeymapFile());
    const KeyboardState before = state;
    ASSERT_TRUE(loadKeymapFile(file, KeymapLoadMode::RecordsOnly, state, *records));
    EXPECT_EQ(state, before);
    EXPECT_EQ(records->at(1).category, 7);
    EXPECT_EQ(records->at(7).category, 0);
}

// A damaged keymap.bin is kept aside byte for byte under a new name in its folder, the message
// names the problem and the kept file, and the program goes on as at a first start: records
// zeroed, the state as it was, a new keymap.bin that the next start loads without a word.
TEST_F(KeymapFileTest, DamagedFilesAreKeptAside) {
    quenlar::testing::RandomBytes randomBytes(20261211);
    struct Row {
        const char *name;
        std::vector<uint8_t> bytes;
        const char *problem;
    };
    const Row rows[] = {
        {"empty", {}, "(the file has 0 bytes, a configuration has 206916 or 10056)"},
        {"shorter than the state", randomBytes(5000), "(the file has 5000 bytes"},
        {"a byte more than the state", randomBytes(10057), "(the file has 10057 bytes"},
        {"oversized", randomBytes(206916 + 4096), "(the file has 211012 bytes"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder rowFolder{"quenlar-keymap-damaged"};
        const auto rowFile = rowFolder / "keymap.bin";
        ASSERT_TRUE(writeFileAtomically(rowFile, row.bytes));
        SetUp();
        const KeyboardState before = state;

        std::optional<std::filesystem::path> kept;
        const Result loaded = loadKeymapFile(rowFile, KeymapLoadMode::Full, state, *records, &kept);

        ASSERT_FALSE(loaded);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->parent_path(), rowFolder.path());
        EXPECT_TRUE(kept->filename().string().starts_with("keymap.bin.damaged-")) << *kept;
        EXPECT_EQ(loaded.message().english().rfind("Cannot use the key settings file keymap.bin (", 0), 0u)
            << loaded.message();
        EXPECT_NE(loaded.message().english().find(row.problem), std::string::npos) << loaded.message();
        EXPECT_NE(loaded.message().english().find("It was kept as " + kept->string() +
                                                  " and the program goes on with the default settings."),
                  std::string::npos)
            << loaded.message();
        EXPECT_EQ(readWholeFile(*kept), row.bytes);
        EXPECT_EQ(state, before);
        EXPECT_EQ(records->at(7).category, 0);
        EXPECT_EQ(records->at(200).keyCount, 0);
        expectVirtualKeysFilled(*records);

        // The next start finds the new file and keeps nothing else aside.
        EXPECT_TRUE(loadKeymapFile(rowFile, KeymapLoadMode::Full, state, *records));
        EXPECT_EQ(fileCount(rowFolder.path()), 2);
    }
}

// A reload while the program runs never renames: a file damaged since the start is left alone and
// memory keeps what it holds.
TEST_F(KeymapFileTest, ReloadLeavesADamagedFileAlone) {
    const std::vector<uint8_t> damaged(3000, 0x77);
    writeFile(damaged);
    const Result loaded = loadKeymapFile(file, KeymapLoadMode::RecordsOnly, state, *records);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(records->at(7).category, 3);
    EXPECT_EQ(readWholeFile(file), damaged);
    EXPECT_EQ(fileCount(folder.path()), 1);
}

// A file that could not be kept aside (its folder refused the rename) is not saved over either.
TEST_F(KeymapFileTest, SaveNeverReplacesAFileOfTheWrongSize) {
    const std::vector<uint8_t> damaged(3000, 0x77);
    writeFile(damaged);
    const Result saved = saveKeymapFile(file, state, *records);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.message().english(),
              "Cannot save the key settings file keymap.bin.\n"
              "The file there cannot be used (it cannot be read or is not a configuration), so it is not replaced.\n");
    if (const auto chinese = quenlar::testing::chinese(saved.message())) {
        EXPECT_EQ(*chinese,
                  "无法保存按键设置文件 keymap.bin。\n现有文件无法使用（无法读取或不是配置文件），因此不会被覆盖。\n");
    }
    EXPECT_EQ(readWholeFile(file), damaged);
}

// In Chinese, the message says the same.
TEST_F(KeymapFileTest, KeptAsideMessageInChinese) {
    writeFile(std::vector<uint8_t>(12, 1));
    std::optional<std::filesystem::path> kept;
    const Result loaded = loadKeymapFile(file, KeymapLoadMode::Full, state, *records, &kept);
    ASSERT_TRUE(kept);
    EXPECT_EQ(loaded.message().english(),
              "Cannot use the key settings file keymap.bin (the file has 12 bytes, a configuration has 206916 or "
              "10056).\nIt was kept as " +
                  kept->string() + " and the program goes on with the default settings.\n");
    if (const auto chinese = quenlar::testing::chinese(loaded.message())) {
        EXPECT_EQ(
            *chinese,
            "无法使用按键设置文件 keymap.bin（文件有 12 字节，配置文件应有 206916 或 10056 字节）。\n该文件已保留为 " +
                kept->string() + "，程序使用默认设置继续运行。\n");
    }
}

// The state alone (10056 bytes, a profile without key records) replaces the
// state and leaves the records as they were; random bytes of a full file's size are taken as
// they are, values the program never sets included.
TEST_F(KeymapFileTest, FilesOfEitherSizeAreTakenWhateverTheyHold) {
    quenlar::testing::RandomBytes randomBytes(20261213);
    const std::vector<uint8_t> stateAlone = randomBytes(kKeyboardStateSize);
    writeFile(stateAlone);
    ASSERT_TRUE(loadKeymapFile(file, KeymapLoadMode::Full, state, *records));
    EXPECT_TRUE(std::ranges::equal(state.bytes(), stateAlone));
    EXPECT_EQ(records->at(7).category, 3) << "the records keep what they held";
    expectVirtualKeysFilled(*records);
    EXPECT_EQ(readWholeFile(file), stateAlone) << "loading changes no file";
    // A save writes the whole configuration over it.
    ASSERT_TRUE(saveKeymapFile(file, state, *records));
    EXPECT_EQ(readWholeFile(file)->size(), kKeymapFileSize);

    std::vector<uint8_t> whole = randomBytes(kKeymapFileSize);
    for (int i = 0; i < kHostKeyRecordCount; ++i) { // records the program could have written
        const std::size_t record = goldenRecordOffset(i);
        for (const std::size_t field : {1, 257, 260, 261}) // category, key count, the path's end
            whole[record + field] = 0;
    }
    writeFile(whole);
    ASSERT_TRUE(loadKeymapFile(file, KeymapLoadMode::Full, state, *records));
    EXPECT_TRUE(std::ranges::equal(state.bytes(), std::span(whole).first(kKeyboardStateSize)));
    EXPECT_EQ(fileCount(folder.path()), 1) << "nothing was kept aside";
}

// Records that cannot be used are cleared alone: the rest of the file is taken, the file as it was
// is kept aside at a start, and the new keymap.bin holds what was taken.
TEST_F(KeymapFileTest, UnusableRecordsAreClearedAndTheFileKeptAside) {
    std::vector<uint8_t> bytes = goldenKeymapFile();
    bytes[goldenRecordOffset(5) + 1] = 200; // a category the program does not know
    writeFile(bytes);

    std::optional<std::filesystem::path> kept;
    const Result loaded = loadKeymapFile(file, KeymapLoadMode::Full, state, *records, &kept);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.message().english().rfind("The key records of key F5 could not be used", 0), 0u)
        << loaded.message();
    ASSERT_TRUE(kept);
    EXPECT_NE(loaded.message().english().find("The file as it was is kept as " + kept->string()), std::string::npos)
        << loaded.message();
    EXPECT_EQ(readWholeFile(*kept), bytes);
    EXPECT_EQ(records->at(5).category, 0);
    EXPECT_EQ(records->at(5).virtualKey, keyAt(5).virtualKey);
    EXPECT_EQ(records->at(1).category, 7) << "the other records are the file's";
    EXPECT_TRUE(std::ranges::equal(state.bytes(), std::span(bytes).first(kKeyboardStateSize)));
    // The new keymap.bin loads without a word.
    KeyboardState again;
    auto againRecords = std::make_unique<HostKeyRecords>();
    EXPECT_TRUE(loadKeymapFile(file, KeymapLoadMode::Full, again, *againRecords));
    EXPECT_TRUE(*againRecords == *records);

    // While the program runs, the reload clears them in memory and leaves the file alone.
    writeFile(bytes);
    auto reloaded = std::make_unique<HostKeyRecords>();
    const Result reload = loadKeymapFile(file, KeymapLoadMode::RecordsOnly, state, *reloaded);
    EXPECT_FALSE(reload);
    EXPECT_EQ(reload.message(), clearedRecordsMessage({5}));
    if (const auto chinese = quenlar::testing::chinese(reload.message())) {
        EXPECT_EQ(*chinese, "按键 F5 的按键记录无法使用（未知的分配类别、过多的按键或没有结束符的路径），已被清除。\n");
    }
    EXPECT_EQ(reloaded->at(5).category, 0);
    EXPECT_EQ(readWholeFile(file), bytes);
}
