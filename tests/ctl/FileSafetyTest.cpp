// What quenlar-ctl does to files it does not own: a damaged keymap.bin started afresh keeps the
// keyboard's macros, and an export never replaces a named pipe or a device with a file.

#include "CtlRunner.h"

#include "virtual/VirtualKeyboard.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace quenlar;
using namespace quenlar::testing;

namespace {

const std::string kMacro = "A  dn\n"
                           "20 ms\n"
                           "A  up\n";

} // namespace

// keymap.bin damaged after a macro reached the keyboard: the fresh keymap.bin takes its macro
// slots from MacroDefine.bin, so the next apply sends the macro again, not empty slots.
TEST(CtlFileSafety, ADamagedKeymapKeepsTheKeyboardsMacros) {
    CtlFixtureFolders folders;
    writeText(folders.root / "macro.txt", kMacro);
    ASSERT_EQ(folders.run({"macro", "import", (folders.root / "macro.txt").string()}).status, 0);
    ASSERT_EQ(folders.run({"apply"}).status, 0);
    const auto slots = VirtualKeyboard(folders.stateFile.string()).memory().macroSlots;

    std::filesystem::resize_file(folders.keymapFile(), 1000);
    const auto assigned = folders.run({"assign", "F1", "basic", "Mute"});
    EXPECT_NE(assigned.err.find("keymap.bin"), std::string::npos) << assigned.err;
    const auto applied = folders.run({"apply"});
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_TRUE(VirtualKeyboard(folders.stateFile.string()).memory().macroSlots == slots)
        << "the keyboard's macro slots were overwritten";
}

// An export names a FIFO or a device: refused with a message, the node stays what it was.
TEST(CtlFileSafety, ExportsNeverReplaceWhatIsNotAFile) {
    CtlFixtureFolders folders;
    writeText(folders.root / "macro.txt", kMacro);
    ASSERT_EQ(folders.run({"macro", "import", (folders.root / "macro.txt").string()}).status, 0);
    ASSERT_EQ(folders.run({"profile", "new"}).status, 0);

    struct Node {
        const char *name;
        mode_t type;
    };
    std::vector<Node> nodes = {{"pipe", S_IFIFO}};
    if (::geteuid() == 0)
        nodes.push_back({"full", S_IFCHR}); // a private copy of /dev/full
    for (const Node &node : nodes) {
        const auto path = folders.root / node.name;
        ASSERT_EQ(::mknod(path.c_str(), node.type | 0600, node.type == S_IFCHR ? makedev(1, 7) : 0), 0) << node.name;
        const auto viaLink = folders.root / (std::string(node.name) + "-link");
        std::filesystem::create_symlink(path, viaLink);
        for (const auto &target : {path, viaLink}) {
            for (const auto &args : std::vector<std::vector<std::string>>{
                     {"macro", "export", "0", target.string()},
                     {"profile", "save", "Profile_1", "--export=" + target.string()},
                 }) {
                const auto outcome = folders.run(args);
                EXPECT_NE(outcome.status, 0) << args[0] << " to " << target;
                EXPECT_NE(outcome.err.find(path.filename().string()), std::string::npos) << outcome.err;
                struct stat info {};
                ASSERT_EQ(::lstat(path.c_str(), &info), 0);
                EXPECT_EQ(info.st_mode & S_IFMT, node.type) << args[0] << " replaced " << path;
                EXPECT_TRUE(std::filesystem::is_symlink(viaLink));
            }
        }
    }
}

// A journal planted in the data folder that names files elsewhere: the next command renames
// nothing, keeps the journal aside and says so, and goes on.
TEST(CtlFileSafety, APlantedJournalRenamesNothing) {
    CtlFixtureFolders folders;
    const auto outside = folders.root / "outside";
    std::filesystem::create_directories(outside);
    writeText(outside / "evil", "evil");
    writeText(outside / "precious", "precious");
    const std::string journal =
        (outside / "evil").string() + '\0' + (outside / "precious").string() + '\0' + "end" + '\0';
    writeText(folders.dataDir / ".quenlar-journal.bin", journal);

    const auto listed = folders.run({"macro", "list"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.err.find("nothing was renamed"), std::string::npos) << listed.err;
    EXPECT_EQ(readText(outside / "precious"), "precious");
    EXPECT_EQ(readText(outside / "evil"), "evil");
    EXPECT_FALSE(std::filesystem::exists(folders.dataDir / ".quenlar-journal.bin"));
    bool kept = false;
    for (const auto &entry : std::filesystem::directory_iterator(folders.dataDir))
        kept |= entry.path().filename().string().starts_with(".quenlar-journal.bin.damaged-") &&
                readText(entry.path()) == journal;
    EXPECT_TRUE(kept) << "the journal is kept aside whole";
}
