// The profile commands leave the same files as the profile manager: every step runs once through
// quenlar-ctl and once through the ProfileStore driven as the dialog drives it, on twin folders.

#include "CtlRunner.h"
#include "support/ScriptedPrompts.h"

#include "keymap/KeymapFile.h"
#include "profile/ProfileMessages.h"
#include "profile/ProfileStore.h"

#include <functional>

using namespace quenlar;
using namespace quenlar::testing;
namespace fs = std::filesystem;

namespace {

// The profile manager over a data folder, as the window opens it: the working configuration is
// what keymap.bin holds, and after the dialog the refresh saves keymap.bin again.
class ManagerTwin {
public:
    // Holds only the data folder; each step() opens the configuration from it afresh, so nothing
    // carries over from one step to the next except the files.
    explicit ManagerTwin(fs::path dataDir) : dataDir_(std::move(dataDir)) {}

    void step(const std::function<void(ProfileStore &, ScriptedPrompts &)> &action) {
        KeyboardState working;
        auto records = std::make_unique<HostKeyRecords>();
        // ASSERT_TRUE here returns only from step(), not from the test: on a failed load the
        // action and the save are skipped, and the folder comparison in the test's loop then
        // reports the difference.
        ASSERT_TRUE(loadKeymapFile(dataDir_ / "keymap.bin", KeymapLoadMode::Full, working, *records));
        ScriptedPrompts prompts;
        ProfileStore store(dataDir_ / "Configure", prompts, working, *records, working);
        // The store is reloaded before the action runs, and the action finds its profile by name
        // through indexOf, which reads profiles().
        store.reload();
        action(store, prompts);
        // The save runs after every action, including ones that leave the configuration alone, so
        // keymap.bin on this side is rewritten at each step just as the refresh after the dialog
        // would.
        ASSERT_TRUE(saveKeymapFile(dataDir_ / "keymap.bin", working, *records));
    }

