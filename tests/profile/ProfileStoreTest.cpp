/*
 * Drives ProfileStore over a temporary "Configure" folder, using scripted prompts that record
 * questions, notices and dialog answers. The store loads into, and saves from, a working state,
 * host key records and a keyboard state. The parameterised table runs one command per case and
 * compares the files left behind, the listed names and the exact notices. The fixture tests cover
 * loading and exporting byte for byte, refusal of damaged or questionable files, the six-entry
 * list, and name collisions between files. Files are placed before the store is built, because
 * building it reloads the list from the folder.
 */
#include "profile/ProfileStore.h"

#include "keymap/ConfigurationCheck.h"
#include "keymap/KeymapFile.h"
#include "keymap/KeymapGolden.h"
#include "keymap/TempFolder.h"
#include "model/FactoryConfiguration.h"
#include "model/FileIo.h"
#include "model/KeyTable.h"
#include "support/CatalogueText.h"
#include "support/RandomBytes.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

using namespace quenlar;
using namespace quenlar::testing;
namespace fs = std::filesystem;

namespace {

// A whole profile whose bytes (in the image's reserved area, which no check reads) say which
// file they were written as.
std::vector<uint8_t> contentFor(const std::string &fileName) {
    // A zero image of full profile size with the file name copied in at the reserved area and the
    // name's length in the last byte, so two different names give different bytes. Comparing a
    // file against contentFor(name) shows whose bytes ended up there. For example, after Profile_2
    // is renamed to Work, Work.bin must equal contentFor("Profile_2.bin"). The state part is all
    // zeros, which leaves every key without an action.
    std::vector<uint8_t> bytes(kKeymapFileSize, 0);
    std::copy(fileName.begin(), fileName.end(), bytes.begin() + offsetof(KeyboardState, reservedArea));
    bytes.back() = static_cast<uint8_t>(fileName.size());
    return bytes;
}

class ProfileStoreTest : public ::testing::Test {
protected:
    // Every test starts with the records filled by fillVirtualKeys before any store exists.
    ProfileStoreTest() { fillVirtualKeys(*records); }

    // A failed ASSERT in this helper only returns from the helper, so the test goes on with fewer
    // files and fails later on its own checks.
    void addFiles(const std::vector<std::string> &names) {
        for (const auto &name : names)
            ASSERT_TRUE(writeFileAtomically(profiles / name, contentFor(name)));
    }
    // The store, for a user who reads `language`.
    ProfileStore &store(Language language = Language::English) {
        // Every prompt text is shown through the chosen language, which is what makes the expected
        // notice strings language-specific.
        prompts.show = [language](const Text &text) { return quenlar::testing::textIn(language, text); };
        // Replaces any earlier store. The tests change state, records and keyboard after this call
        // and expect the store to act on the new values.
        store_ = std::make_unique<ProfileStore>(profiles, prompts, state, *records, keyboard);
        // Reading the folder happens here, so files added afterwards are not listed until reload
        // is called again.
        store_->reload();
        return *store_;
    }
    // Lists the folder's own entries without descending into sub-folders. directory_iterator
    // throws when the folder is missing, so callers create it first or check it only while it
    // exists.
    std::set<std::string> filesIn(const fs::path &folder) const {
        std::set<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Names in the store's list order, which the cases compare exactly. Requires store() to have
    // been called.
    std::vector<std::string> listed() const {
        std::vector<std::string> names;
        for (const auto &entry : store_->profiles())
            names.push_back(entry.name);
        return names;
    }

    // Declared before profiles because members initialise in declaration order and profiles is
    // built from root. The profile folder itself is not created here: each test either makes it or
    // checks that the store does.
    TempFolder root{"quenlar-profiles"};
    fs::path profiles = root / "Configure";
    ScriptedPrompts prompts;
    // The working configuration that loading writes into and that new, save and copy take their
    // bytes from.
    KeyboardState state;
    std::unique_ptr<HostKeyRecords> records = std::make_unique<HostKeyRecords>();
    KeyboardState keyboard; // what the keyboard holds
    std::unique_ptr<ProfileStore> store_;
};

// Position of a display name in the listed profiles, or -1 when it is not listed. Must be looked
// up again after every command that changes the list.
int indexIn(const ProfileStore &store, const std::string &name) {
    const auto &all = store.profiles();
    const auto it = std::find_if(all.begin(), all.end(), [&](const ProfileEntry &e) { return e.name == name; });
    return it == all.end() ? -1 : static_cast<int>(it - all.begin());
}

// Six profiles, the most the list shows, used to check the limit on new and copy.
const std::vector<std::string> kSix = {"Profile_1.bin", "Profile_2.bin", "Profile_3.bin",
                                       "Profile_4.bin", "Profile_5.bin", "Profile_6.bin"};

// Fields are given in order in the table below. files exist before the command and filesAfter
// after it. listAfter is the listed names in list order. notices is the exact sequence of notice
// texts. confirmAnswer is the reply to every confirmation question, so false cancels a delete.
struct Case {
    const char *name;
    std::vector<std::string> files;
    std::function<void(ProfileStore &)> act;
    std::set<std::string> filesAfter;
    std::vector<std::string> listAfter;
    std::vector<std::string> notices;
    Language language = Language::English;
    bool confirmAnswer = true;
};

// Makes gtest print a failing case by its name instead of by its raw bytes.
void PrintTo(const Case &c, std::ostream *os) {
    *os << c.name;
}

} // namespace

// The profile manager's commands: which files exist afterwards, what the list shows and what
// the user was told. Untouched files keep their bytes.
class ProfileCommandTest : public ProfileStoreTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ProfileCommandTest, FilesListAndMessages) {
    const Case &c = GetParam();
    // The Chinese expectations need the translated catalogue, so those cases are skipped without
    // it rather than failed.
    if (c.language == Language::Chinese && !quenlar::testing::kHaveCatalogue)
        GTEST_SKIP() << "the Chinese texts come from the catalogue";
    fs::create_directories(profiles);
    addFiles(c.files);
    // Set before the command runs, because the answer is read when the store asks.
    prompts.confirmAnswer = c.confirmAnswer;
    ProfileStore &s = store(c.language);

