#include "model/FileIo.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
    EXPECT_NE(result.message().english().find("/nonexistent-folder/keymap.bin"), std::string::npos);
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

namespace {

// What may stand where a file is to be written or read.
enum class Planted { LinkToFile, LinkToDevice, Fifo, Folder, ForeignFile };

struct PolicyCase {
    const char *name;
    Planted planted;
    bool userWriteTakes; // writeFileAtomically succeeds
    bool ownWriteTakes;  // writeOwnFileAtomically succeeds
    bool userReadGives;  // readWholeFile gives the content
    bool needsRoot;      // a device node or another user's file
};

} // namespace

// Every kind of thing planted in a file's place, against the four ways the programs touch a file:
// nothing blocks, a node that is not a file is never replaced, the program's own files never
// follow a link, and the user's files follow the user's link.
TEST(FileIo, OneFilePolicyForWhateverStandsInTheFilesPlace) {
    const std::vector<PolicyCase> cases = {
        {"link to a file", Planted::LinkToFile, true, true, true, false},
        {"link to a device", Planted::LinkToDevice, false, true, false, true},
        {"named pipe", Planted::Fifo, false, false, false, false},
        {"folder", Planted::Folder, false, false, false, false},
        {"another user's file", Planted::ForeignFile, true, true, true, true},
    };
    const std::vector<uint8_t> before(4, 1), after(3, 2);
    for (const PolicyCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        for (const bool own : {false, true}) {
            ScratchFolder scratch;
            const fs::path place = scratch.dir / "file.bin", target = scratch.dir / "target";
            switch (c.planted) {
            case Planted::LinkToFile:
                ASSERT_TRUE(writeFileAtomically(target, before));
                ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
                fs::create_symlink(target, place);
                break;
            case Planted::LinkToDevice: // a private copy of /dev/null
                ASSERT_EQ(::mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
                fs::create_symlink(target, place);
                break;
            case Planted::Fifo:
                ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0);
                break;
            case Planted::Folder:
                fs::create_directories(place / "inside");
                break;
            case Planted::ForeignFile:
                ASSERT_TRUE(writeFileAtomically(place, before));
                ASSERT_EQ(::chown(place.c_str(), 65534, 65534), 0);
                break;
            }
            struct stat planted {};
            ASSERT_EQ(::lstat(place.c_str(), &planted), 0);

            // Reads never block and never give the program's own file through a link or from
            // another user.
            EXPECT_EQ(readWholeFile(place).has_value(), c.userReadGives);
            const int fd = openOwnFileForReading(place);
            EXPECT_EQ(fd, -1);
            if (fd >= 0)
                ::close(fd);

            const Result written = own ? writeOwnFileAtomically(place, after) : writeFileAtomically(place, after);
            const bool takes = own ? c.ownWriteTakes : c.userWriteTakes;
            EXPECT_EQ(written.ok(), takes) << (own ? "own file: " : "user's file: ") << written.message();
            struct stat now {};
            ASSERT_EQ(::lstat(place.c_str(), &now), 0);
            if (!takes) {
                EXPECT_NE(written.message().english().find("not a file"), std::string::npos) << written.message();
                EXPECT_EQ(now.st_mode & S_IFMT, planted.st_mode & S_IFMT) << "what was there stays";
            } else if (own) {
                EXPECT_TRUE(S_ISREG(now.st_mode)) << "a link is replaced, not followed";
                EXPECT_EQ(now.st_mode & 07777, 0600u);
                EXPECT_EQ(now.st_uid, ::geteuid());
                EXPECT_EQ(readWholeFile(place), after);
            } else {
                EXPECT_EQ(now.st_mode & S_IFMT, planted.st_mode & S_IFMT) << "a link stays a link";
                EXPECT_EQ(readWholeFile(place), after);
            }
            if (c.planted == Planted::LinkToFile) {
                struct stat real {};
                ASSERT_EQ(::stat(target.c_str(), &real), 0);
                EXPECT_EQ(real.st_mode & 07777, 0640u) << "the target keeps its mode";
                EXPECT_EQ(readWholeFile(target), own ? before : after);
            }
            if (c.planted == Planted::LinkToDevice) {
                struct stat device {};
                ASSERT_EQ(::lstat(target.c_str(), &device), 0);
                EXPECT_TRUE(S_ISCHR(device.st_mode)) << "the device stays a device";
            }
            for (const auto &entry : fs::directory_iterator(scratch.dir))
                EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos)
                    << "left behind: " << entry.path();
        }
    }
}