    // Linear search by exact name, so a name like "Copy of  Profile_1" must match with both
    // spaces. The first match wins. A missing name records a non-fatal failure and returns
    // kNoSelection, so the step still runs and the folder comparison shows the result.
    static int indexOf(const ProfileStore &store, const std::string &name) {
        for (std::size_t i = 0; i < store.profiles().size(); ++i)
            if (store.profiles()[i].name == name)
                return static_cast<int>(i);
        ADD_FAILURE() << "no profile " << name;
        return ProfileStore::kNoSelection;
    }

private:
    fs::path dataDir_;
};

// The assign runs before the copy, so both folders start with the same keymap.bin that has F1
// assigned. Every later step must leave byte-identical folders on both sides.
TEST(ProfileCommands, LeaveTheSameFilesAsTheProfileManager) {
    CtlFixtureFolders folders;
    ASSERT_EQ(folders.run({"assign", "F1", "key", "LCtrl"}).status, 0);
    const fs::path twinData = folders.root / "twin-data";
    // A recursive copy of the data folder makes the twin, so the manager side starts from exactly
    // the files quenlar-ctl left.
    fs::copy(folders.dataDir, twinData, fs::copy_options::recursive);
    ManagerTwin twin(twinData);
    // A blank configuration made elsewhere: all zero, every key without an action, so loading it
    // is asked first (yes from --yes and from the manager's prompts).
    const fs::path blankFile = folders.root / "blank.bin";
    writeText(blankFile, std::string(kKeymapFileSize, '\0'));
    // Each side exports to its own file, and the two are compared after the loop.
    const fs::path myExport = folders.root / "mine-export.bin", twinExport = folders.root / "twin-export.bin";

    struct Step {
        std::vector<std::string> args;
        std::function<void(ProfileStore &, ScriptedPrompts &)> manager;
    };
    using Twin = ManagerTwin;
    // The order matters because later steps name what earlier ones made. The two "new" steps make
    // Profile_1 and Profile_2, the copy makes "Copy of  Profile_1", and the rename turns Profile_2
    // into Work. The final delete leaves the two names that the list check expects.
    const std::vector<Step> steps = {
        {{"profile", "new"}, [](ProfileStore &s, ScriptedPrompts &) { s.newProfile(); }},
        {{"profile", "new"}, [](ProfileStore &s, ScriptedPrompts &) { s.newProfile(); }},
        {{"profile", "copy", "Profile_1"},
         [](ProfileStore &s, ScriptedPrompts &) { s.copyProfile(Twin::indexOf(s, "Profile_1")); }},
        {{"profile", "rename", "Profile_2", "Work"},
         [](ProfileStore &s, ScriptedPrompts &) { s.renameProfile(Twin::indexOf(s, "Profile_2"), "Work"); }},
        {{"profile", "save", "Work", "--export=" + myExport.string()},
         [&](ProfileStore &s, ScriptedPrompts &p) {
             // The save dialog is answered with twinExport, where quenlar-ctl gets myExport
             // through --export.
             p.saveAnswer = twinExport;
             s.saveProfile(Twin::indexOf(s, "Work"));
         }},
        {{"--yes", "profile", "load", "Work", "--from=" + blankFile.string()},
         [&](ProfileStore &s, ScriptedPrompts &p) {
             p.openAnswer = blankFile;
             s.loadProfile(Twin::indexOf(s, "Work"));
         }},
        {{"profile", "load", "Copy of  Profile_1"},
         [&](ProfileStore &s, ScriptedPrompts &p) {
             // Without --from, quenlar-ctl loads the profile's own file, so the open dialog is
             // answered with that same file from the store's list.
             const int index = Twin::indexOf(s, "Copy of  Profile_1");
             p.openAnswer = s.profiles()[index].file;
             s.loadProfile(index);
         }},
        {{"--yes", "profile", "delete", "Profile_1"},
         [](ProfileStore &s, ScriptedPrompts &p) {
             // Confirms the delete, as --yes does for quenlar-ctl.
             p.confirmAnswer = true;
             s.deleteProfile(Twin::indexOf(s, "Profile_1"));
         }},
    };
    // For each step, quenlar-ctl runs first, then the manager on the twin, then the whole folders
    // are compared. The ASSERTs stop at the first step that diverges. args[1] names the
    // subcommand, except in the steps led by --yes, where it is "profile".
    for (const auto &step : steps) {
        const auto outcome = folders.run(step.args);
        ASSERT_EQ(outcome.status, 0) << step.args[1] << ": " << outcome.err;
        twin.step(step.manager);
        ASSERT_TRUE(folderContents(folders.dataDir) == folderContents(twinData)) << "after profile " << step.args[1];
    }
    EXPECT_EQ(readText(myExport), readText(twinExport));
    // The export is a whole configuration file, kKeymapFileSize bytes, and not just a part of one.
    EXPECT_EQ(readText(myExport).size(), kKeymapFileSize);
    const auto list = folders.run({"profile", "list"});
    // Only the copy and Work remain, listed one per line in this order.
    EXPECT_EQ(list.out, "Copy of  Profile_1\nWork\n");
}

// One refused command. The instantiation uses name as the test's name, so each name must be unique
// and made only of letters, digits and underscores.
struct RefusedProfileCommand {
    const char *name;
    // Number of "profile new" runs before the command, e.g. 6 so that a seventh new or a copy is
    // refused.
    int existing; // profiles made first
    std::vector<std::string> args;
    // A substring that must appear in stderr, not the whole message.
    std::string message;
    // Prints only the row's name, so gtest's output names the row and not its fields.
    friend void PrintTo(const RefusedProfileCommand &row, std::ostream *out) { *out << row.name; }
};

class RefusedProfileCommands : public ::testing::TestWithParam<RefusedProfileCommand> {};

// A refused command must exit with 1, write exactly one line to stderr containing the row's
// message, and leave every file in the data folder as it was.
TEST_P(RefusedProfileCommands, SayWhyAndChangeNoFile) {
    CtlFixtureFolders folders;
    for (int i = 0; i < GetParam().existing; ++i)
        ASSERT_EQ(folders.run({"profile", "new"}).status, 0);
    ASSERT_EQ(folders.run({"macro", "new"}).status, 0); // so that keymap.bin exists
    // The snapshot is taken after the setup runs, so only the refused command can make it differ.
    const auto files = folderContents(folders.dataDir);
    const auto outcome = folders.run(GetParam().args);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(lineCount(outcome.err), 1) << outcome.err;
    EXPECT_NE(outcome.err.find(GetParam().message), std::string::npos) << outcome.err;
    EXPECT_TRUE(folderContents(folders.dataDir) == files) << "files changed";
}

// The rows cover the six-profile limit for new and copy, keeping at least one profile, a delete
// without --yes, renames to "../evil" or to a name already listed (with or without ".bin"), an
// unknown profile, and loads from missing or non-keymap files. The last rows show that --language
// picks the language of the store's messages.
INSTANTIATE_TEST_SUITE_P(
    Ctl, RefusedProfileCommands,
    ::testing::Values(
        RefusedProfileCommand{"SeventhNew", 6, {"profile", "new"}, "Only Create Six Profile mostly"},
        RefusedProfileCommand{"CopyWithSix", 6, {"profile", "copy", "Profile_1"}, "Only Create Six Profile mostly"},
        RefusedProfileCommand{
            "DeleteTheLastOne", 1, {"--yes", "profile", "delete", "Profile_1"}, "Please keep a profile"},
        RefusedProfileCommand{"DeleteUnconfirmed", 2, {"profile", "delete", "Profile_1"}, "Delete current profile ?"},
        RefusedProfileCommand{"RenameOutOfTheFolder", 1, {"profile", "rename", "Profile_1", "../evil"}, "\"..\""},
        RefusedProfileCommand{
            "RenameToAListedName", 2, {"profile", "rename", "Profile_1", "Profile_2"}, "exists already"},
        RefusedProfileCommand{"UnknownProfile", 1, {"profile", "save", "Profile_9"}, "no profile called"},
        RefusedProfileCommand{
            "LoadFromAMissingFile", 1, {"profile", "load", "Profile_1", "--from=/nonexistent/x.bin"}, "x.bin"},
        RefusedProfileCommand{"LoadFromATextFile",
                              1,
                              {"profile", "load", "Profile_1", "--from=/etc/services"},
                              "This file is not a keyboard configuration, so nothing was changed; services: the file "
                              "has "},
        RefusedProfileCommand{
            "RenameToANameListedAlike", 2, {"profile", "rename", "Profile_1", "Profile_2.bin"}, "exists already"},
        // The profile store's messages in the language the options chose.
        RefusedProfileCommand{"DeleteTheLastOneInChinese",
                              1,
                              {"--language=chinese", "--yes", "profile", "delete", "Profile_1"},
                              "quenlar-ctl: 请至少保留一个配置文件\n"},
        RefusedProfileCommand{"DeleteUnconfirmedInChinese",
                              2,
                              {"--language=chinese", "profile", "delete", "Profile_1"},
                              "\"删除当前配置文件吗\" was not confirmed"},
        RefusedProfileCommand{"LoadFromATextFileInChinese",
                              1,
                              {"--language=chinese", "profile", "load", "Profile_1", "--from=/etc/services"},
                              "该文件不是键盘配置，未做任何更改; services: 文件有 "}),
    [](const ::testing::TestParamInfo<RefusedProfileCommand> &info) { return std::string(info.param.name); });

} // namespace
