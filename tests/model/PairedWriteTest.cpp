// The paired write's journal: an interrupted write is finished by the next program, through a
// data file that is the user's link too; a journal that names anything but the data files'
// temporaries in its own folder renames nothing and is kept aside; a failed rename keeps the
// journal and its temporaries for the next try; a link at the journal's name is never followed.

#include "model/PairedWrite.h"
#include "keymap/TempFolder.h"
#include "model/DataFolderLock.h"
#include "model/FileIo.h"
#include "support/CatalogueText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <linux/fs.h>
#include <map>
#include <set>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quenlar;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

using quenlar::testing::TempFolder;

std::vector<uint8_t> bytesOf(const std::string &text) {
    return {text.begin(), text.end()};
}

// Truncates or creates the file and writes the text as it stands, so a string built with the s
// suffix keeps its zero bytes. The ASSERT only leaves this helper, so a caller that must stop
// checks HasFatalFailure afterwards.
void put(const fs::path &file, const std::string &text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << file;
}

// When readWholeFile gives nothing, the marker text stands in, so a missing or unreadable file
// compares unequal to any expected content.
std::string textOf(const fs::path &file) {
    const auto bytes = readWholeFile(file);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<unreadable>";
}

// Lists only the top level, sorted by name as the set keeps them, so equality with a literal set
// checks both "these exist" and "nothing else does".
std::set<std::string> namesIn(const fs::path &folder) {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Counts as a temporary any name holding ".partial-" anywhere, so the kept-aside journal or a data
// file never matches but every writer's temporary does.
std::vector<std::string> temporariesIn(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &name : namesIn(folder))
        if (name.find(".partial-") != std::string::npos)
            names.push_back(name);
    return names;
}

// Uses lstat, so a dangling link or a FIFO counts as present, where fs::exists would follow the
// link and report a missing target as absent.
bool isThere(const fs::path &path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Every entry under `root` (links not followed): its kind, and a file's bytes or a link's target.
std::map<std::string, std::string> snapshot(const fs::path &root) {
    std::map<std::string, std::string> tree;
    // The iterator does not descend through links to folders by default, so the "alias" link or a
    // link at the journal's name is recorded as a link and not walked.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().lexically_relative(root).string();
        struct stat info {};
        // EXPECT rather than ASSERT keeps one failed lstat from hiding the rest of the tree.
        EXPECT_EQ(::lstat(it->path().c_str(), &info), 0) << name;
        std::string kind = "other";
        // File contents are read only for regular files, so a FIFO in the tree is never opened and
        // the snapshot cannot block on it.
        if (S_ISREG(info.st_mode))
            kind = "file " + textOf(it->path());
        else if (S_ISLNK(info.st_mode))
            kind = "link " + fs::read_symlink(it->path()).string();
        else if (S_ISDIR(info.st_mode))
            kind = "folder";
        else if (S_ISFIFO(info.st_mode))
            kind = "fifo";
        // The owner is part of each entry, so a chown shows up as a change just as new bytes, a
        // new link target or a new kind would.
        tree[name] = kind + " uid " + std::to_string(info.st_uid);
    }
    return tree;
}

// Old and new contents differ in every pair, so reading a data file tells which side of the write
// it is on.
const std::vector<uint8_t> kOldKeymap = bytesOf("old keymap"), kNewKeymap = bytesOf("new keymap");
const std::vector<uint8_t> kOldMacros = bytesOf("old macros"), kNewMacros = bytesOf("new macros");

// The keymap comes first and the macros second; the journal checks below expect the keymap's
// temporary to be recorded first and MacroDefine.bin to be the last name before "end".
std::array<FileContent, 2> pairOf(const fs::path &data, const std::vector<uint8_t> &keymap,
                                  const std::vector<uint8_t> &macros) {
    return {FileContent{data / "keymap.bin", keymap}, FileContent{data / "MacroDefine.bin", macros}};
}

// Thrown from the step callback to abandon the write mid-way; EXPECT_THROW in writeStopped
// requires writeFilesTogether to let it pass out uncaught.
struct Stopped {};

// A paired write of the new pair, stopped (like a killed writer) at the `occurrence`th `at`.
void writeStopped(const fs::path &data, PairedWriteStep at, int occurrence = 1) {
    // Counts matches of `at` only: the && keeps ++seen from running for other steps, so occurrence
    // 1 stops at the first such step, e.g. FileRenamed with 1 stops after exactly one rename.
    int seen = 0;
    const auto files = pairOf(data, kNewKeymap, kNewMacros);
    EXPECT_THROW((void)writeFilesTogether(data, files,
                                          [&](PairedWriteStep step) {
                                              if (step == at && ++seen == occurrence)
                                                  throw Stopped{};
                                          }),
                 Stopped);
}