    c.act(s);

    EXPECT_EQ(filesIn(profiles), c.filesAfter);
    EXPECT_EQ(listed(), c.listAfter);
    EXPECT_EQ(prompts.notices, c.notices);
    // Every question and notice must carry the profile manager's caption in the case's language.
    for (const auto *captions : {&prompts.questionCaptions, &prompts.noticeCaptions})
        for (const auto &caption : *captions)
            EXPECT_EQ(caption, c.language == Language::Chinese ? "配置管理" : "Profile");
    // Each starting file that survives must still hold its own bytes, so a command that wrote over
    // a surviving file fails here.
    for (const auto &file : c.files) {
        if (c.filesAfter.count(file)) {
            EXPECT_EQ(readWholeFile(profiles / file), contentFor(file)) << file;
        }
    }
    // Only the profile folder may exist in the root afterwards. This catches names such as "../x"
    // that would have written beside it.
    EXPECT_EQ(filesIn(root.path()), std::set<std::string>{"Configure"}) << "nothing leaves the profile folder";
}

namespace {
// Looks up the index only when the command runs, after reload. If the name is not listed, the
// ASSERT returns from this lambda before the command runs.
auto select(const std::string &name, std::function<void(ProfileStore &, int)> command) {
    return [name, command](ProfileStore &s) {
        const int index = indexIn(s, name);
        ASSERT_GE(index, 0) << name << " is not listed";
        command(s, index);
    };
}
auto renameTo(const std::string &from, const std::string &to) {
    return select(from, [to](ProfileStore &s, int i) { s.renameProfile(i, to); });
}
// Passes the store's marker for no selected row, which each command must answer with its "Please
// select" notice.
auto noSelection(std::function<void(ProfileStore &, int)> command) {
    return [command](ProfileStore &s) { command(s, ProfileStore::kNoSelection); };
}
const auto kNew = [](ProfileStore &s) { s.newProfile(); };
const auto kCopy = [](ProfileStore &s, int i) { s.copyProfile(i); };
const auto kDelete = [](ProfileStore &s, int i) { s.deleteProfile(i); };
const auto kSave = [](ProfileStore &s, int i) { s.saveProfile(i); };
const auto kLoad = [](ProfileStore &s, int i) { s.loadProfile(i); };

// The six standard files plus any extra names. sixAnd({}) is the six alone, for commands that must
// leave them unchanged.
std::set<std::string> sixAnd(std::initializer_list<std::string> more) {
    std::set<std::string> all(kSix.begin(), kSix.end());
    all.insert(more.begin(), more.end());
    return all;
}
const std::vector<std::string> kSixNames = {"Profile_1", "Profile_2", "Profile_3",
                                            "Profile_4", "Profile_5", "Profile_6"};
} // namespace