// The program's own folders: made private, refused when they are a link or another user's.
TEST(FileIo, OwnFoldersArePrivateAndNeverALink) {
    ScratchFolder scratch;
    const fs::path made = scratch.dir / "cache" / "quenlar";
    EXPECT_TRUE(ownFolder(made));
    struct stat info {};
    ASSERT_EQ(::lstat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_TRUE(ownFolder(made.string() + "/")) << "there already";

    const fs::path elsewhere = scratch.dir / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_symlink(elsewhere, scratch.dir / "linked");
    EXPECT_FALSE(ownFolder(scratch.dir / "linked"));
    EXPECT_FALSE(ownFolder(scratch.dir / "linked/"));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(elsewhere.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(ownFolder(elsewhere));
    }
}

// A file damaged again and again leaves at most a few copies: the newest, and the message says so
// once the bound is reached.
TEST(FileIo, KeptCopiesOfOneFileAreBounded) {
    ScratchFolder scratch;
    const fs::path file = scratch.dir / "keymap.bin";
    std::vector<fs::path> kept;
    for (uint8_t n = 0; n < kKeptAsideCopies + 3; ++n) {
        ASSERT_TRUE(writeFileAtomically(file, std::vector<uint8_t>(5, n)));
        const auto moved = keepAside(file);
        ASSERT_TRUE(moved);
        kept.push_back(*moved);
    }
    ASSERT_TRUE(writeFileAtomically(scratch.dir / "MacroDefine.bin.damaged-20260101-000000", std::vector<uint8_t>(1)));
    const std::vector<fs::path> copies = keptAsideCopies(file);
    ASSERT_EQ(copies.size(), kKeptAsideCopies);
    EXPECT_TRUE(std::equal(copies.begin(), copies.end(), kept.end() - kKeptAsideCopies)) << "the newest stay";
    EXPECT_EQ(readWholeFile(copies.back()), std::vector<uint8_t>(5, kKeptAsideCopies + 2));
    EXPECT_TRUE(fs::exists(scratch.dir / "MacroDefine.bin.damaged-20260101-000000")) << "another file's copy stays";
}

// A damaged data file the user links to elsewhere is kept aside where it is, the link stays, and
// the file made anew keeps the damaged one's permissions; the program's own file is moved itself.
TEST(FileIo, KeepingALinkedFileAsideKeepsTheLinkAndTheMode) {
    ScratchFolder scratch;
    const fs::path real = scratch.dir / "dotfiles" / "keys.bin", link = scratch.dir / "keymap.bin";
    fs::create_directories(real.parent_path());
    ASSERT_TRUE(writeFileAtomically(real, std::vector<uint8_t>(5, 1)));
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    fs::create_symlink(real, link);

    const auto kept = keepAside(link);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->parent_path(), real.parent_path());
    EXPECT_TRUE(fs::is_symlink(link));
    ASSERT_TRUE(writeFileAtomically(link, std::vector<uint8_t>(3, 2)));
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u) << "made anew, still private";
    EXPECT_EQ(readWholeFile(*kept), std::vector<uint8_t>(5, 1));

    const fs::path journal = scratch.dir / ".journal";
    fs::create_symlink(real, journal);
    const auto moved = keepOwnFileAside(journal);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(fs::is_symlink(*moved)) << "the link itself was moved";
    EXPECT_EQ(readWholeFile(real), std::vector<uint8_t>(3, 2)) << "what it points to is untouched";
}