// Marks a folder immutable (root) or read-only (anyone else) for the test's span, so that no
// file in it can be renamed.
class Unrenamable {
public:
    // Without root the write bit is dropped, which blocks creating and renaming entries;
    // fs::permissions replaces the whole mode, so undo has to set the owner bits back.
    explicit Unrenamable(const fs::path &folder) : folder_(folder) {
        if (::geteuid() != 0) {
            fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
            active_ = true;
            return;
        }
        // Root ignores mode bits, so only the immutable flag stops renames; fd_ stays -1 on the
        // other path and undo uses that to tell the two apart.
        fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            // Stays inactive when either ioctl fails, and the test then skips rather than report a
            // rename failure that never happened.
            active_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    // Undoing in the destructor lets the scratch folder be removed even when the test returns
    // early.
    ~Unrenamable() { undo(); }
    Unrenamable(const Unrenamable &) = delete;
    Unrenamable &operator=(const Unrenamable &) = delete;
    bool active() const { return active_; }
    // Resets fd_ and active_ at the end, so a second call, such as the destructor's after an
    // explicit undo, does nothing.
    void undo() {
        if (active_ && fd_ < 0)
            fs::permissions(folder_, fs::perms::owner_all);
        if (active_ && fd_ >= 0) {
            int flags = 0;
            if (::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                (void)::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
            }
        }
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        active_ = false;
    }

private:
    // The folder made unchangeable; kept so undo can restore its mode.
    fs::path folder_;
    // Open folder descriptor used for the flag ioctls on the root path, -1 otherwise.
    int fd_ = -1;
    // True only while a change is in place, so undo never restores what was not changed.
    bool active_ = false;
};

} // namespace

