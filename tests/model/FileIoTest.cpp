#include "model/FileIo.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quenlar;
namespace fs = std::filesystem;

TEST(FileIo, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    const fs::path dir = fs::temp_directory_path() / ("quenlar-fileio-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "keymap.bin";
    const std::vector<uint8_t> first(100, 1), second(7, 2);
    ASSERT_TRUE(writeFileAtomically(file, first));
    ASSERT_TRUE(writeFileAtomically(file, second));
    EXPECT_EQ(readWholeFile(file), second);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

TEST(FileIo, FailuresAreReportedNotHidden) {
    EXPECT_FALSE(readWholeFile("/nonexistent-folder/keymap.bin"));
    EXPECT_FALSE(readWholeFile(fs::temp_directory_path())); // a folder is not a file
    auto result = writeFileAtomically("/nonexistent-folder/keymap.bin", std::vector<uint8_t>(3, 0));
    EXPECT_FALSE(result);
    EXPECT_NE(result.message().find("/nonexistent-folder/keymap.bin"), std::string::npos);
}

TEST(FileIo, AWriterKilledBeforeTheRenameLeavesTheOldFileWhole) {
    const fs::path dir = fs::temp_directory_path() / ("quenlar-crash-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "MacroDefine.bin";
    const std::vector<uint8_t> old(169860, 0x11), replacement(169860, 0x22);
    ASSERT_TRUE(writeFileAtomically(file, old));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        (void)writeFileAtomically(file, replacement, [] { ::raise(SIGKILL); });
        ::_exit(0); // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(readWholeFile(file), old);

    // The next write still works and replaces the file whole.
    ASSERT_TRUE(writeFileAtomically(file, replacement));
    EXPECT_EQ(readWholeFile(file), replacement);
    fs::remove_all(dir);
}

namespace {

struct ScratchFolder {
    fs::path dir = fs::temp_directory_path() / ("quenlar-files-" + std::to_string(::getpid()));
    ScratchFolder() { fs::create_directories(dir); }
    ~ScratchFolder() { fs::remove_all(dir); }
};

} // namespace

// Only regular files are data files: a FIFO is refused at once (opening it for reading would
// wait for a writer for ever), a device is refused (reading /dev/zero would never end), and a file
// larger than the bound is refused without reading it.
TEST(FileIo, ReadsOnlyRegularFilesWithinTheirBound) {
    ScratchFolder scratch;
    const fs::path fifo = scratch.dir / "keymap.bin";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(readWholeFile(fifo));
    EXPECT_FALSE(readWholeFile("/dev/zero"));

    const fs::path file = scratch.dir / "import.txt";
    ASSERT_TRUE(writeFileAtomically(file, std::vector<uint8_t>(100, 7)));
    EXPECT_TRUE(readWholeFile(file, 100));
    EXPECT_FALSE(readWholeFile(file, 99));

    // A file whose size the system does not state (the kernel's files give 0) is read whole.
    const std::optional<std::vector<uint8_t>> status = readWholeFile("/proc/self/status");
    ASSERT_TRUE(status);
    const std::string text(status->begin(), status->end());
    EXPECT_TRUE(text.starts_with("Name:")) << text.substr(0, 40);
    EXPECT_NE(text.find("VmRSS:"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

TEST(FileIo, WritesThroughASymbolicLinkAndKeepsTheFileMode) {
    ScratchFolder scratch;
    const fs::path real = scratch.dir / "real" / "keymap.bin";
    fs::create_directories(real.parent_path());
    ASSERT_TRUE(writeFileAtomically(real, std::vector<uint8_t>(4, 1)));
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    const fs::path link = scratch.dir / "keymap.bin";
    fs::create_symlink("real/keymap.bin", link); // relative, like a user's dotfiles link
    const fs::path chained = scratch.dir / "chained.bin";
    fs::create_symlink(link, chained);

    ASSERT_TRUE(writeFileAtomically(chained, std::vector<uint8_t>(3, 2)));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(chained));
    EXPECT_EQ(readWholeFile(real), std::vector<uint8_t>(3, 2));
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // Nothing is left beside either the link or the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(real.parent_path()), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.dir), fs::directory_iterator()), 3);
}

// What a killed writer left beside the data files goes at the next start; a temporary that may
// belong to another program's write in progress, and anything else in the folder, stays.
TEST(FileIo, StaleTemporariesOfUnfinishedWritesAreRemoved) {
    ScratchFolder scratch;
    auto make = [&](const std::string &name, std::chrono::seconds age) {
        const fs::path file = scratch.dir / name;
        ASSERT_TRUE(writeFileAtomically(file, std::vector<uint8_t>(3, 1)));
        fs::last_write_time(file, fs::file_time_type::clock::now() - age);
    };
    make("keymap.bin.partial-Ab3dE9", std::chrono::hours(1));
    make("MacroDefine.bin.partial-zz0099", std::chrono::minutes(2));
    make("keymap.bin.partial-Fresh1", std::chrono::seconds(0)); // another program is writing it
    make("keymap.bin", std::chrono::hours(1));                  // the data itself
    make("notes.txt.partial-Ab3dE9", std::chrono::hours(1));    // not a data file's temporary
    make("keymap.bin.backup", std::chrono::hours(1));           // the user's own copy
    EXPECT_EQ(removeStaleTemporaries(scratch.dir), 2);
    std::set<std::string> left;
    for (const auto &entry : fs::directory_iterator(scratch.dir))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"keymap.bin.partial-Fresh1", "keymap.bin", "notes.txt.partial-Ab3dE9",
                                           "keymap.bin.backup"}));
    EXPECT_EQ(removeStaleTemporaries(scratch.dir / "missing"), 0);
}

// Files kept aside within one second get names of their own; none replaces another, and a file
// that cannot be renamed stays where it is.
TEST(FileIo, FilesKeptAsideNeverReplaceOneAnother) {
    const fs::path dir = fs::temp_directory_path() / ("quenlar-keepaside-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "keymap.bin";
    std::set<fs::path> kept;
    for (uint8_t n = 0; n < 3; ++n) {
        ASSERT_TRUE(writeFileAtomically(file, std::vector<uint8_t>(5, n)));
        const auto moved = keepAside(file);
        ASSERT_TRUE(moved);
        EXPECT_TRUE(moved->filename().string().starts_with("keymap.bin.damaged-")) << *moved;
        EXPECT_EQ(readWholeFile(*moved), std::vector<uint8_t>(5, n));
        kept.insert(*moved);
    }
    EXPECT_EQ(kept.size(), 3u);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(keepAside(file)) << "nothing to keep";

    if (::geteuid() != 0) {
        ASSERT_TRUE(writeFileAtomically(file, std::vector<uint8_t>(5, 9)));
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(keepAside(file));
        fs::permissions(dir, fs::perms::owner_all);
        EXPECT_EQ(readWholeFile(file), std::vector<uint8_t>(5, 9));
    }
    fs::remove_all(dir);
}
