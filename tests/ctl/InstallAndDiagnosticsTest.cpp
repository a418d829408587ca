// Device permissions, diagnostics and the installed program: the udev rule against the device
// table, doctor and report on the virtual keyboard, an install into a temporary prefix and the
// data-folder rule that keeps an installed copy's files in the user's data folder.

#include "CtlRunner.h"
#include "Diagnosis.h"

#include "device/ReportTrace.h"
#include "device/Sleeper.h"

#include "device/InterfaceMatching.h"
#include "keymap/DataLocation.h"

#include <cstdio>
#include <set>

using namespace quenlar;
using namespace quenlar::testing;
namespace fs = std::filesystem;

namespace {

// Both paths come from build-time macros: the rule file is parsed below, its file name is checked
// for ordering, and the install test compares it with the copy placed under the prefix.
const fs::path kGeneratedRule = QUENLAR_UDEV_RULE_PATH;
const fs::path kBuildDir = QUENLAR_BUILD_DIR;

// Every (vendor, product) pair the rule's lines grant is gathered and compared with the pairs
// formatted from kKeyboardVendorId and kKeyboardProductIds. Sets ignore order, so a product
// granted on two lines still counts once, and an extra or missing pair fails the equality.
TEST(UdevRule, GrantsTheSeatUserEveryProductOfTheDeviceTableAndNothingElse) {
    const std::string rule = readText(kGeneratedRule);
    ASSERT_FALSE(rule.empty()) << kGeneratedRule;
    std::set<std::pair<std::string, std::string>> granted;
    std::istringstream lines(rule);
    // The four hex digits after `key`, lower case as udev compares them.
    auto idAfter = [](const std::string &line, const std::string &key) -> std::string {
        // No `key=="` on the line gives an empty id, which the assertion below turns into a
        // failure naming the line.
        const auto at = line.find(key + "==\"");
        if (at == std::string::npos)
            return {};
        // The id starts three characters past the key, after `=="`. For ATTRS{idVendor} (15
        // characters) found at position p, the digits are p+18..p+21 and the closing quote must
        // sit at p+22, which is at + key.size() + 7.
        const std::string id = line.substr(at + key.size() + 3, 4);
        // Only four lower-case hex digits followed directly by a quote are accepted. "04D9" or a
        // five-digit id give an empty string, and so does a line cut short, because substr then
        // returns fewer than four characters.
        const bool hex = id.size() == 4 && id.find_first_not_of("0123456789abcdef") == std::string::npos &&
                         line.compare(at + key.size() + 7, 1, "\"") == 0;
        return hex ? id : std::string();
    };
    // Blank lines and lines starting with '#' are skipped; every other line must be a grant with
    // both ids.
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::string vendor = idAfter(line, "ATTRS{idVendor}"), product = idAfter(line, "ATTRS{idProduct}");
        ASSERT_FALSE(vendor.empty() || product.empty()) << line;
        granted.insert({vendor, product});
        EXPECT_NE(line.find("SUBSYSTEM==\"hidraw\""), std::string::npos) << line;
        EXPECT_NE(line.find("TAG+=\"uaccess\""), std::string::npos) << line;
        // Access comes only through the uaccess tag, so no line may set a mode or a group.
        EXPECT_EQ(line.find("MODE"), std::string::npos) << "no mode: the nodes never become world-writable";
        EXPECT_EQ(line.find("GROUP"), std::string::npos) << line;
    }
    std::set<std::pair<std::string, std::string>> table;
    // "%04x" gives zero-padded lower case, the same form idAfter accepts, so 0x04D9 becomes "04d9"
    // on both sides of the comparison.
    for (uint16_t product : kKeyboardProductIds) {
        char vendor[8], productText[8];
        std::snprintf(vendor, sizeof vendor, "%04x", kKeyboardVendorId);
        std::snprintf(productText, sizeof productText, "%04x", product);
        table.insert({vendor, productText});
    }
    EXPECT_EQ(granted, table);
    // Two products are expected; a repeated id in kKeyboardProductIds would shrink the set and
    // show up here.
    EXPECT_EQ(table.size(), 2u);
    // The rule must sort before 73-seat-late.rules, which turns the tag into access.
    EXPECT_LT(kGeneratedRule.filename().string(), "73");
}