// Members a case omits keep their defaults of English and a confirming answer. "delete cancelled"
// sets confirmAnswer to false, so Profile_2.bin stays.
INSTANTIATE_TEST_SUITE_P(
    Profiles, ProfileCommandTest,
    ::testing::Values(
        Case{"new fills the first gap",
             {"Profile_1.bin", "Profile_2.bin", "Profile_4.bin"},
             kNew,
             {"Profile_1.bin", "Profile_2.bin", "Profile_3.bin", "Profile_4.bin"},
             {"Profile_1", "Profile_2", "Profile_3", "Profile_4"},
             {}},
        Case{"new with six profiles", kSix, kNew, sixAnd({}), kSixNames, {"Only Create Six Profile mostly\n"}},
        Case{"new with six profiles, in Chinese",
             kSix,
             kNew,
             sixAnd({}),
             kSixNames,
             {"最多可以存储6个配置\n"},
             Language::Chinese},
        Case{"copy with six profiles does nothing", kSix, select("Profile_1", kCopy), sixAnd({}), kSixNames, {}},
        Case{"copy without selection",
             {"Profile_1.bin"},
             noSelection(kCopy),
             {"Profile_1.bin"},
             {"Profile_1"},
             {"Please select a profile to copy\n"}},
        Case{"copy twice",
             {"Profile_1.bin"},
             [](ProfileStore &s) {
                 // The index is looked up again because the first copy moves Profile_1. The list
                 // becomes "Copy of  Profile_1", "Profile_1", so Profile_1 goes from index 0 to 1.
                 // The second copy finds the first copy name taken and adds " 1".
                 s.copyProfile(indexIn(s, "Profile_1"));
                 s.copyProfile(indexIn(s, "Profile_1"));
             },
             {"Profile_1.bin", "Copy of  Profile_1.bin", "Copy of  Profile_1 1.bin"},
             {"Copy of  Profile_1", "Copy of  Profile_1 1", "Profile_1"},
             {}},
        Case{"copy in Chinese",
             {"Profile_1.bin"},
             select("Profile_1", kCopy),
             {"Profile_1.bin", "复制  Profile_1.bin"},
             {"Profile_1", "复制  Profile_1"},
             {},
             Language::Chinese},
        Case{"delete the only profile",
             {"Profile_1.bin"},
             select("Profile_1", kDelete),
             {"Profile_1.bin"},
             {"Profile_1"},
             {"Please keep a profile\n"}},
        Case{"delete without selection",
             {"Profile_1.bin", "Profile_2.bin"},
             noSelection(kDelete),
             {"Profile_1.bin", "Profile_2.bin"},
             {"Profile_1", "Profile_2"},
             {"Please select a profile to delete\n"}},
        Case{"delete confirmed",
             {"Profile_1.bin", "Profile_2.bin"},
             select("Profile_2", kDelete),
             {"Profile_1.bin"},
             {"Profile_1"},
             {}},
        Case{"delete cancelled",
             {"Profile_1.bin", "Profile_2.bin"},
             select("Profile_2", kDelete),
             {"Profile_1.bin", "Profile_2.bin"},
             {"Profile_1", "Profile_2"},
             {},
             Language::English,
             false},
        Case{"rename onto a listed profile changes nothing",
             {"Profile_1.bin", "Profile_2.bin"},
             renameTo("Profile_2", "Profile_1"),
             {"Profile_1.bin", "Profile_2.bin"},
             {"Profile_1", "Profile_2"},
             {}},
        Case{"rename to its own name",
             {"Profile_1.bin"},
             renameTo("Profile_1", "Profile_1.bin"),
             {"Profile_1.bin"},
             {"Profile_1"},
             {}},
        Case{"rename appends .bin", {"Profile_1.bin"}, renameTo("Profile_1", "Work"), {"Work.bin"}, {"Work"}, {}},
        Case{"rename keeps a typed .bin",
             {"Profile_1.bin"},
             renameTo("Profile_1", "Work.bin"),
             {"Work.bin"},
             {"Work"},
             {}},
        Case{"rename to x.bin beside x changes nothing",
             {"x.bin", "Profile_1.bin"},
             renameTo("Profile_1", "x.bin"),
             {"x.bin", "Profile_1.bin"},
             {"Profile_1", "x"},
             {}},
        Case{"rename to x beside x.bin is refused",
             {"x.bin.bin", "Profile_1.bin"},
             renameTo("Profile_1", "x"),
             {"x.bin.bin", "Profile_1.bin"},
             {"Profile_1", "x.bin"},
             {"A profile file of this name already exists\n"}},
        Case{"rename to x.bin beside x.bin is refused",
             {"x.bin.bin", "Profile_1.bin"},
             renameTo("Profile_1", "x.bin"),
             {"x.bin.bin", "Profile_1.bin"},
             {"Profile_1", "x.bin"},
             {"A profile file of this name already exists\n"}},
        Case{"rename with .bin inside the name stays listed",
             {"Profile_1.bin"},
             renameTo("Profile_1", "my.binder"),
             {"my.binder.bin"},
             {"my.binder"},
             {}},
        Case{"rename to a name with a line break",
             {"Profile_1.bin"},
             renameTo("Profile_1", "two\nlines"),
             {"Profile_1.bin"},
             {"Profile_1"},
             {"A profile name cannot contain line breaks or other control characters\n"}},
        Case{"rename to a name too long for a file",
             {"Profile_1.bin"},
             renameTo("Profile_1", std::string(10000, 'n')),
             {"Profile_1.bin"},
             {"Profile_1"},
             {"The profile name is too long: a profile file name has at most 255 bytes\n"}},
        Case{"rename to ../x",
             {"Profile_1.bin"},
             renameTo("Profile_1", "../x"),
             {"Profile_1.bin"},
             {"Profile_1"},
             {"A profile name cannot contain \"/\", \"\\\" or \"..\"\n"}},
        Case{"rename to ..",
             {"Profile_1.bin"},
             renameTo("Profile_1", ".."),
             {"Profile_1.bin"},
             {"Profile_1"},
             {"A profile name cannot contain \"/\", \"\\\" or \"..\"\n"}},
        Case{"rename into a sub-folder",
             {"Profile_1.bin"},
             renameTo("Profile_1", "sub/x"),
             {"Profile_1.bin"},
             {"Profile_1"},
             {"A profile name cannot contain \"/\", \"\\\" or \"..\"\n"}},
        Case{"rename with a backslash, in Chinese",
             {"Profile_1.bin"},
             renameTo("Profile_1", "a\\b"),
             {"Profile_1.bin"},
             {"Profile_1"},
             {"配置名称不能包含 \"/\"、\"\\\" 或 \"..\"\n"},
             Language::Chinese},
        Case{"rename to nothing",
             {"Profile_1.bin"},
             renameTo("Profile_1", ".bin"),
             {"Profile_1.bin"},
             {"Profile_1"},
             {"Please enter a profile name\n"}},
        Case{"save without selection",
             {"Profile_1.bin"},
             noSelection(kSave),
             {"Profile_1.bin"},
             {"Profile_1"},
             {"Please select a profile to Save\n"}},
        Case{"load without selection",
             {"Profile_1.bin"},
             noSelection(kLoad),
             {"Profile_1.bin"},
             {"Profile_1"},
             {"Please select a profile to Open\n"}},
        Case{"load without selection, in Chinese",
             {"Profile_1.bin"},
             noSelection(kLoad),
             {"Profile_1.bin"},
             {"Profile_1"},
             {"请选择一个配置打开"},
             Language::Chinese},
        Case{"only .bin files are profiles",
             {"notes.txt", "Profile_1.bin", "Profile_1.BIN", "binary"},
             kNew,
             {"notes.txt", "Profile_1.bin", "Profile_1.BIN", "binary", "Profile_2.bin"},
             {"Profile_1", "Profile_2"},
             {}}),
    [](const ::testing::TestParamInfo<Case> &info) {
        // gtest accepts only letters, digits and underscores in parameter names, so every other
        // character becomes '_'. For example, "copy twice" becomes "copy_twice". The unsigned char
        // cast keeps isalnum defined for bytes above 127.
        std::string name;
        for (char ch : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(ProfileStoreTest, GoldenProfileLoadsIntoTheFieldsAndSavesBackByteForByte) {
    fs::create_directories(profiles);
    addFiles({"Work.bin"});
    // The chosen file lies outside the profile folder, as a file brought from elsewhere would.
    const auto golden = goldenKeymapFile();
    const fs::path chosen = root / "from-another-computer.bin";
    ASSERT_TRUE(writeFileAtomically(chosen, golden));
    ProfileStore &s = store();
    // The open dialog returns this path when loading asks for a file.
    prompts.openAnswer = chosen;

    s.loadProfile(0);

    // Loading asks for files with exactly one filter.
    EXPECT_EQ(prompts.filters, std::vector<std::string>{"bin Files(*.bin)"});
    EXPECT_EQ(state.reportRate, 2);
    EXPECT_EQ(state.lightEffect, 51);
    EXPECT_EQ(state.keyAction(keyAt(0).matrixSlot()), (KeyAction{0, 0, 0x3A, 0}));
    EXPECT_EQ(state.customLayer(4)[511], 0x99);
    EXPECT_EQ(records->at(1).category, 7);
    EXPECT_EQ(records->at(1).actionPathText(), kGoldenFolder);
    EXPECT_EQ(records->at(254).keyData[8], 0xEE);
    // Loading also stores the loaded configuration into the selected profile, here Work.bin at
    // index 0.
    EXPECT_EQ(readWholeFile(profiles / "Work.bin"), golden);

    const fs::path exported = root / "exported.bin";
    // The save dialog returns this path, so the save also exports a copy there.
    prompts.saveAnswer = exported;
    s.saveProfile(0);
    EXPECT_EQ(prompts.suggestedNames, std::vector<std::string>{""}); // nothing typed yet
    EXPECT_EQ(readWholeFile(exported), golden);
    // The selected profile is rewritten as well, with the same golden bytes.
    EXPECT_EQ(readWholeFile(profiles / "Work.bin"), golden);
    EXPECT_TRUE(prompts.notices.empty());
}

// A new profile holds the working configuration, state and records: loading it changes nothing
// and asks nothing, whatever values the keyboard reported into it.
TEST_F(ProfileStoreTest, NewProfileHoldsTheWorkingConfiguration) {
    // The store is built while the folder is still missing.
    ProfileStore &s = store();
    EXPECT_FALSE(fs::exists(profiles)) << "reading never creates the folder";
    state = factoryKeyboardState();
    state.lightBrightness = 215; // the keyboard's own values
    state.lightEffect = 252;
    // The keyboard holds the same values, so these values are not questioned when the profile is
    // loaded back.
    keyboard = state;
    records->at(3).category = 5;
    records->at(3).setActionPath(u"/opt/game");
    const KeyboardState atNew = state;
    s.newProfile();
    ASSERT_EQ(s.profiles().size(), 1u);
    // new writes the working state and records, here as file 1 because the list is empty.
    const auto created = readWholeFile(profiles / "Profile_1.bin");
    ASSERT_TRUE(created);
    EXPECT_EQ(*created, keymapFileBytes(state, *records));

    // The working values are changed so that the load has something to restore.
    state.lightEffect = 5;
    records->at(3).category = 0;
    prompts.openAnswer = profiles / "Profile_1.bin";
    s.loadProfile(0);

    EXPECT_EQ(state, atNew);
    EXPECT_EQ(records->at(3).category, 5);
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_TRUE(prompts.notices.empty());
    // Loading rewrites the selected profile, which here is the same file, so its bytes stay the
    // same.
    EXPECT_EQ(readWholeFile(profiles / "Profile_1.bin"), created) << "loading stores the same configuration back";
}

// A file of the state alone (a profile without key records) replaces the
// state and keeps the working key records.
TEST_F(ProfileStoreTest, StateAloneReplacesTheStateAndKeepsTheRecords) {
    fs::create_directories(profiles);
    addFiles({"Work.bin"});
    ProfileStore &s = store();
    const std::vector<uint8_t> stateAlone = goldenKeymapFile();
    const fs::path chosen = root / "old.bin";
    // Only the first kKeyboardStateSize bytes of the golden image are written, which gives a file
    // holding the state without records.
    ASSERT_TRUE(writeFileAtomically(chosen, std::span(stateAlone).first(kKeyboardStateSize)));
    keyboard = factoryKeyboardState();
    state = keyboard;
    records->at(3).category = 5;
    prompts.openAnswer = chosen;

    s.loadProfile(0);

    EXPECT_TRUE(std::ranges::equal(state.bytes(), std::span(stateAlone).first(kKeyboardStateSize)));
    EXPECT_EQ(records->at(3).category, 5);
    // The profile now holds the loaded state together with the kept records.
    EXPECT_EQ(readWholeFile(profiles / "Work.bin"), keymapFileBytes(state, *records));
}

// Values the program's controls never set are loaded as they are, with a question naming the
// first one, unless the keyboard already holds them; unusable key records are cleared alone.
TEST_F(ProfileStoreTest, ValuesNoControlSetsAreAskedAboutUnlessTheKeyboardHoldsThem) {
    fs::create_directories(profiles);
    addFiles({"Work.bin"});
    ProfileStore &s = store();
    keyboard = factoryKeyboardState();
    state = keyboard;
    // The image starts from the keyboard's own values, so the two changed bytes below are the only
    // differences.
    std::vector<uint8_t> bytes = keymapFileBytes(keyboard, *records);
    bytes[offsetof(KeyboardState, lightSpeed)] = 10; // a speed byte of 0
    bytes[goldenRecordOffset(4) + 257] = 9;          // nine captured keys
    const fs::path chosen = root / "own-values.bin";
    ASSERT_TRUE(writeFileAtomically(chosen, bytes));
    prompts.openAnswer = chosen;

    // The user declines, so nothing may change: state equals the keyboard and Work.bin keeps its
    // bytes.
    prompts.confirmAnswer = false;
    s.loadProfile(0);
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_NE(prompts.questions[0].find("lightSpeed 10 (the program sets 0 to 9)"), std::string::npos)
        << prompts.questions[0];
    EXPECT_EQ(state, keyboard);
    EXPECT_EQ(readWholeFile(profiles / "Work.bin"), contentFor("Work.bin"));

    // Once the keyboard holds speed 10, loading asks nothing about it. The questions list is
    // cumulative, so its size stays at 1.
    keyboard.lightSpeed = 10;
    s.loadProfile(0);
    EXPECT_EQ(prompts.questions.size(), 1u) << "the keyboard holds that speed: nothing to ask";
    EXPECT_EQ(state.lightSpeed, 10);
    ASSERT_EQ(prompts.notices.size(), 1u);
    // The unusable record of F4 is reported and cleared on its own while the rest of the file
    // loads.
    EXPECT_EQ(prompts.notices[0].rfind("The key records of key F4 could not be used", 0), 0u) << prompts.notices[0];
    EXPECT_EQ(records->at(4).keyCount, 0);
    EXPECT_EQ(readWholeFile(chosen), bytes) << "the user's file is never changed";
}

// No open answer is set, so the open dialog yields no file and the load stops.
TEST_F(ProfileStoreTest, CancelledLoadChangesNothing) {
    fs::create_directories(profiles);
    addFiles({"Work.bin"});
    ProfileStore &s = store();
    state.lightEffect = 5;
    const KeyboardState before = state;

    s.loadProfile(0);

    EXPECT_EQ(state, before);
    EXPECT_EQ(readWholeFile(profiles / "Work.bin"), contentFor("Work.bin")) << "the profile is not overwritten";
}

// A chosen file that is not a configuration is refused with its first problem; the working
// configuration, the profile and the chosen file itself stay as they are.
TEST_F(ProfileStoreTest, DamagedFilesAreRefusedAndChangeNothing) {
    // Random bytes of a chosen length, because only the size matters for these refusals.
    quenlar::testing::RandomBytes randomBytes(6102);
    struct Row {
        const char *name;
        std::vector<uint8_t> bytes;
        const char *problem;
    };
    const Row rows[] = {
        {"empty", {}, "the file has 0 bytes, a configuration has 206916 or 10056"},
        {"truncated inside the records", randomBytes(10056 + 772 * 3 + 5), "the file has 12377 bytes"},
        {"oversized", randomBytes(300000), "the file has 300000 bytes"},
    };
    fs::create_directories(profiles);
    addFiles({"Work.bin"});
    ProfileStore &s = store();
    state.lightEffect = 13;
    records->at(120).keyCount = 2;
    const KeyboardState before = state;
    const fs::path chosen = root / "damaged.bin";
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Empties the recorded prompts so each row's notices are counted from zero.
        prompts.clear();
        ASSERT_TRUE(writeFileAtomically(chosen, row.bytes));
        prompts.openAnswer = chosen;

        s.loadProfile(0);

        ASSERT_EQ(prompts.notices.size(), 1u);
        EXPECT_EQ(prompts.notices[0].rfind("This file is not a keyboard configuration, so nothing was changed\n"
                                           "damaged.bin: ",
                                           0),
                  0u)
            << prompts.notices[0];
        EXPECT_NE(prompts.notices[0].find(row.problem), std::string::npos) << prompts.notices[0];
        EXPECT_EQ(state, before);
        EXPECT_EQ(records->at(120).keyCount, 2);
        EXPECT_EQ(readWholeFile(profiles / "Work.bin"), contentFor("Work.bin"));
        EXPECT_EQ(readWholeFile(chosen), row.bytes) << "the user's file is never renamed or changed";
    }
    // Nothing was renamed, moved or kept aside outside the profile folder.
    EXPECT_EQ(filesIn(root.path()), (std::set<std::string>{"Configure", "damaged.bin"}));
}

// A profile that would leave keys without any function is loaded only when the user says yes.
TEST_F(ProfileStoreTest, ProfileLeavingKeysWithoutFunctionIsLoadedOnlyWhenConfirmed) {
    fs::create_directories(profiles);
    // Loading the profile's own file, so the check runs on the all-zero state.
    addFiles({"Work.bin"}); // an all-zero state: no key has an action
    ProfileStore &s = store();
    keyboard = factoryKeyboardState();
    state = keyboard;
    prompts.openAnswer = profiles / "Work.bin";

    prompts.confirmAnswer = false;
    s.loadProfile(0);
    ASSERT_EQ(prompts.questions.size(), 1u);
    // The question starts with the count of keys left without a function.
    EXPECT_EQ(prompts.questions[0].rfind("This configuration leaves 109 keys without any function", 0), 0u);
    EXPECT_EQ(state, factoryKeyboardState());
    EXPECT_EQ(readWholeFile(profiles / "Work.bin"), contentFor("Work.bin"));

    prompts.confirmAnswer = true;
    s.loadProfile(0);
    // The second load asks again, so the cumulative count is 2. Confirming loads the empty
    // actions.
    EXPECT_EQ(prompts.questions.size(), 2u);
    EXPECT_EQ(state.keyAction(keyAt(1).matrixSlot()), KeyAction{});
}

// Before a save replaces a profile file that cannot be used, that file is kept under a new name.
TEST_F(ProfileStoreTest, DamagedProfileIsKeptAsideBeforeASaveReplacesIt) {
    fs::create_directories(profiles);
    // 5000 bytes match neither accepted size, so the profile counts as unusable.
    const std::vector<uint8_t> damaged(5000, 0x41);
    ASSERT_TRUE(writeFileAtomically(profiles / "Work.bin", damaged));
    ProfileStore &s = store();
    state = factoryKeyboardState();
    // No save answer is set, so only the selected profile is written.
    s.saveProfile(0);

    ASSERT_EQ(prompts.notices.size(), 1u);
    EXPECT_EQ(prompts.notices[0].rfind("The profile file there could not be used; it was kept as:\n", 0), 0u);
    EXPECT_EQ(readWholeFile(profiles / "Work.bin"), keymapFileBytes(state, *records));
    const auto files = filesIn(profiles);
    ASSERT_EQ(files.size(), 2u);
    // The kept copy is found by its prefix alone, because the rest of its name is not fixed here.
    const std::string kept = *std::find_if(files.begin(), files.end(),
                                           [](const std::string &f) { return f.starts_with("Work.bin.damaged-"); });
    EXPECT_NE(prompts.notices[0].find((profiles / kept).string()), std::string::npos);
    EXPECT_EQ(readWholeFile(profiles / kept), damaged);
    s.reload();
    // After a reload the kept file is not listed, because its name does not end in ".bin".
    EXPECT_EQ(listed(), std::vector<std::string>{"Work"}) << "the kept file is not listed as a profile";
}

TEST_F(ProfileStoreTest, FileThatCannotBeReadIsReportedAndChangesNothing) {
    fs::create_directories(profiles);
    addFiles({"Work.bin"});
    ProfileStore &s = store();
    // A path that does not exist. The next load uses a folder; both must give the read notice and
    // change nothing.
    prompts.openAnswer = root / "vanished.bin";
    const KeyboardState before = state;
    s.loadProfile(0);
    EXPECT_EQ(state, before);
    ASSERT_EQ(prompts.notices.size(), 1u);
    EXPECT_EQ(prompts.notices[0].rfind("Cannot read the profile file\n", 0), 0u);
    EXPECT_EQ(readWholeFile(profiles / "Work.bin"), contentFor("Work.bin"));

    prompts.openAnswer = root.path(); // a folder
    s.loadProfile(0);
    EXPECT_EQ(state, before);
    ASSERT_EQ(prompts.notices.size(), 2u);
    EXPECT_EQ(prompts.notices[1].rfind("Cannot read the profile file\n", 0), 0u);
    EXPECT_EQ(readWholeFile(profiles / "Work.bin"), contentFor("Work.bin"));

    // The file is removed without a reload, so index 0 still names it when copy tries to read it.
    fs::remove(profiles / "Work.bin"); // gone between the listing and the copy
    s.copyProfile(0);
    EXPECT_EQ(prompts.notices.size(), 3u);
    // The failed copy leaves no file behind.
    EXPECT_TRUE(filesIn(profiles).empty());
}

// Only a sound configuration is copied: a short or oversized profile is refused with its problem.
TEST_F(ProfileStoreTest, CopyRefusesAProfileThatIsNotAConfiguration) {
    fs::create_directories(profiles);
    // 10056 + 100 = 10156 bytes and 206916 + 50 = 206966 bytes. Neither matches an accepted size,
    // so the notices report exactly these counts.
    ASSERT_TRUE(writeFileAtomically(profiles / "Short.bin", std::vector<uint8_t>(10056 + 100, 0)));
    ASSERT_TRUE(writeFileAtomically(profiles / "Long.bin", std::vector<uint8_t>(206916 + 50, 0)));
    ProfileStore &s = store();

    s.copyProfile(indexIn(s, "Short"));
    s.copyProfile(indexIn(s, "Long"));

    ASSERT_EQ(prompts.notices.size(), 2u);
    EXPECT_NE(prompts.notices[0].find("Short.bin: the file has 10156 bytes"), std::string::npos);
    EXPECT_NE(prompts.notices[1].find("Long.bin: the file has 206966 bytes"), std::string::npos);
    // Neither refused profile produced a copy.
    EXPECT_EQ(filesIn(profiles), (std::set<std::string>{"Long.bin", "Short.bin"}));
}

TEST_F(ProfileStoreTest, RenameMovesTheProfilesBytes) {
    fs::create_directories(profiles);
    addFiles({"Profile_1.bin", "Profile_2.bin"});
    ProfileStore &s = store();
    s.renameProfile(indexIn(s, "Profile_2"), "Work");
    EXPECT_EQ(filesIn(profiles), (std::set<std::string>{"Profile_1.bin", "Work.bin"}));
    EXPECT_EQ(readWholeFile(profiles / "Work.bin"), contentFor("Profile_2.bin"));
    EXPECT_TRUE(prompts.notices.empty());
}

// Only six profiles are listed; the files beyond them are never overwritten by a command.
TEST_F(ProfileStoreTest, FilesBeyondTheSixListedAreNeverOverwritten) {
    fs::create_directories(profiles);
    addFiles({"Profile_1.bin", "Profile_2.bin", "Profile_3.bin", "Profile_4.bin", "Profile_5.bin", "Profile_6.bin",
              "Profile_7.bin"});
    ProfileStore &s = store();
    // Seven files are present, but only six are listed while the count reports all seven.
    ASSERT_EQ(s.profiles().size(), 6u);
    EXPECT_EQ(s.profileCount(), 7);
    // Which file stays unlisted is found by search rather than assumed.
    std::string hidden;
    for (int i = 1; i <= 7; ++i) {
        const std::string name = "Profile_" + std::to_string(i);
        if (indexIn(s, name) < 0)
            hidden = name;
    }
    ASSERT_FALSE(hidden.empty());

    // Renaming a listed profile onto the unlisted file's name must be refused with the "already
    // exists" notice instead of overwriting that file.
    s.renameProfile(hidden == "Profile_1" ? 1 : 0, hidden);
    ASSERT_EQ(prompts.notices, std::vector<std::string>{"A profile file of this name already exists\n"});
    for (int i = 1; i <= 7; ++i) {
        const std::string file = "Profile_" + std::to_string(i) + ".bin";
        EXPECT_EQ(readWholeFile(profiles / file), contentFor(file)) << file;
    }
}

TEST_F(ProfileStoreTest, NewNeverTakesTheNameOfSomethingInTheFolder) {
    // A folder carrying a profile's file name is neither listed nor replaced.
    fs::create_directories(profiles / "Profile_1.bin"); // a folder is not a profile
    ProfileStore &s = store();
    ASSERT_TRUE(s.profiles().empty());
    s.newProfile();
    EXPECT_TRUE(prompts.notices.empty());
    // new skips the name the folder holds and writes Profile_2.bin.
    EXPECT_EQ(filesIn(profiles), (std::set<std::string>{"Profile_1.bin", "Profile_2.bin"}));
    EXPECT_TRUE(fs::is_directory(profiles / "Profile_1.bin"));
}

TEST_F(ProfileStoreTest, EightFilesShowSix) {
    fs::create_directories(profiles);
    addFiles({"A.bin", "B.bin", "C.bin", "D.bin", "E.bin", "F.bin", "G.bin", "H.bin"});
    ProfileStore &s = store();
    EXPECT_EQ(s.profiles().size(), 6u);
    // With eight files the list holds six sorted by name, and the count reports 7, as it does for
    // seven files.
    EXPECT_EQ(s.profileCount(), 7);
    EXPECT_TRUE(std::is_sorted(s.profiles().begin(), s.profiles().end(),
                               [](const ProfileEntry &a, const ProfileEntry &b) { return a.name < b.name; }));
}

// x.bin and x.bin.bin list under names of their own, and each name acts on its own file: the
// delete of "x" once removed the other file.
TEST_F(ProfileStoreTest, ProfileActsOnTheFileItWasListedFrom) {
    fs::create_directories(profiles);
    addFiles({"x.bin.bin", "x.bin"});
    ProfileStore &s = store();
    // x.bin lists as "x" and x.bin.bin as "x.bin", which sorts them in that order.
    ASSERT_EQ(indexIn(s, "x"), 0);
    ASSERT_EQ(indexIn(s, "x.bin"), 1);

    s.copyProfile(indexIn(s, "x.bin"));
    // Copying "x.bin" reads x.bin.bin and writes a file named "Copy of  x.bin".
    EXPECT_EQ(readWholeFile(profiles / "Copy of  x.bin"), contentFor("x.bin.bin"));
    s.deleteProfile(indexIn(s, "x"));
    // Deleting "x" removes only x.bin.
    EXPECT_EQ(filesIn(profiles), (std::set<std::string>{"Copy of  x.bin", "x.bin.bin"}));
}

TEST_F(ProfileStoreTest, MissingFolderIsCreatedAtTheFirstNewProfile) {
    ProfileStore &s = store();
    EXPECT_TRUE(s.profiles().empty());
    // The first new profile creates the missing folder.
    s.newProfile();
    EXPECT_EQ(filesIn(profiles), std::set<std::string>{"Profile_1.bin"});
    EXPECT_TRUE(prompts.notices.empty());
}

TEST_F(ProfileStoreTest, WriteFailuresAreReported) {
    fs::create_directories(profiles);
    addFiles({"Work.bin"});
    ProfileStore &s = store();

    // An export into a folder that does not exist fails with a notice.
    prompts.saveAnswer = root / "no-such-folder" / "export.bin";
    s.saveProfile(0);
    ASSERT_EQ(prompts.notices.size(), 1u);
    EXPECT_EQ(prompts.notices[0].rfind("Cannot save the profile file\n", 0), 0u);
    EXPECT_EQ(readWholeFile(profiles / "Work.bin"), keymapFileBytes(state, *records)) << "the profile itself is saved";

    fs::remove_all(profiles); // the folder vanished while the manager was open
    // Without an export path, the save writes only the profile, which fails because its folder is
    // gone.
    prompts.saveAnswer.reset();
    s.saveProfile(0);
    ASSERT_EQ(prompts.notices.size(), 2u);
    EXPECT_EQ(prompts.notices[1].rfind("Cannot save the profile file\n", 0), 0u);
}