// A writer stopped once its journal exists (before any rename, or after the first) is finished by
// finishPairedWrite: both files become new, the journal goes, nothing is left behind. Until then
// the journal names only bare names, is private, and keeps its temporaries from being removed as
// stale.
TEST(PairedWrite, AnInterruptedPairedWriteIsFinished) {
    // Zero stops right after the journal is written; one stops after the first rename, so one
    // temporary is already gone.
    for (const int renamedBefore : {0, 1}) {
        SCOPED_TRACE("files renamed before the stop: " + std::to_string(renamedBefore));
        TempFolder scratch("quenlar-paired");
        const fs::path data = scratch.path();
        // The first write lays down the old pair and, as the next check shows, leaves only the two
        // data files behind.
        ASSERT_TRUE(writeFilesTogether(data, pairOf(data, kOldKeymap, kOldMacros)));
        EXPECT_EQ(namesIn(data), (std::set<std::string>{"keymap.bin", "MacroDefine.bin"}));
        if (renamedBefore == 0)
            writeStopped(data, PairedWriteStep::JournalWritten);
        else
            writeStopped(data, PairedWriteStep::FileRenamed);

        const fs::path journal = data / kJournalFileName;
        struct stat info {};
        ASSERT_EQ(::lstat(journal.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        // Only the owner may read or write the journal; the mask also takes in set-id and sticky
        // bits.
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        const std::string recorded = textOf(journal);
        EXPECT_EQ(recorded.find('/'), std::string::npos) << "only bare names";
        EXPECT_TRUE(recorded.starts_with("keymap.bin.partial-")) << recorded;
        // The s suffix keeps the embedded zero bytes, so the check covers the separators as well
        // as the names.
        EXPECT_TRUE(recorded.ends_with("\0MacroDefine.bin\0end\0"s)) << recorded;
        // Still two when one rename is done: the temporaries come from the journal's names, while
        // temporariesIn counts only what is on disk.
        EXPECT_EQ(journaledTemporaries(data).size(), 2u);
        EXPECT_EQ(temporariesIn(data).size(), 2u - static_cast<unsigned>(renamedBefore));

        // A start clears stale temporaries: the journal's stay, an old one of an earlier write goes.
        for (const auto &name : temporariesIn(data))
            fs::last_write_time(data / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
        put(data / "keymap.bin.partial-Old123", "stale");
        fs::last_write_time(data / "keymap.bin.partial-Old123",
                            fs::file_time_type::clock::now() - std::chrono::hours(1));
        EXPECT_EQ(removeStaleTemporaries(data), 1);
        EXPECT_EQ(temporariesIn(data).size(), 2u - static_cast<unsigned>(renamedBefore));

        const JournalFinish finish = finishPairedWrite(data);
        // Counts only the renames done by this finish: 2 when stopped before any rename, 1 when
        // one was already done.
        EXPECT_EQ(finish.replaced, 2 - renamedBefore);
        EXPECT_TRUE(finish.problem.empty()) << finish.problem;
        EXPECT_EQ(readWholeFile(data / "keymap.bin"), kNewKeymap);
        EXPECT_EQ(readWholeFile(data / "MacroDefine.bin"), kNewMacros);
        EXPECT_EQ(namesIn(data), (std::set<std::string>{"keymap.bin", "MacroDefine.bin"}));

        // With the journal gone a second finish has nothing to do and reports no problem.
        const JournalFinish again = finishPairedWrite(data);
        EXPECT_EQ(again.replaced, 0);
        EXPECT_TRUE(again.problem.empty()) << again.problem;
    }
}

// The program that takes the data folder's lock finishes the write.
TEST(PairedWrite, TakingTheDataFolderLockFinishesTheWrite) {
    TempFolder scratch("quenlar-paired");
    const fs::path data = scratch.path();
    ASSERT_TRUE(writeFilesTogether(data, pairOf(data, kOldKeymap, kOldMacros)));
    writeStopped(data, PairedWriteStep::JournalWritten);
    // Acquiring the lock is expected to run the finish, so the new pair is in place and the
    // journal gone without any direct finishPairedWrite call.
    DataFolderLock lock(data, "quenlar-ctl");
    ASSERT_TRUE(lock.acquire());
    EXPECT_EQ(readWholeFile(data / "keymap.bin"), kNewKeymap);
    EXPECT_EQ(readWholeFile(data / "MacroDefine.bin"), kNewMacros);
    EXPECT_FALSE(isThere(data / kJournalFileName));
}

// keymap.bin may be the user's link to a file in another folder: the write goes through it, its
// temporary lies beside the file it lands in, named after that file, and the finish follows the
// link again. The link stays a link, and the file keeps its mode.
TEST(PairedWrite, ADataFileThatIsALinkToAnotherFolderIsFinished) {
    // Each row gives the link placed at data/keymap.bin and the file, relative to the scratch
    // root, that the write should land in.
    struct Row {
        const char *label;
        std::function<std::string(const fs::path &root)> linkTarget; // of data/keymap.bin
        const char *landing;                                         // relative to root
    };
    const std::vector<Row> rows{
        {"relative link", [](const fs::path &) { return "../elsewhere/mykeys.bin"s; }, "elsewhere/mykeys.bin"},
        {"absolute link", [](const fs::path &root) { return (root / "elsewhere" / "mykeys.bin").string(); },
         "elsewhere/mykeys.bin"},
        // The link names the data folder by another path: its temporary still counts as journaled.
        {"link through another name of the data folder",
         [](const fs::path &root) { return (root / "alias" / "mykeys.bin").string(); }, "data/mykeys.bin"},
    };
    // Every row builds a fresh tree, so a temporary or journal left by one row cannot count in the
    // next.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        TempFolder scratch("quenlar-paired");
        const fs::path root = scratch.path(), data = root / "data";
        fs::create_directories(data);
        fs::create_directories(root / "elsewhere");
        // Made in every row, but only the third row's link goes through it, reaching
        // data/mykeys.bin by another path.
        fs::create_directory_symlink("data", root / "alias");
        const fs::path landing = root / row.landing;
        put(landing, "older");
        // A mode other than what a fresh temporary might get, so the check after the finish shows
        // the mode carried over to the renamed file.
        ASSERT_EQ(::chmod(landing.c_str(), 0600), 0);
        const std::string target = row.linkTarget(root);
        fs::create_symlink(target, data / "keymap.bin");
        ASSERT_TRUE(writeFilesTogether(data, pairOf(data, kOldKeymap, kOldMacros)));
        EXPECT_EQ(readWholeFile(landing), kOldKeymap);

        writeStopped(data, PairedWriteStep::JournalWritten);
        // Exactly one temporary named after mykeys.bin must lie in the landing file's folder, not
        // in data beside the link.
        const auto beside = temporariesIn(landing.parent_path());
        const std::string mine = "mykeys.bin.partial-";
        ASSERT_EQ(
            std::count_if(beside.begin(), beside.end(), [&](const std::string &n) { return n.starts_with(mine); }), 1);
        const std::string recorded = textOf(data / kJournalFileName);
        EXPECT_EQ(recorded.find('/'), std::string::npos) << "only bare names";
        EXPECT_NE(recorded.find(mine), std::string::npos);
        // The journal pairs the landing file's temporary with the link's bare name keymap.bin, and
        // the finish follows that link again.
        EXPECT_NE(recorded.find("\0keymap.bin\0"s), std::string::npos);
        // With age zero any unjournaled temporary in data would be removed; in the third row the
        // landing temporary lies in data itself, so 0 shows it is known as journaled even though
        // the link reaches it through alias.
        EXPECT_EQ(removeStaleTemporaries(data, std::chrono::seconds(0)), 0);

        const JournalFinish finish = finishPairedWrite(data);
        EXPECT_EQ(finish.replaced, 2);
        EXPECT_TRUE(finish.problem.empty()) << finish.problem;
        // The rename replaced the file the link points at, not the link, so the link and its exact
        // target text remain.
        EXPECT_TRUE(fs::is_symlink(data / "keymap.bin"));
        EXPECT_EQ(fs::read_symlink(data / "keymap.bin").string(), target);
        EXPECT_EQ(readWholeFile(landing), kNewKeymap);
        EXPECT_EQ(readWholeFile(data / "MacroDefine.bin"), kNewMacros);
        struct stat info {};
        ASSERT_EQ(::stat(landing.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        // Both folders are checked because in the first two rows the temporary sat in elsewhere,
        // and in the third in data.
        EXPECT_TRUE(temporariesIn(landing.parent_path()).empty());
        EXPECT_TRUE(temporariesIn(data).empty());
        EXPECT_FALSE(isThere(data / kJournalFileName));
    }
}

// A folder in a data file's place stops the finish before any rename; the journal and both
// temporaries stay, are named again at the next start, and finish once the folder is gone.
TEST(PairedWrite, AFinishThatCannotReplaceAFileKeepsTheJournalAndItsTemporaries) {
    TempFolder scratch("quenlar-paired");
    const fs::path data = scratch.path();
    ASSERT_TRUE(writeFilesTogether(data, pairOf(data, kOldKeymap, kOldMacros)));
    writeStopped(data, PairedWriteStep::JournalWritten);
    const std::string recorded = textOf(data / kJournalFileName);
    // A non-empty folder where MacroDefine.bin was cannot be replaced by renaming a file onto it.
    fs::remove(data / "MacroDefine.bin");
    fs::create_directory(data / "MacroDefine.bin");
    put(data / "MacroDefine.bin" / "inside", "x");

    const JournalFinish stuck = finishPairedWrite(data);
    // Zero, and keymap.bin still old below: the finish checks every target before renaming any,
    // rather than leaving a half-new pair.
    EXPECT_EQ(stuck.replaced, 0);
    EXPECT_NE(stuck.problem.english().find("could not be finished"), std::string::npos) << stuck.problem;
    EXPECT_NE(stuck.problem.english().find((data / "MacroDefine.bin").string()), std::string::npos) << stuck.problem;
    // Checked only when the problem has a Chinese text; it gives the journal's path, the blocked
    // file and the same outcome as the English one.
    if (const auto chinese = quenlar::testing::chinese(stuck.problem)) {
        EXPECT_EQ(*chinese, "记录于 " + (data / kJournalFileName).string() + " 的未完成写入无法完成：" +
                                (data / "MacroDefine.bin").string() +
                                " 不是普通文件；该记录及其临时文件已保留，下次启动时再试。");
    }
    // Byte for byte the same journal, so the next start retries the very same renames.
    EXPECT_EQ(textOf(data / kJournalFileName), recorded);
    EXPECT_EQ(temporariesIn(data).size(), 2u);
    EXPECT_EQ(journaledTemporaries(data).size(), 2u);
    EXPECT_EQ(readWholeFile(data / "keymap.bin"), kOldKeymap) << "nothing renamed";
    // Even at age zero neither temporary is removed, because the kept journal still names both.
    EXPECT_EQ(removeStaleTemporaries(data, std::chrono::seconds(0)), 0);

    // With the folder gone, renaming the macro temporary creates MacroDefine.bin afresh, and both
    // renames count.
    fs::remove_all(data / "MacroDefine.bin");
    const JournalFinish finish = finishPairedWrite(data);
    EXPECT_EQ(finish.replaced, 2);
    EXPECT_TRUE(finish.problem.empty()) << finish.problem;
    EXPECT_EQ(readWholeFile(data / "keymap.bin"), kNewKeymap);
    EXPECT_EQ(readWholeFile(data / "MacroDefine.bin"), kNewMacros);
    EXPECT_EQ(namesIn(data), (std::set<std::string>{"keymap.bin", "MacroDefine.bin"}));
}

// A rename that fails (keymap.bin's folder cannot be changed) after another succeeded: the journal
// stays and so does the temporary not renamed; the next try finishes what is left.
TEST(PairedWrite, ARenameThatFailsKeepsTheJournalForTheNextTry) {
    TempFolder scratch("quenlar-paired");
    const fs::path root = scratch.path(), data = root / "data", elsewhere = root / "elsewhere";
    fs::create_directories(data);
    fs::create_directories(elsewhere);
    // A relative link, so keymap.bin's temporary and its rename land in elsewhere while
    // MacroDefine.bin's stay in data.
    fs::create_symlink("../elsewhere/mykeys.bin", data / "keymap.bin");
    ASSERT_TRUE(writeFilesTogether(data, pairOf(data, kOldKeymap, kOldMacros)));
    writeStopped(data, PairedWriteStep::JournalWritten);
    const std::string recorded = textOf(data / kJournalFileName);

    // Declared after scratch, so it is destroyed first and the folder is changeable again before
    // the scratch folder is deleted.
    Unrenamable frozen(elsewhere);
    if (!frozen.active())
        GTEST_SKIP() << "cannot make a folder unchangeable here";
    const JournalFinish stuck = finishPairedWrite(data);
    // Undone at once, so the second finish below can rename in elsewhere.
    frozen.undo();
    // Only the rename inside data succeeds; the one in elsewhere fails, and the finish still
    // reports that one rename as done.
    EXPECT_EQ(stuck.replaced, 1) << "the macro library";
    EXPECT_NE(stuck.problem.english().find("could not be finished"), std::string::npos) << stuck.problem;
    EXPECT_NE(stuck.problem.english().find("mykeys.bin"), std::string::npos) << stuck.problem;
    EXPECT_EQ(textOf(data / kJournalFileName), recorded);
    // The temporary whose rename failed is still in elsewhere, and mykeys.bin below still holds
    // the old keymap.
    EXPECT_EQ(temporariesIn(elsewhere).size(), 1u);
    EXPECT_EQ(readWholeFile(elsewhere / "mykeys.bin"), kOldKeymap);
    EXPECT_EQ(readWholeFile(data / "MacroDefine.bin"), kNewMacros);

    const JournalFinish finish = finishPairedWrite(data);
    // Only the remaining rename is done and counted; the macro file renamed by the first try is
    // not renamed again.
    EXPECT_EQ(finish.replaced, 1);
    EXPECT_TRUE(finish.problem.empty()) << finish.problem;
    EXPECT_EQ(readWholeFile(elsewhere / "mykeys.bin"), kNewKeymap);
    EXPECT_TRUE(temporariesIn(elsewhere).empty());
    EXPECT_FALSE(isThere(data / kJournalFileName));
}

// A link planted at the journal's name (the folder may be another user's to write) is replaced
// by the journal, never written through; a FIFO or a folder there makes the write fail whole.
TEST(PairedWrite, ALinkAtTheJournalsNameIsReplacedNotWrittenThrough) {
    TempFolder scratch("quenlar-paired");
    const fs::path root = scratch.path(), data = root / "data", outside = root / "o";
    fs::create_directories(data);
    fs::create_directories(outside);
    // Its content must survive every write below, showing that nothing was written through a
    // planted link.
    put(outside / "victim", "precious");
    ASSERT_TRUE(writeFilesTogether(data, pairOf(data, kOldKeymap, kOldMacros)));

    // One link points at an existing file and one at a missing path, so neither overwriting nor
    // creating through the link goes unseen.
    for (const fs::path &target : {outside / "victim", outside / "new-file"}) {
        SCOPED_TRACE(target.string());
        fs::create_symlink(target, data / kJournalFileName);
        writeStopped(data, PairedWriteStep::JournalWritten);
        // The stopped write left a regular journal in the link's place, so the link was replaced
        // rather than followed.
        EXPECT_FALSE(fs::is_symlink(data / kJournalFileName));
        EXPECT_TRUE(fs::is_regular_file(data / kJournalFileName));
        EXPECT_EQ(textOf(outside / "victim"), "precious");
        EXPECT_FALSE(isThere(outside / "new-file"));
        const JournalFinish finish = finishPairedWrite(data);
        EXPECT_EQ(finish.replaced, 2);
        EXPECT_TRUE(finish.problem.empty()) << finish.problem;

        // Planted again before a complete write, which must also replace the link, finish and
        // remove the journal.
        fs::create_symlink(target, data / kJournalFileName);
        EXPECT_TRUE(writeFilesTogether(data, pairOf(data, kOldKeymap, kOldMacros)));
        EXPECT_FALSE(isThere(data / kJournalFileName));
        EXPECT_EQ(textOf(outside / "victim"), "precious");
        EXPECT_FALSE(isThere(outside / "new-file"));
        // Nothing at all appeared in the outside folder, neither a file made through the link nor
        // a temporary.
        EXPECT_EQ(namesIn(outside), (std::set<std::string>{"victim"}));
    }

    // A FIFO at the journal's name makes the whole write fail; it is removed before the next case
    // so each kind is tested alone.
    ASSERT_EQ(::mkfifo((data / kJournalFileName).c_str(), 0600), 0);
    EXPECT_FALSE(writeFilesTogether(data, pairOf(data, kNewKeymap, kNewMacros)));
    fs::remove(data / kJournalFileName);
    fs::create_directory(data / kJournalFileName);
    EXPECT_FALSE(writeFilesTogether(data, pairOf(data, kNewKeymap, kNewMacros)));
    fs::remove(data / kJournalFileName);
    // The refused writes left the old pair from the loop's last full write, and no temporary.
    EXPECT_EQ(readWholeFile(data / "keymap.bin"), kOldKeymap);
    EXPECT_EQ(readWholeFile(data / "MacroDefine.bin"), kOldMacros);
    EXPECT_EQ(namesIn(data), (std::set<std::string>{"keymap.bin", "MacroDefine.bin"})) << "no temporary left";
}

// The journal names only the data files of its folder, so a paired write of anything else is
// refused before anything is written.
TEST(PairedWrite, OnlyTheDataFilesOfTheFolderAreWrittenTogether) {
    TempFolder scratch("quenlar-paired");
    const fs::path root = scratch.path(), data = root / "data";
    fs::create_directories(data / "sub");
    const std::vector<uint8_t> bytes = bytesOf("x");
    // Refused in turn: a name not among the data files, a data file's name in a subfolder, one in
    // the parent folder, and one data file listed twice.
    const std::vector<std::vector<FileContent>> refused{
        {FileContent{data / "notes.bin", bytes}},
        {FileContent{data / "sub" / "keymap.bin", bytes}},
        {FileContent{root / "keymap.bin", bytes}},
        {FileContent{data / "keymap.bin", bytes}, FileContent{data / "keymap.bin", bytes}},
    };
    for (const auto &files : refused) {
        SCOPED_TRACE(files.front().file.string());
        EXPECT_FALSE(writeFilesTogether(data, files));
    }
    // Nothing was created anywhere, not even a temporary or a journal.
    EXPECT_EQ(namesIn(data), (std::set<std::string>{"sub"}));
    EXPECT_TRUE(fs::is_empty(data / "sub"));
    EXPECT_EQ(namesIn(root), (std::set<std::string>{"data"}));
    // The data folder as the program names it, with a trailing "/".
    EXPECT_TRUE(writeFilesTogether(data.string() + "/", pairOf(data, kNewKeymap, kNewMacros)));
}

// Journals the program never writes, planted in a data folder that another user can write to, or
// damaged: none renames anything anywhere; each is kept aside and the user is told.
TEST(PairedWrite, ADamagedOrCraftedJournalRenamesNothingAndIsKeptAside) {
    // The scratch root, its data folder and a folder outside it; journal() is the path a finish
    // reads, and the other helpers give absolute paths for planting.
    struct Scene {
        fs::path root, data, outside;
        fs::path journal() const { return data / kJournalFileName; }
        void write(const std::string &bytes) const { put(journal(), bytes); }
        std::string inside(const char *name) const { return (data / name).string(); }
        std::string outsideOf(const char *name) const { return (outside / name).string(); }
    };
    // needsRoot marks rows that hand a file to another uid, which only root may do.
    struct Row {
        const char *label;
        std::function<void(const Scene &)> plant;
        bool needsRoot = false;
    };
    // A well-formed temporary and data file pair; the s suffix keeps the zero bytes that the plain
    // literal would cut off at the first one.
    const std::string pair = "keymap.bin.partial-Ab3dE9\0keymap.bin\0"s;
    const std::vector<Row> rows{
        {"absolute paths outside the folder",
         [](const Scene &s) { s.write(s.outsideOf("evil") + '\0' + s.outsideOf("precious") + '\0' + "end\0"s); }},
        {"absolute paths of the data files themselves",
         [](const Scene &s) {
             // Absolute paths are refused even when they name the data folder's own files, so only
             // bare names are accepted.
             s.write(s.inside("keymap.bin.partial-Ab3dE9") + '\0' + s.inside("keymap.bin") + '\0' + "end\0"s);
         }},
        {"relative names of other files (the current folder holds them)",
         [](const Scene &s) { s.write("evil\0precious\0end\0"s); }},
        {"relative paths that leave the folder",
         [](const Scene &s) { s.write("../o/keymap.bin.partial-Ab3dE9\0../o/keymap.bin\0end\0"s); }},
        {"'..' as the temporary", [](const Scene &s) { s.write("..\0keymap.bin\0end\0"s); }},
        {"'..' as the data file", [](const Scene &s) { s.write("keymap.bin.partial-Ab3dE9\0..\0end\0"s); }},
        {"'.' as the temporary", [](const Scene &s) { s.write(".\0keymap.bin\0end\0"s); }},
        {"an empty name", [](const Scene &s) { s.write("\0keymap.bin\0end\0"s); }},
        {"names with a folder",
         [](const Scene &s) {
             // A real file and temporary under sub, so a rename there would show up in the
             // snapshot.
             fs::create_directory(s.data / "sub");
             put(s.data / "sub" / "keymap.bin", "sub keymap");
             put(s.data / "sub" / "keymap.bin.partial-Ab3dE9", "sub new");
             s.write("sub/keymap.bin.partial-Ab3dE9\0sub/keymap.bin\0end\0"s);
         }},
        {"a temporary named with ./",
         [](const Scene &s) { s.write("./keymap.bin.partial-Ab3dE9\0keymap.bin\0end\0"s); }},
        {"another file than the data files",
         [](const Scene &s) {
             // VER.bin and its temporary both exist, so only the rule that a journal names just
             // the two data files stops the rename.
             put(s.data / "VER.bin", "version");
             put(s.data / "VER.bin.partial-Ab3dE9", "new version");
             s.write("VER.bin.partial-Ab3dE9\0VER.bin\0end\0"s);
         }},
        {"the other data file's temporary",
         [](const Scene &s) { s.write("MacroDefine.bin.partial-Ab3dE9\0keymap.bin\0end\0"s); }},
        {"a temporary not named as mkstemp names it",
         [](const Scene &s) {
             // Four characters after "partial-", where mkstemp fills six.
             put(s.data / "keymap.bin.partial-Ab3d", "short");
             s.write("keymap.bin.partial-Ab3d\0keymap.bin\0end\0"s);
         }},
        {"a temporary with a letter mkstemp never uses",
         [](const Scene &s) {
             // Six characters, as mkstemp makes, but one of them is outside the set mkstemp picks
             // from.
             put(s.data / "keymap.bin.partial-Ab3dE!", "odd");
             s.write("keymap.bin.partial-Ab3dE!\0keymap.bin\0end\0"s);
         }},
        {"one data file twice",
         [](const Scene &s) {
             // Both temporaries exist and either rename could succeed; the duplicate alone must
             // stop both.
             put(s.data / "keymap.bin.partial-Zz9yX8", "newer keymap");
             s.write("keymap.bin.partial-Ab3dE9\0keymap.bin\0keymap.bin.partial-Zz9yX8\0keymap.bin\0end\0"s);
         }},
        {"a good pair before a crafted one",
         [&pair](const Scene &s) {
             // The good pair comes first, and the unchanged snapshot shows it was not renamed
             // before the bad pair was found.
             s.write(pair + s.outsideOf("evil") + '\0' + s.outsideOf("precious") + '\0' + "end\0"s);
         }},
        {"a good pair after a crafted one",
         [&pair](const Scene &s) { s.write("evil\0precious\0"s + pair + "end\0"s); }},
        {"another user's temporary",
         [&pair](const Scene &s) {
             // The temporary now belongs to another uid; the journal itself stays the test's own.
             ASSERT_EQ(::lchown((s.data / "keymap.bin.partial-Ab3dE9").c_str(), 65534, 65534), 0);
             s.write(pair + "end\0"s);
         },
         true},
        {"a temporary that is a link",
         [](const Scene &s) {
             // The link's target lies outside, so renaming the link into keymap.bin would point
             // the data file there.
             fs::create_symlink(s.outside / "evil", s.data / "keymap.bin.partial-Lnk123");
             s.write("keymap.bin.partial-Lnk123\0keymap.bin\0end\0"s);
         }},
        {"a temporary that is a named pipe",
         [](const Scene &s) {
             // A FIFO as the temporary; opening it to read could block.
             ASSERT_EQ(::mkfifo((s.data / "keymap.bin.partial-Fifo12").c_str(), 0600), 0);
             s.write("keymap.bin.partial-Fifo12\0keymap.bin\0end\0"s);
         }},
        {"a temporary that is a folder",
         [](const Scene &s) {
             // A non-empty folder as the temporary.
             fs::create_directory(s.data / "keymap.bin.partial-Dir123");
             put(s.data / "keymap.bin.partial-Dir123" / "inside", "x");
             s.write("keymap.bin.partial-Dir123\0keymap.bin\0end\0"s);
         }},
        {"no closing end", [&pair](const Scene &s) { s.write(pair + "MacroDefine.bin.partial-Ab3dE9\0"s); }},
        {"cut short within a name",
         [&pair](const Scene &s) { s.write(pair + "MacroDefine.bin.partial-Ab3dE9\0MacroDef"s); }},
        {"no zero byte after end", [&pair](const Scene &s) { s.write(pair + "end"); }},
        {"an odd number of names",
         [&pair](const Scene &s) { s.write(pair + "MacroDefine.bin.partial-Ab3dE9\0end\0"s); }},
        {"something after the end", [&pair](const Scene &s) { s.write(pair + "end\0"s + pair + "end\0"s); }},
        {"an empty journal", [](const Scene &s) { s.write(""); }},
        {"no rename at all", [](const Scene &s) { s.write("end\0"s); }},
        {"too big for a journal", [&pair](const Scene &s) { s.write(pair + std::string(70000, 'x') + "\0end\0"s); }},
        {"another user's journal",
         [&pair](const Scene &s) {
             // The journal is written first and then handed to another uid, so only its owner
             // differs from a good journal.
             s.write(pair + "end\0"s);
             ASSERT_EQ(::lchown(s.journal().c_str(), 65534, 65534), 0);
         },
         true},
        {"a link to a journal elsewhere",
         [&pair](const Scene &s) {
             // A good journal outside, reached through a link at the journal's name; it must not
             // be read through the link.
             put(s.outside / "journal", pair + "end\0"s);
             fs::create_symlink(s.outside / "journal", s.journal());
         }},
        {"a named pipe in the journal's place",
         [](const Scene &s) { ASSERT_EQ(::mkfifo(s.journal().c_str(), 0600), 0); }},
        {"a folder in the journal's place",
         [&pair](const Scene &s) {
             // The journal's name is a folder holding a good journal as a file.
             fs::create_directory(s.journal());
             put(s.journal() / "inside", pair + "end\0"s);
         }},
    };

    // Saved because each row moves the current folder into the scratch tree, which is deleted when
    // the row ends.
    const fs::path started = fs::current_path();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        // Rows that need another user's file are skipped without root.
        if (row.needsRoot && ::geteuid() != 0)
            continue; // only root can make another user's file
        TempFolder scratch("quenlar-journal");
        Scene scene{scratch.path(), scratch.path() / "data", scratch.path() / "o"};
        fs::create_directories(scene.data);
        fs::create_directories(scene.outside);
        put(scene.data / "keymap.bin", "old keymap");
        put(scene.data / "MacroDefine.bin", "old macros");
        put(scene.data / "keymap.bin.partial-Ab3dE9", "new keymap");
        put(scene.data / "MacroDefine.bin.partial-Ab3dE9", "new macros");
        put(scene.outside / "evil", "evil");
        put(scene.outside / "precious", "precious");
        put(scene.outside / "keymap.bin", "outside keymap");
        put(scene.outside / "keymap.bin.partial-Ab3dE9", "outside new keymap");
        row.plant(scene);
        // A failed ASSERT in plant only left the lambda; returning here ends the test before a
        // broken scene is tested.
        if (::testing::Test::HasFatalFailure())
            return;
        // Relative names would resolve against the current folder: make it the outside one.
        fs::current_path(scene.outside);

        // The journal (and whatever a folder in its place holds), before and after it is kept aside.
        const std::string journalName = "data/"s + kJournalFileName;
        // Drops every entry whose name begins with the journal's path, which takes in the
        // kept-aside "….damaged-…" entry and anything under a folder journal; the top-level
        // entry's description is saved. For a planted file, before holds "file <bytes> uid <n>"
        // under the journal's name, and after must hold the same under the damaged name.
        auto withoutJournal = [&](std::map<std::string, std::string> tree, std::string &journal) {
            for (auto it = tree.begin(); it != tree.end();) {
                if (!it->first.starts_with(journalName)) {
                    ++it;
                    continue;
                }
                if (it->first.find('/', journalName.size()) == std::string::npos)
                    journal = it->second;
                it = tree.erase(it);
            }
            return tree;
        };
        std::string journalBefore, journalAfter;
        const auto before = withoutJournal(snapshot(scene.root), journalBefore);
        // Checked before the finish: a damaged journal protects no temporary from removal as
        // stale.
        EXPECT_TRUE(journaledTemporaries(scene.data).empty()) << "a damaged journal keeps no temporary";

        // The cwd is restored at once, before any ASSERT below can return from the test with it
        // inside a folder about to be deleted.
        const JournalFinish finish = finishPairedWrite(scene.data);
        fs::current_path(started);

        EXPECT_EQ(finish.replaced, 0);
        const auto after = withoutJournal(snapshot(scene.root), journalAfter);
        // Any rename, anywhere under the scratch root including outside, changes a name, a content
        // or an owner in the snapshot.
        EXPECT_EQ(after, before) << "something was renamed";
        EXPECT_FALSE(isThere(scene.journal())) << "the journal was not kept aside";
        std::vector<std::string> kept;
        for (const auto &name : namesIn(scene.data))
            if (name.starts_with(kJournalFileName + ".damaged-"s))
                kept.push_back(name);
        // Exactly one kept-aside journal; kept.front() is used below to check the path the message
        // gives.
        ASSERT_EQ(kept.size(), 1u);
        // Kind, content or target, and owner all match, so a link or FIFO was kept aside as itself
        // rather than copied through.
        EXPECT_EQ(journalAfter, journalBefore) << "the journal kept aside is the journal as it was";
        const std::string message = finish.problem.english();
        EXPECT_TRUE(message.starts_with("The unfinished-write record " + scene.journal().string() + " ")) << message;
        EXPECT_NE(message.find("nothing was renamed and it was kept as " + (scene.data / kept.front()).string() + "."),
                  std::string::npos)
            << message;
        // Checked only when the problem has a Chinese text; it opens with the journal's path and
        // closes with the path it was kept as.
        if (const auto chinese = quenlar::testing::chinese(finish.problem)) {
            EXPECT_TRUE(chinese->starts_with("未完成写入的记录 " + scene.journal().string() + " ")) << *chinese;
            EXPECT_TRUE(
                chinese->ends_with("；没有重命名任何文件，它已另存为 " + (scene.data / kept.front()).string() + "。"))
                << *chinese;
        }

        // The next start finds no journal and says nothing.
        const JournalFinish next = finishPairedWrite(scene.data);
        // The journal was moved out of the way, so a second finish finds nothing and reports no
        // problem.
        EXPECT_EQ(next.replaced, 0);
        EXPECT_TRUE(next.problem.empty()) << next.problem;
    }
}
