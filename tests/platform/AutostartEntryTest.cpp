// The autostart entry that starts the window hidden with the desktop session: where it lies, that
// the desktop reads back exactly the program written into it whatever its path holds, that the
// desktop's own checker takes it, and that on and off write and remove it.

#include "platform/AutostartEntry.h"
#include "keymap/TempFolder.h"
#include "platform/DesktopEntry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>

#include <sys/stat.h>

using namespace quenlar;
using quenlar::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable (nullopt: unsets it) for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char *name, std::optional<std::string> value) : name_(name) {
        if (const char *old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char *name_;
    std::optional<std::string> old_;
};

std::string readText(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AutostartEntry, LiesInTheUsersAutostartFolder) {
    struct Case {
        const char *name;
        std::optional<std::string> configHome;
        std::string path;
    };
    ScopedVariable home("HOME", "/home/ann");
    for (const Case &row : {
             Case{"XDG_CONFIG_HOME set", "/cfg", "/cfg/autostart/quenlar-uk.desktop"},
             Case{"XDG_CONFIG_HOME unset", std::nullopt, "/home/ann/.config/autostart/quenlar-uk.desktop"},
             Case{"XDG_CONFIG_HOME empty", "", "/home/ann/.config/autostart/quenlar-uk.desktop"},
             Case{"XDG_CONFIG_HOME relative: ignored", "cfg", "/home/ann/.config/autostart/quenlar-uk.desktop"},
         }) {
        ScopedVariable config("XDG_CONFIG_HOME", row.configHome);
        EXPECT_EQ(autostartEntryPath(), fs::path(row.path)) << row.name;
    }
}

TEST(AutostartEntry, TheDesktopStartsExactlyTheProgramWrittenHidden) {
    for (const std::string program : {
             "/usr/lib/quenlar/quenlar-uk",
             "/home/ann/my programs/quenlar-uk",
             "/opt/\"quoted\" $HOME `date`/quenlar-uk",
             "/opt/back\\slash/quenlar-uk",
             "/opt/键盘/quenlar-uk",
         }) {
        const std::string text = autostartEntryText(program);
        const auto command = parseDesktopEntry(text);
        ASSERT_TRUE(command) << text;
        EXPECT_EQ(command->arguments, (std::vector<std::string>{program, "--hidden"})) << text;
        EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    }
    EXPECT_EQ(execArgument("/usr/lib/quenlar/quenlar-uk"), "/usr/lib/quenlar/quenlar-uk"); // as it is
    // A percent sign is doubled (else it would start a field code), a backslash written as four.
    EXPECT_EQ(execArgument("/opt/100%\\x"), "\"/opt/100%%\\\\\\\\x\"");
}

TEST(AutostartEntry, TheDesktopsCheckerTakesIt) {
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "desktop-file-validate is not installed (Debian package desktop-file-utils)";
    TempFolder folder("autostart");
    for (const std::string program : {"/usr/lib/quenlar/quenlar-uk", "/opt/my \"odd\" $dir\\x/100%/quenlar-uk"}) {
        const fs::path entry = folder / "autostart" / kAutostartFileName;
        ASSERT_TRUE(setAutostart(true, program, entry).ok());
        const std::string command =
            "desktop-file-validate '" + entry.string() + "' > '" + (folder / "validate.txt").string() + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << readText(folder / "validate.txt") << readText(entry);
    }
}

TEST(AutostartEntry, OnWritesItOffRemovesItAndTheDesktopsOwnSwitchCounts) {
    TempFolder folder("autostart");
    const fs::path entry = folder / "config" / "autostart" / kAutostartFileName;
    EXPECT_FALSE(autostartEnabled(entry));
    ASSERT_TRUE(setAutostart(true, "/usr/lib/quenlar/quenlar-uk", entry).ok()); // the folder made on the way
    EXPECT_TRUE(autostartEnabled(entry));
    EXPECT_EQ(readText(entry), autostartEntryText("/usr/lib/quenlar/quenlar-uk"));
    ASSERT_TRUE(setAutostart(true, "/usr/lib/quenlar/quenlar-uk", entry).ok()); // twice: the same entry
    EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), fs::directory_iterator()), 1)
        << "a temporary was left";

    // The desktop's settings dialog switches an entry off by marking it.
    std::ofstream(entry, std::ios::app) << "Hidden=true\n";
    EXPECT_FALSE(autostartEnabled(entry));

    ASSERT_TRUE(setAutostart(false, "", entry).ok());
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_TRUE(setAutostart(false, "", entry).ok()) << "off when it is off already";

    EXPECT_FALSE(setAutostart(true, "/opt/line\nbreak", entry).ok());
    EXPECT_FALSE(fs::exists(entry));
}

} // namespace

// The window reads the entry whenever its menus open: a FIFO standing in its place is no entry and
// is never waited on.
TEST(AutostartEntry, AFifoInItsPlaceIsNoEntryAndIsNotWaitedOn) {
    TempFolder folder("quenlar-autostart");
    const fs::path entry = folder / "quenlar-uk.desktop";
    ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);
    auto enabled = std::async(std::launch::async, [&] { return autostartEnabled(entry); });
    ASSERT_EQ(enabled.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "reading the entry waited on a FIFO";
    EXPECT_FALSE(enabled.get());
    // Turning it on says what stands there instead of writing into it.
    const Result on = setAutostart(true, "/usr/bin/quenlar-uk", entry);
    EXPECT_FALSE(on.ok());
    EXPECT_NE(on.message().english().find(entry.string()), std::string::npos) << on.message();
}
