// Starting with the desktop session and being found by software centres: `autostart on|off|status`
// writes and removes the window's autostart entry; the installed systemd user unit, desktop entry
// and AppStream metainfo pass the checkers of systemd, the desktop and AppStream (each check
// skipped, saying so, where its checker is missing), and the metainfo names the keyboard's USB ids
// and the releases of the changelog.

#include "CtlRunner.h"

#include "keymap/TempFolder.h"
#include "platform/DesktopEntry.h"

using namespace quenlar;
using namespace quenlar::testing;
namespace fs = std::filesystem;

namespace {

const fs::path kBuildDir = QUENLAR_BUILD_DIR;

bool installed(const std::string &tool) {
    return runProgram("/bin/sh", {"-c", "command -v " + tool}).status == 0;
}

TEST(Autostart, OnWritesTheEntryStatusSaysSoAndOffRemovesIt) {
    TempFolder root("quenlar-autostart");
    const fs::path config = root / "config";
    const fs::path entry = config / "autostart" / "quenlar-uk.desktop";
    const std::vector<std::string> environment{"XDG_CONFIG_HOME=" + config.string(), "HOME=" + root.path().string()};

    auto status = runCtl({"autostart", "status"}, environment);
    EXPECT_EQ(status.status, 0) << status.err;
    EXPECT_EQ(status.out.rfind("off:", 0), 0u) << status.out;

    const auto on = runCtl({"autostart", "on"}, environment);
    ASSERT_EQ(on.status, 0) << on.err;
    EXPECT_EQ(on.out.rfind("on:", 0), 0u) << on.out;
    const auto command = parseDesktopEntry(readText(entry));
    ASSERT_TRUE(command) << readText(entry);
    // The window beside this quenlar-ctl, started hidden.
    const fs::path window = fs::path(QUENLAR_CTL_PATH).parent_path() / "quenlar-uk";
    EXPECT_EQ(command->arguments, (std::vector<std::string>{window.string(), "--hidden"}));
    status = runCtl({"autostart", "status"}, environment);
    EXPECT_NE(status.out.find("on: the window starts hidden with the desktop session (" + entry.string() + ")"),
              std::string::npos)
        << status.out;

    const auto off = runCtl({"autostart", "off"}, environment);
    ASSERT_EQ(off.status, 0) << off.err;
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_EQ(off.out.rfind("off:", 0), 0u) << off.out;

    // Without XDG_CONFIG_HOME: under the home folder.
    ASSERT_EQ(runCtl({"autostart", "on"}, {"XDG_CONFIG_HOME=", "HOME=" + root.path().string()}).status, 0);
    EXPECT_TRUE(fs::exists(root / ".config/autostart/quenlar-uk.desktop"));
    EXPECT_EQ(runCtl({"autostart", "sometimes"}, environment).status, 2);
}

// The unit and the desktop entry as an install puts them in place.
class InstalledSessionFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = std::make_unique<TempFolder>("quenlar-session-install");
        const auto done =
            runProgram(QUENLAR_CMAKE, {"--install", kBuildDir.string(), "--prefix", (*root_ / "prefix").string()});
        ASSERT_EQ(done.status, 0) << done.out << done.err;
    }
    static void TearDownTestSuite() { root_.reset(); }
    static fs::path prefix() { return *root_ / "prefix"; }
    static inline std::unique_ptr<TempFolder> root_;
};

TEST_F(InstalledSessionFiles, TheUserUnitRunsListenAndSystemdTakesIt) {
    const fs::path unit = prefix() / "lib/systemd/user/quenlar-listen.service";
    const std::string text = readText(unit);
    EXPECT_NE(text.find("\nExecStart=" + (prefix() / "bin/quenlar-ctl").string() + " listen\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\nWantedBy=default.target\n"), std::string::npos) << text;
    if (!installed("systemd-analyze"))
        GTEST_SKIP() << "systemd-analyze is not installed: the unit was not verified";
    // A runtime folder of the test's own, so that the user manager's checks run without a session.
    const fs::path runtime = *root_ / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const auto verified = runProgram("systemd-analyze", {"verify", "--user", "--man=no", unit.string()},
                                     {"XDG_RUNTIME_DIR=" + runtime.string()});
    EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
    EXPECT_EQ(verified.out + verified.err, "") << "systemd has remarks about the unit";
}

TEST_F(InstalledSessionFiles, TheDesktopEntryPassesTheDesktopsChecker) {
    if (!installed("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed (Debian package desktop-file-utils)";
    const fs::path entry = prefix() / "share/applications/example.quenlar.keyboard.desktop";
    const auto validated = runProgram("desktop-file-validate", {entry.string()});
    EXPECT_EQ(validated.status, 0) << validated.out << validated.err;
}

TEST_F(InstalledSessionFiles, TheMetainfoNamesTheDesktopEntryTheKeyboardAndTheReleases) {
    const fs::path metainfo = prefix() / "share/metainfo/example.quenlar.keyboard.metainfo.xml";
    const std::string text = readText(metainfo);
    EXPECT_NE(text.find("<id>example.quenlar.keyboard</id>"), std::string::npos) << text;
    EXPECT_NE(text.find("<launchable type=\"desktop-id\">example.quenlar.keyboard.desktop</launchable>"),
              std::string::npos)
        << text;
    EXPECT_TRUE(fs::exists(prefix() / "share/applications/example.quenlar.keyboard.desktop"));
    for (const char *modalias : {"usb:v04D9p0001d*", "usb:v04D9pA131d*"})
        EXPECT_NE(text.find(std::string("<modalias>") + modalias + "</modalias>"), std::string::npos) << modalias;
    // Every entry of the changelog (as configured from dist/debian/changelog.in) is a release.
    const std::string changelog = readText(kBuildDir / "dist/changelog");
    EXPECT_NE(text.find("<release version=\"" QUENLAR_PROJECT_VERSION "\" date=\"2026-12-12\">"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<li>Package of the Quenlar keyboard configuration programs.</li>"), std::string::npos) << text;
    std::size_t entries = 0;
    for (std::size_t at = changelog.find("\n -- "); at != std::string::npos; at = changelog.find("\n -- ", at + 1))
        ++entries;
    std::size_t releases = 0;
    for (std::size_t at = text.find("<release "); at != std::string::npos; at = text.find("<release ", at + 1))
        ++releases;
    EXPECT_EQ(releases, entries);
    if (!installed("appstreamcli"))
        GTEST_SKIP() << "appstreamcli is not installed (Debian package appstream): the metainfo was not validated";
    const auto validated = runProgram("appstreamcli", {"validate", "--no-net", metainfo.string()});
    EXPECT_EQ(validated.status, 0) << validated.out << validated.err;
}

} // namespace
