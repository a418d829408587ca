// The host actions' side of the desktop: what the opener receives, programs and desktop entries
// started detached in their folder, nothing left behind to reap.

#include "platform/Shell.h"
#include "platform/DesktopEntry.h"

#include "keymap/TempFolder.h"
#include "platform/StubOpener.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sys/wait.h>

using namespace quenlar;
using namespace quenlar::testing;
namespace fs = std::filesystem;

namespace {

// PATH set for one test, restored after it.
class PathSetting {
public:
    // The old PATH is kept as a string. If PATH was unset, the destructor leaves it set but empty.
    explicit PathSetting(const std::string &path) {
        if (const char *old = std::getenv("PATH"))
            old_ = old;
        ::setenv("PATH", path.c_str(), 1);
    }
    ~PathSetting() { ::setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

// The stream is a temporary that is flushed and closed at the end of its statement, before the
// permissions are set. owner_all replaces the file's mode, so only the owner can read, write or
// run it.
void writeScript(const fs::path &file, const std::string &text) {
    std::ofstream(file) << "#!/bin/sh\n" << text;
    fs::permissions(file, fs::perms::owner_all);
}

std::string readAll(const fs::path &file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The programs these tests start write their file under another name and rename it when it is
// complete, so that it exists only whole.
bool waitForFile(const fs::path &file) {
    // The loop polls every 20 ms and gives up after 20 seconds, returning false.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(file)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// No child of this process is left: everything started was handed over to init.
bool noChildLeft() {
    // waitpid returns -1 with ECHILD only when this process has no children at all. A child still
    // running gives 0, and one that has ended but was never reaped gives its pid.
    return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

} // namespace

// PATH holds only the stub's folder, so the shell can reach no real opener. Each path must arrive
// as one argument, byte for byte. Their shell signs, leading dash, quotes, glob characters and
// UTF-8 would change or split the path if a shell or option parser came between. No file named
// "pwned" may appear in the working folder.
TEST(Shell, FilesAndFoldersReachTheOpenerAsOneArgumentUntouched) {
    TempFolder root("quenlar-shell");
    StubOpener opener(root.path());
    PathSetting path(opener.path());
    DesktopShell shell;
    const std::vector<std::string> paths = {
        "/home/ann/Music/song #1.mp3",
        "/home/ann/My Documents/it's \"quoted\".txt",
        "/tmp/$(touch pwned) `touch pwned`; rm -rf x & echo",
        "-n leading dash.txt",
        "/home/ann/\xE9\x9F\xB3\xE4\xB9\x90", // 音乐
        "/a/b/*?[x]\\y",
    };
    // Even indexes go through openDocument and odd ones through openFolder, so both calls are
    // tested.
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_TRUE(i % 2 ? shell.openFolder(paths[i]) : shell.openDocument(paths[i])) << paths[i];

    const auto calls = opener.waitForCalls(paths.size(), std::chrono::seconds(20));
    ASSERT_EQ(calls.size(), paths.size()) << "the stub opener did not hear every request";
    // Detached calls may end in any order.
    std::multiset<std::vector<std::string>> received(calls.begin(), calls.end()), expected;
    for (const auto &p : paths)
        expected.insert({p});
    EXPECT_EQ(received, expected);
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_TRUE(noChildLeft());
}

// PATH points at a folder that does not exist, so no opener can be found. Both calls must fail
// without starting anything.
TEST(Shell, WithoutAnOpenerNothingOpens) {
    TempFolder root("quenlar-shell");
    PathSetting path((root.path() / "empty").string());
    DesktopShell shell;
    EXPECT_FALSE(shell.openDocument("/tmp/song.mp3"));
    EXPECT_FALSE(shell.openFolder("/tmp"));
    EXPECT_TRUE(noChildLeft());
}

// The folder and script names contain spaces. The script writes its working folder, then sleeps
// one second. That sleep keeps it running while noChildLeft is checked, which shows it was
// detached rather than merely finished.
TEST(Shell, ProgramsStartDetachedInTheirFolder) {
    TempFolder root("quenlar-shell");
    const fs::path folder = root / "my tools";
    fs::create_directories(folder);
    const fs::path script = folder / "start me";
    writeScript(script, "pwd > started.part && mv started.part started.txt\nsleep 1\n");
    DesktopShell shell;
    ASSERT_TRUE(shell.startProgram(script.string(), folder.string()));
    // Still running, yet not this process's child.
    EXPECT_TRUE(noChildLeft());
    ASSERT_TRUE(waitForFile(folder / "started.txt")) << "the program did not start";
    EXPECT_EQ(readAll(folder / "started.txt"), folder.string() + "\n");

    // A missing file, a text file without execute permission and a folder must all be turned down.
    EXPECT_FALSE(shell.startProgram((folder / "missing").string(), folder.string()));
    std::ofstream(folder / "not a program") << "text";
    EXPECT_FALSE(shell.startProgram((folder / "not a program").string(), folder.string()));
    EXPECT_FALSE(shell.startProgram(folder.string(), root.path().string())) << "a folder is no program";
    EXPECT_TRUE(noChildLeft());
}

// HOME_LOG tells the script where to write. setenv sets it in this process, and the child inherits
// it. The Exec line is unescaped twice. The file's value rules turn the source's "\\\\" (a doubled
// backslash in the file) into one. The Exec quoting rules then turn "\$" into "$" and "\"" into
// '"', so the third argument is: a $HOME " b. %U adds nothing, and Path= sets the working folder.
// The [Desktop Action Other] group must be ignored.
TEST(Shell, ADesktopEntryStartsTheApplicationItDescribes) {
    TempFolder root("quenlar-shell");
    const fs::path bin = root / "bin";
    const fs::path work = root / "work place";
    fs::create_directories(bin);
    fs::create_directories(work);
    // The application writes its folder and its arguments, one per line.
    writeScript(bin / "fake-app", "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$HOME_LOG.part\" && "
                                  "mv \"$HOME_LOG.part\" \"$HOME_LOG\"\n");
    const fs::path log = root / "app.log";
    ::setenv("HOME_LOG", log.c_str(), 1);
    // The script's bin comes first, and /usr/bin:/bin follow so that sh, pwd, printf and mv can
    // still be found.
    PathSetting path(bin.string() + ":/usr/bin:/bin");
    const fs::path entry = root / "Fake App.desktop";
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Fake\n"
                         << "Exec=fake-app --new-window \"two words\" \"a \\\\$HOME \\\" b\" %U\n"
                         << "Path=" << work.string() << "\n"
                         << "[Desktop Action Other]\nExec=other-app\n";
    DesktopShell shell;
    ASSERT_TRUE(shell.startProgram(entry.string(), root.path().string()));
    ASSERT_TRUE(waitForFile(log)) << "the entry's application did not start";
    EXPECT_EQ(readAll(log), work.string() + "\n--new-window\ntwo words\na $HOME \" b\n");
    ::unsetenv("HOME_LOG");

    // An entry with no Exec fails. So does an entry whose program is not on PATH, so that failure
    // is reported by startProgram itself and not left to the child.
    std::ofstream(root / "broken.desktop") << "[Desktop Entry]\nName=No command\n";
    EXPECT_FALSE(shell.startProgram((root / "broken.desktop").string(), root.path().string()));
    std::ofstream(root / "missing.desktop") << "[Desktop Entry]\nExec=no-such-program-here %f\n";
    EXPECT_FALSE(shell.startProgram((root / "missing.desktop").string(), root.path().string()));
    EXPECT_TRUE(noChildLeft());
}

// Field codes (%U, %F, %i, %c, %k) are dropped and %% becomes %. A quoted empty string stays as an
// argument, and runs of spaces only separate arguments. An unclosed quote, a line that is only a
// field code and an empty line all give no arguments.
TEST(DesktopEntry, ExecLinesSplitIntoArguments) {
    using Args = std::vector<std::string>;
    const struct {
        const char *exec;
        std::optional<Args> expected;
    } cases[] = {
        {"gimp %U", Args{"gimp"}},
        {"vlc --started-from-file %F", Args{"vlc", "--started-from-file"}},
        {"app %i %c %k -x", Args{"app", "-x"}},
        {"app --rate=100%%", Args{"app", "--rate=100%"}},
        {"\"/opt/My App/run\" \"\"", Args{"/opt/My App/run", ""}},
        {"sh -c \"echo \\$HOME \\`x\\` \\\\\"", Args{"sh", "-c", "echo $HOME `x` \\"}},
        {"  spaced   out  ", Args{"spaced", "out"}},
        {"app \"unterminated", std::nullopt},
        {"%f", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitExecLine(c.exec), c.expected) << c.exec;
}

// The Exec value "edit\sor" becomes "edit or" once \s is unescaped, and then splits into two
// arguments. Path's doubled backslash becomes one. A document with no [Desktop Entry] group parses
// as nothing. The last two checks show that a path counts as an entry by its ".desktop" ending,
// not by containing "desktop".
TEST(DesktopEntry, OnlyTheMainGroupCountsAndValuesAreUnescaped) {
    const auto entry = parseDesktopEntry("# comment\n[Desktop Action New]\nExec=wrong\n"
                                         "[Desktop Entry]\nName=Editor\nExec=edit\\sor --x\nPath=/srv/a\\\\b\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->arguments, (std::vector<std::string>{"edit", "or", "--x"}));
    EXPECT_EQ(entry->folder, "/srv/a\\b");
    EXPECT_FALSE(parseDesktopEntry("Exec=app\n")) << "no [Desktop Entry] group";
    EXPECT_TRUE(isDesktopEntryPath("/usr/share/applications/gimp.desktop"));
    EXPECT_FALSE(isDesktopEntryPath("/usr/bin/desktop"));
}