// Emptying DISPLAY and WAYLAND_DISPLAY leaves doctor no graphical session, so the tray line is
// fixed. The udev rule line is checked only by its prefix.
TEST(Doctor, OnTheVirtualKeyboardBothInterfacesOpen) {
    const auto outcome = runCtl({"--device=virtual", "doctor"}, {"DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("configuration interface: virtual:quenlar/config opens"), std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.find("event interface: virtual:quenlar/event opens"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("system tray: no graphical session"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("udev rule: "), std::string::npos) << outcome.out;
}

// doctor names the window system the window would use here and what it means for it, in the
// language asked for.
TEST(Doctor, NamesTheDesktopSession) {
    // Every case starts from these emptied session variables so the host's session cannot leak in,
    // and appends its own entries after them. XDG_SESSION_TYPE appears in both lists, so the cases
    // rely on the later entry taking effect.
    const std::vector<std::string> quiet{"DISPLAY=", "WAYLAND_DISPLAY=", "WAYLAND_SOCKET=", "XDG_SESSION_TYPE="};
    struct Case {
        const char *name;
        std::vector<std::string> environment;
        const char *language;
        std::string expected;
    };
    // The XWayland case pairs a Wayland session with QT_QPA_PLATFORM=xcb. The text console case
    // empties QT_QPA_PLATFORM and marks the session as tty.
    const Case cases[] = {
        {"text console",
         {"QT_QPA_PLATFORM=", "XDG_SESSION_TYPE=tty"},
         "english",
         "desktop session: no graphical session here"},
        {"Wayland",
         {"QT_QPA_PLATFORM=wayland"},
         "english",
         "desktop session: Wayland; the desktop decides which window has the focus"},
        {"Wayland in Chinese",
         {"QT_QPA_PLATFORM=wayland"},
         "chinese",
         "desktop session: Wayland；由桌面决定哪个窗口获得焦点"},
        {"XWayland asked for",
         {"QT_QPA_PLATFORM=xcb", "XDG_SESSION_TYPE=wayland"},
         "english",
         "desktop session: Wayland, but the window runs on X11 through XWayland, as QT_QPA_PLATFORM asks"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> environment = quiet;
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        const auto outcome =
            runCtl({"--device=virtual", std::string("--language=") + c.language, "doctor"}, environment);
        EXPECT_EQ(outcome.status, 0) << c.name << ": " << outcome.err;
        EXPECT_NE(outcome.out.find(c.expected), std::string::npos) << c.name << ":\n" << outcome.out;
    }
}

// DISPLAY names a display with no server. Doctor must still exit 0 and print a tray line, only not
// "available".
TEST(Doctor, AnUnreachableDisplayIsReportedNotFatal) {
    const auto outcome =
        runCtl({"--device=virtual", "doctor"}, {"DISPLAY=:nowhere", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("system tray: "), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.out.find("system tray: available"), std::string::npos) << outcome.out;
}

// The outcome depends on the host's hardware, so the test runs only when doctor reports no
// keyboard, and then expects exit status 1 and a hint naming the ids to look for.
TEST(Doctor, WithoutAKeyboardSaysWhatToDo) {
    const auto outcome = runCtl({"--device=hid", "doctor"}, {"DISPLAY=", "WAYLAND_DISPLAY="});
    if (outcome.out.find("keyboard: not found") == std::string::npos)
        GTEST_SKIP() << "a keyboard is plugged in here";
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.out.find("Plug it in (vendor 04D9, product 0001 A131)"), std::string::npos) << outcome.out;
}

// The keyboard's interfaces are listed, but opening them fails with hidapi's reason.
class RefusingTransport final : public HidTransport {
public:
    // Both entries share one vendor and product. The test below expects /dev/hidraw7 to be
    // diagnosed as the configuration interface and /dev/hidraw8 as the event interface.
    std::vector<HidInterfaceInfo> enumerate() override {
        return {{"/dev/hidraw7", 0x04D9, 0xA131, 3, false}, {"/dev/hidraw8", 0x04D9, 0xA131, 2, true}};
    }
    // Every open fails and records a message naming the path tried, so lastError always reports
    // the most recent attempt.
    std::unique_ptr<HidHandle> open(const std::string &path) override {
        error_ = "Failed to open a device with path '" + path + "': Device or resource busy";
        return nullptr;
    }
    std::string lastError() const override { return error_; }

private:
    std::string error_;
};

// The context uses default options and data paths that do not exist, so only the transport decides
// the outcome. Each failing interface must be reported with the transport's message and a trailing
// newline.
TEST(Doctor, GivesTheSystemsReasonForAnInterfaceThatDoesNotOpen) {
    ctl::CtlOptions options;
    std::ostringstream out;
    const ctl::Context context{options, DataPaths{"/nonexistent/", "/nonexistent/data/"}, out};
    RefusingTransport transport;
    const ctl::Diagnosis diagnosis = ctl::diagnose(context, transport);
    EXPECT_FALSE(diagnosis.keyboardUsable);
    EXPECT_NE(diagnosis.text.find("configuration interface: /dev/hidraw7 cannot be opened: Failed to open a device "
                                  "with path '/dev/hidraw7': Device or resource busy\n"),
              std::string::npos)
        << diagnosis.text;
    EXPECT_NE(diagnosis.text.find("event interface: /dev/hidraw8 cannot be opened: Failed to open a device with path "
                                  "'/dev/hidraw8': Device or resource busy\n"),
              std::string::npos)
        << diagnosis.text;

    // The commands' "no keyboard" failure carries the same reason.
    class NoSleep final : public Sleeper {
    public:
        // Any wait HidLink asks for returns at once, so the failing open does not slow the test.
        void sleepMs(int) override {}
    } sleeper;
    ReportTrace trace;
    HidLink link(transport, sleeper, trace);
    // The expected message names /dev/hidraw7, so the reason the command reports is the
    // configuration interface's.
    EXPECT_FALSE(link.open(nullptr));
    EXPECT_EQ(ctl::noKeyboardMessage(options, link),
              "No keyboard found. Check that the keyboard is plugged in. Failed to open a device with path "
              "'/dev/hidraw7': Device or resource busy. (quenlar-ctl doctor tells why)");
}

// Each listed fragment must appear in the written report, from the version line through a traced
// read, with both feature and input reports.
TEST(Report, HoldsVersionPlatformDevicesFirmwareAndATraceOfARead) {
    TempFolder folder("quenlar-report");
    const fs::path file = folder / "report.txt";
    const auto outcome = runCtl({"--device=virtual", "report", file.string()}, {"DISPLAY=", "WAYLAND_DISPLAY="});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string report = readText(file);
    for (const char *part :
         {"program version: ", "platform: Linux", "== devices found\nvirtual:quenlar/", "== permission check",
          "configuration interface: virtual:quenlar/config opens", "firmware version: 1.4",
          "== report trace of a read-all", " > feature 00 ", " < feature 00 ", " < input 00 "})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;

    // A report path whose folder does not exist gives exit status 1, and the folder is not
    // created.
    const auto nowhere = runCtl({"--device=virtual", "report", (folder / "missing" / "r.txt").string()});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

// Every file under a folder, by relative path (links by their target).
std::map<std::string, std::string> tree(const fs::path &folder) {
    // This is a thin name for folderContents, used for snapshots that can be compared whole.
    return folderContents(folder);
}

// The build is installed into a temporary prefix with CMake. The layout is checked, and then the
// installed executable is run with HOME inside the temporary root, to show where it reads and
// writes.
TEST(Install, TheInstalledProgramFindsItsSkinsAndWritesOnlyIntoTheUsersDataFolder) {
    TempFolder root("quenlar-install");
    const fs::path prefix = root / "prefix";
    const auto installed = runProgram(QUENLAR_CMAKE, {"--install", kBuildDir.string(), "--prefix", prefix.string()});
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;

    // What the install put in place.
    const fs::path ctl = prefix / "bin" / "quenlar-ctl";
    // The bin entry must be a relative link into lib/quenlar, where the installed marker and the
    // skins are expected. Doctor's skins line below is checked against that folder.
    ASSERT_TRUE(fs::is_symlink(ctl));
    EXPECT_EQ(fs::read_symlink(ctl), fs::path("../lib/quenlar/quenlar-ctl"));
    EXPECT_TRUE(fs::exists(prefix / "lib/quenlar" / kInstalledMarker));
    EXPECT_EQ(readText(prefix / "lib/udev/rules.d" / kGeneratedRule.filename()), readText(kGeneratedRule));
    const std::string desktop = readText(prefix / "share/applications/example.quenlar.keyboard.desktop");
    EXPECT_NE(desktop.find("Exec=" + (prefix / "bin/quenlar-uk").string() + "\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("Icon=quenlar-uk\n"), std::string::npos) << desktop;
    // The skin checks run only when the build produced the PNGs. Doctor's skins line switches on
    // the same flag, ending in " (missing)" otherwise.
    const bool skinsBuilt = fs::exists(kBuildDir / "bin/png/english");
    if (skinsBuilt) {
        EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor/256x256/apps/quenlar-uk.png"));
        EXPECT_TRUE(fs::exists(prefix / "lib/quenlar/png/english/main.png"));
    }

    // The installed program at work, as a user whose data folder is under HOME.
    const fs::path home = root / "home", state = root / "keyboard" / "state";
    fs::create_directories(home);
    fs::create_directories(state.parent_path());
    // This snapshot is taken before any run of the installed program and compared after the runs,
    // to catch files written beside the executable.
    const auto prefixBefore = tree(prefix);
    // An empty XDG_DATA_HOME counts as unset, so the data folder falls back to
    // HOME/.local/share/quenlar, as the DataLocation rows show.
    const std::vector<std::string> environment = {"HOME=" + home.string(),
                                                  "XDG_DATA_HOME=", "DISPLAY=", "WAYLAND_DISPLAY="};
    // Each run puts the device option naming the state file first.
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "--device=virtual:" + state.string());
        return runProgram(ctl.string(), args, environment);
    };
    // Each of these commands writes one data file: keymap.bin, MacroDefine.bin and
    // Configure/Profile_1.bin, the exact set expected under HOME below.
    for (const auto &args : std::vector<std::vector<std::string>>{
             {"assign", "F1", "key", "LCtrl"}, {"macro", "new"}, {"profile", "new"}}) {
        const auto outcome = run(args);
        EXPECT_EQ(outcome.status, 0) << args[0] << ": " << outcome.err;
    }
    const auto doctor = run({"doctor"});
    EXPECT_EQ(doctor.status, 0) << doctor.out;
    const std::string skins = "skins: " + (prefix / "lib/quenlar/png/english/").string();
    EXPECT_NE(doctor.out.find(skins + (skinsBuilt ? "\n" : " (missing)\n")), std::string::npos) << doctor.out;
    EXPECT_NE(doctor.out.find("data folder: " + (home / ".local/share/quenlar/").string() + "\n"), std::string::npos)
        << doctor.out;

    EXPECT_TRUE(tree(prefix) == prefixBefore) << "the installed program wrote beside itself";
    std::set<std::string> homeFiles;
    for (const auto &[path, bytes] : tree(home))
        homeFiles.insert(path);
    EXPECT_EQ(homeFiles,
              (std::set<std::string>{".local/share/quenlar/keymap.bin", ".local/share/quenlar/MacroDefine.bin",
                                     ".local/share/quenlar/Configure/Profile_1.bin"}));
    // Only the state file and its lock may appear beside it; any other file fails the comparison.
    std::set<std::string> keyboardFiles;
    for (const auto &entry : fs::directory_iterator(state.parent_path()))
        keyboardFiles.insert(entry.path().filename().string());
    // The state, and the lock file that programs sharing this virtual keyboard take in turn.
    EXPECT_EQ(keyboardFiles, (std::set<std::string>{"state", "state.lock"}));

    // XDG_DATA_HOME, when set, is the data home.
    const fs::path xdg = root / "xdg";
    // Here XDG_DATA_HOME is set, and the new macro must land in its quenlar subfolder instead of
    // under HOME.
    const auto listed = runProgram(ctl.string(), {"--device=virtual", "macro", "new"},
                                   {"HOME=" + home.string(), "XDG_DATA_HOME=" + xdg.string()});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_TRUE(fs::exists(xdg / "quenlar" / "MacroDefine.bin"));
}

// The rule itself, on folders made for the purpose.
class DataLocationRule : public ::testing::Test {
protected:
    // Only variables that are set are saved. HOME is pointed at a folder that is not created, so a
    // test can check whether the rule made it. XDG_DATA_HOME is unset, and only the program folder
    // exists.
    void SetUp() override {
        for (const char *name : {"HOME", "XDG_DATA_HOME"})
            if (const char *value = std::getenv(name))
                saved_.emplace_back(name, value);
        ::setenv("HOME", (root / "home").c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        fs::create_directories(program);
    }
    // Both variables are cleared before the saved ones are restored, so a variable that was unset
    // before the test stays unset.
    void TearDown() override {
        ::unsetenv("HOME");
        ::unsetenv("XDG_DATA_HOME");
        for (const auto &[name, value] : saved_)
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    // root is declared before program, so it exists when program is built from it.
    TempFolder root{"quenlar-data-rule"};
    fs::path program = root / "program";
    // This is the program folder with a trailing slash, the form resolveDataPaths receives and
    // returns as dataFolder.
    std::string programFolderText() const { return program.string() + "/"; }

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

// Without the installed marker, a writable program folder is the data folder. The write probe must
// remove its own file, and HOME is never created.
TEST_F(DataLocationRule, AWritableProgramFolderKeepsTheDataBesideTheExecutable) {
    const DataPaths paths = resolveDataPaths("", programFolderText());
    EXPECT_EQ(paths.dataFolder, programFolderText());
    EXPECT_EQ(fileCount(program), 0) << "the write test leaves nothing behind";
    EXPECT_FALSE(fs::exists(root / "home"));
}

// The write test makes a file of its own: a link another user put under its name is neither
// followed (its target stays whole) nor removed.
TEST_F(DataLocationRule, TheWriteTestNeverWritesThroughAPlantedLink) {
    // A link to another file is placed under the probe's own name for this process with suffix -0.
    // The probe must still report the folder writable, leave the target's text alone and keep the
    // link.
    const fs::path victim = root / "victim.txt";
    writeText(victim, "precious");
    const fs::path planted = program / (".quenlar-write-test-" + std::to_string(::getpid()) + "-0");
    fs::create_symlink(victim, planted);
    EXPECT_TRUE(folderWritable(program));
    EXPECT_EQ(readText(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(planted));
}

// With the marker, data moves to HOME/.local/share/quenlar/ and that folder is created, while the
// program folder stays for the skins. A data folder given explicitly wins and gets a trailing
// slash.
TEST_F(DataLocationRule, AnInstalledCopyUsesTheUsersDataFolderAndDataDirStillWins) {
    writeText(program / kInstalledMarker, "");
    std::string error;
    const DataPaths paths = resolveDataPaths("", programFolderText(), &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(paths.dataFolder, (root / "home/.local/share/quenlar/").string());
    EXPECT_EQ(paths.programFolder, programFolderText()) << "the skins stay beside the executable";
    EXPECT_TRUE(fs::is_directory(paths.dataFolder));

    EXPECT_EQ(resolveDataPaths((root / "elsewhere").string(), programFolderText()).dataFolder,
              (root / "elsewhere/").string());
    EXPECT_TRUE(fs::is_directory(root / "elsewhere")) << "a data folder named on the command line is made";
}

// userDataFolder reads variables through the lookup it is given. A trailing slash on either
// variable is absorbed, a relative or empty XDG_DATA_HOME falls back to HOME, and a missing or
// relative HOME gives no folder.
TEST(DataLocation, UserDataFolderFollowsTheBaseDirectoryRules) {
    struct Row {
        const char *xdg;
        const char *home;
        std::optional<std::string> expected;
    };
    const Row rows[] = {
        {"/data/alice", "/home/alice", "/data/alice/quenlar/"},
        {"/data/alice/", "/home/alice", "/data/alice/quenlar/"},
        {"relative/path", "/home/alice", "/home/alice/.local/share/quenlar/"}, // a relative one is ignored
        {nullptr, "/home/alice/", "/home/alice/.local/share/quenlar/"},
        {"", "/home/alice", "/home/alice/.local/share/quenlar/"},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "not/absolute", std::nullopt},
    };
    for (const Row &row : rows) {
        // Any name other than the two variables looks unset to userDataFolder.
        const auto folder = userDataFolder([&](const char *name) -> const char * {
            return std::string(name) == "XDG_DATA_HOME" ? row.xdg : std::string(name) == "HOME" ? row.home : nullptr;
        });
        EXPECT_EQ(folder, row.expected) << (row.xdg ? row.xdg : "(unset)") << " " << (row.home ? row.home : "(unset)");
    }
}

} // namespace
