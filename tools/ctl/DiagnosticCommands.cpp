// doctor: is the keyboard there, can this user open it, and if not, what to do.
// report FILE: everything a bug report needs, in one text file.
// udev-rules: the rule file that `cmake --install` installs, for people who install by hand.

#include "CommandLine.h"
#include "CtlTexts.h"
#include "Diagnosis.h"
#include "UdevRule.h"

#include "device/HostActionLock.h"
#include "device/InterfaceMatching.h"
#include "model/FileIo.h"
#include "platform/DesktopSession.h"
#ifdef QUENLAR_HAVE_HIDAPI
#include <QApplication>
#include <QSystemTrayIcon>

#include "platform/WaylandSeat.h"
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef QUENLAR_VERSION
// A build that defines no QUENLAR_VERSION writes "unknown" on the report's program version line.
#define QUENLAR_VERSION "unknown"
#endif

namespace fs = std::filesystem;

namespace quenlar::ctl {

namespace {

// Four upper-case hexadecimal digits with leading zeros, e.g. 0x1a2 gives "01A2". A uint16_t never
// needs more than four digits, so the eight-byte buffer always holds the digits and the
// terminator.
std::string hex4(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

// Returns the first of udevRuleLocations that exists, in that list's order, or an empty string
// when none does. The error_code overload keeps a location that cannot be checked from throwing,
// so such a location counts as absent.
std::string installedRule(const std::string &programFolder) {
    std::error_code error;
    for (const auto &location : udevRuleLocations(programFolder))
        if (fs::exists(location, error))
            return location;
    return {};
}

// The window system the window would use in this session, and what that means for it.
std::string sessionText(Language language) {
#ifdef QUENLAR_HAVE_HIDAPI
    // This answer goes to windowSystemFor together with the session's environment, which picks the
    // window system the window would use.
    const bool waylandPlatform = waylandPlatformInstalled();
#else
    const bool waylandPlatform = true; // unknown without Qt: Qt's own choice is assumed
#endif
    const SessionEnvironment environment = SessionEnvironment::current();
    // The session report is a Text, so textIn gives it in the language chosen by --language.
    return textIn(language, sessionReport(windowSystemFor(environment, waylandPlatform), environment));
}

std::string trayAvailability() {
    // With neither variable set no check is started, since Qt would have no display to reach.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return "no graphical session here (DISPLAY and WAYLAND_DISPLAY are unset); the window stays shown "
               "instead of hiding in the tray";
#ifdef QUENLAR_HAVE_HIDAPI
    // Asked in a child process: Qt ends the whole process when the display named cannot be reached.
    const pid_t child = ::fork();
    // In the child, stderr goes to /dev/null so that Qt's complaints stay out of the output. The
    // exit status carries the answer back: 0 for a tray, 1 for none.
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0)
            ::dup2(null, 2);
        // These are static because QApplication needs argc and argv to stay valid for as long as
        // it exists.
        static int argc = 1;
        static char name[] = "quenlar-ctl";
        static char *argv[] = {name, nullptr};
        QApplication application(argc, argv);
        // std::_Exit ends the child at once, without destructors, atexit handlers or flushing
        // stdio buffers, so output the parent had buffered before the fork is not written a second
        // time.
        std::_Exit(QSystemTrayIcon::isSystemTrayAvailable() ? 0 : 1);
    }
    int status = 0;
    // A failed fork, or a wait that does not return this child, leaves the answer unknown.
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return "unknown (the check could not run)";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return "available";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 1)
        return "none in this session; the window stays shown instead of hiding in the tray";
    // Any other ending means the display could not be reached: a signal, or an exit code other
    // than 0 or 1, as when Qt ends the process.
    return "the graphical session could not be reached; the window stays shown instead of hiding in the tray";
#else
    return "unknown (this build has no Qt)";
#endif
}

} // namespace

namespace {

// One line per device node: hidapi lists a node once for each of its top-level collections.
std::vector<HidInterfaceInfo> keyboardNodes(const std::vector<HidInterfaceInfo> &interfaces) {
    // The first entry for each path is kept, and only entries with the keyboard's vendor and
    // product pass. For example, two entries with the same path, one per top-level collection,
    // give a single line.
    std::vector<HidInterfaceInfo> keyboard;
    for (const auto &info : interfaces)
        if (isKeyboardIdentity(info.vendorId, info.productId) &&
            std::none_of(keyboard.begin(), keyboard.end(),
                         [&](const auto &listed) { return listed.path == info.path; }))
            keyboard.push_back(info);
    return keyboard;
}

void describeKeyboard(std::ostream &out, const std::vector<HidInterfaceInfo> &keyboard) {
    // With no keyboard found, the vendor and every product ID the program accepts are printed, so
    // the user can compare them with the device they have plugged in.
    if (keyboard.empty()) {
        out << "keyboard: not found. Plug it in (vendor " << hex4(kKeyboardVendorId) << ", product";
        for (uint16_t product : kKeyboardProductIds)
            out << " " << hex4(product);
        out << "); a keyboard on a USB hub or KVM switch may need a direct port.\n";
        return;
    }
    out << "keyboard: found, " << keyboard.size() << " HID interface(s):\n";
    for (const auto &info : keyboard)
        out << "  " << info.path << "  " << hex4(info.vendorId) << ":" << hex4(info.productId) << " interface "
            << info.interfaceNumber << (info.declaresInputReport4 ? ", input report 4" : "") << "\n";
}

// Every match is tried in order, as the program does; the first that opens is used. `denied`
// is set when one was refused for lack of permission.
bool checkOpens(std::ostream &out, HidTransport &transport, const char *what,
                const std::vector<HidInterfaceInfo> &matches, bool keyboardFound, bool &denied) {
    // When no keyboard was found at all, describeKeyboard has already said so, and nothing is
    // added here for the missing interface.
    if (matches.empty() && keyboardFound)
        out << what << ": not among the keyboard's interfaces\n";
    for (const auto &info : matches) {
        if (transport.open(info.path)) {
            out << what << ": " << info.path << " opens\n";
            return true;
        }
        // The transport's own message for this failed open is kept before anything else runs.
        const std::string reason = transport.lastError();
        // Only a refusal for lack of permission is the udev rule's business; a node that is
        // gone or busy is not.
        const bool noAccess =
            (info.path.rfind("/dev/", 0) == 0 && ::access(info.path.c_str(), R_OK | W_OK) != 0 && errno == EACCES) ||
            reason.find("Permission denied") != std::string::npos;
        // A refusal counts as a lack of permission in two cases: the node lies under /dev and
        // access() fails with EACCES for read and write, or the transport's reason mentions
        // "Permission denied". `denied` only ever goes from false to true, across every match and
        // both calls from diagnose.
        denied = denied || noAccess;
        // The reason shown falls back in order: the transport's message, then no permission, then
        // a guess that another program holds the node.
        out << what << ": " << info.path << " cannot be opened: "
            << (!reason.empty() ? reason
                : noAccess      ? "no permission for this user"
                                : "the system gave no reason; another program may hold it")
            << "\n";
    }
    // Reached when no match opened, including when there were no matches at all, so a missing
    // interface makes the keyboard unusable.
    return false;
}

// There are three cases. A refusal with no rule found gives the install steps. A refusal with a
// rule installed gives replugging or logging in again. A keyboard that is found but unusable
// without any refusal points at other programs. Otherwise nothing is printed, which includes
// having no keyboard.
void adviseWhatToDo(std::ostream &out, bool denied, const std::string &rule, bool keyboardFound, bool usable) {
    if (denied) {
        if (rule.empty())
            out << "what to do: install the rule (quenlar-ctl udev-rules > " << kUdevRuleFileName << "; sudo cp "
                << kUdevRuleFileName
                << " /etc/udev/rules.d/; sudo udevadm control --reload; sudo udevadm trigger), then unplug the "
                   "keyboard and plug it in again\n";
        else
            out << "what to do: the rule is installed; unplug the keyboard and plug it in again, or log out and "
                   "in again so that the seat gives you the device (a remote session gets no seat access)\n";
    } else if (keyboardFound && !usable) {
        out << "what to do: close other programs that use the keyboard's configuration, then unplug it and plug "
               "it in again\n";
    }
}

// Who carries out host-action keys now (the lock file of device/HostActionLock.h).
std::string hostActionCarrierText(const CtlOptions &options) {
    // An empty lock file means no lock applies to these options, so the program that runs this
    // virtual keyboard is named as the carrier.
    const auto lock = hostActionLockOptions("quenlar-ctl", options.virtualDevice, options.stateFile);
    if (lock.file.empty())
        return "carried out by the program that runs this virtual keyboard";
    // With no carrier recorded in the lock file, nobody carries the keys out. A carrier's process
    // of 0 is left out of the text.
    const auto carrier = HostActionLock::carrierOf(lock.file);
    if (!carrier)
        return "nobody carries them out now (start the window or quenlar-ctl listen)";
    std::string text = "carried out by " + carrier->program;
    if (carrier->process != 0)
        text += " (process " + std::to_string(carrier->process) + ")";
    return text + "; any other window or listen waits and takes over when it ends";
}

} // namespace

// The interfaces are enumerated once, and both checks use that same list. The configuration
// interface is tried before the event interface, and the keyboard counts as usable only when both
// open. doctor prints this text and report embeds it.
Diagnosis diagnose(const Context &context, HidTransport &transport) {
    std::ostringstream out;
    const auto interfaces = transport.enumerate();
    const auto keyboard = keyboardNodes(interfaces);
    const std::string rule = installedRule(context.paths.programFolder);
    describeKeyboard(out, keyboard);
    bool denied = false;
    // Both calls share `denied`, so a permission refusal on either interface leads to the udev
    // advice.
    const bool configOk = checkOpens(out, transport, "configuration interface", findConfigInterfaces(interfaces),
                                     !keyboard.empty(), denied);
    const bool eventOk =
        checkOpens(out, transport, "event interface", findEventInterfaces(interfaces), !keyboard.empty(), denied);
    Diagnosis result;
    result.keyboardUsable = configOk && eventOk;
    out << "udev rule: " << (rule.empty() ? "not installed" : "installed at " + rule) << "\n";
    adviseWhatToDo(out, denied, rule, !keyboard.empty(), result.keyboardUsable);
    out << "desktop session: " << sessionText(context.options.language) << "\n";
    out << "system tray: " << trayAvailability() << "\n";
    std::error_code error;
    // The skin folder depends on the language, so the check follows --language.
    const std::string skins = context.paths.skinFolder(context.options.language);
    out << "skins: " << skins << (fs::is_directory(skins, error) ? "" : " (missing)") << "\n";
    out << "data folder: " << context.paths.dataFolder << "\n";
    out << "host-action keys: " << hostActionCarrierText(context.options) << "\n";
    result.text = out.str();
    return result;
}

namespace {

// uname gives "sysname release machine", and each PRETTY_NAME line of /etc/os-release adds ",
// name". Without that file only the uname part is left, and the text is empty when uname fails
// too.
std::string platformText() {
    std::string text;
    utsname name{};
    if (::uname(&name) == 0)
        text = std::string(name.sysname) + " " + name.release + " " + name.machine;
    std::ifstream release("/etc/os-release");
    for (std::string line; std::getline(release, line);)
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            // Skips the twelve characters of "PRETTY_NAME=". A quoted value then loses its first
            // and last character, e.g. "\"Example Linux\"" becomes "Example Linux".
            std::string pretty = line.substr(12);
            if (pretty.size() >= 2 && pretty.front() == '"')
                pretty = pretty.substr(1, pretty.size() - 2);
            text += ", " + pretty;
        }
    return text;
}

// The firmware's version from a read-all, whose reports go to `traceText`.
std::string firmwareSection(const Context &context, HidTransport &transport, std::ostream &traceText) {
    std::ostringstream section;
    ReportTrace trace(traceText);
    RealSleeper sleeper;
    // A KeyboardLock is made only when lockOptionsFor gives options; otherwise useKeyboardLock
    // receives a null pointer.
    std::unique_ptr<KeyboardLock> lock;
    if (auto lockOptions = lockOptionsFor("quenlar-ctl", context.options.virtualDevice, context.options.stateFile))
        lock = std::make_unique<KeyboardLock>(std::move(*lockOptions));
    HidLink link(transport, sleeper, trace);
    link.useKeyboardLock(lock.get());
    trace.restartClock();
    link.openConfig();
    if (!link.configOpen()) {
        section << "not read: " << LinkResult::fail(LinkFailure::NoKeyboard, {}).message() << "\n";
    } else if (const auto read = link.readAll(KeyboardState{}); !read.result) {
        section << "read-all failed: " << read.result.message() << "\n";
    } else {
        // The version answer is printed in hex, then the first two bytes of versionCopy as decimal
        // numbers joined by a dot, e.g. bytes 1 and 12 give "1.12".
        section << "version answer: " << ReportTrace::hex(read.device.version) << "\n"
                << "firmware version: " << int(read.device.versionCopy[0]) << "." << int(read.device.versionCopy[1])
                << "\n";
    }
    // Reached on every path, including when the configuration interface did not open.
    link.closeLink();
    return section.str();
}

// makeTransport gives nothing when the build has no USB support. The exit status is kDone only
// when both interfaces opened, so scripts can test doctor's status.
int runDoctor(Context &context) {
    auto transport = makeTransport(context.options);
    if (!transport)
        return fail("this build has no USB support; use --device=virtual");
    const Diagnosis diagnosis = diagnose(context, *transport);
    context.out << diagnosis.text;
    return diagnosis.keyboardUsable ? kDone : kFailed;
}

int runReport(Context &context, const fs::path &file) {
    std::error_code error;
    // A bare file name such as "r.txt" has no parent path, so the current folder is checked. The
    // folder is checked before any device work, so a wrong path fails at once.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, error))
        return fail("no folder " + folder.string() + " for the report");
    auto transport = makeTransport(context.options);
    if (!transport)
        return fail("this build has no USB support; use --device=virtual");

    std::ostringstream report;
    report << "quenlar-ctl report\n"
           << "program version: " << QUENLAR_VERSION << "\n"
           << "platform: " << platformText() << "\n"
           << "device: " << (context.options.virtualDevice ? "virtual keyboard" : "USB") << "\n";
    report << "\n== devices found\n";
    // Every interface the transport enumerates is listed here, not only the keyboard's, and paths
    // are not merged.
    for (const auto &info : transport->enumerate())
        report << info.path << "  " << hex4(info.vendorId) << ":" << hex4(info.productId) << " interface "
               << info.interfaceNumber << (info.declaresInputReport4 ? ", input report 4" : "") << "\n";
    // diagnose enumerates and opens the interfaces again for this section.
    report << "\n== permission check\n" << diagnose(context, *transport).text;

    std::ostringstream traceText;
    // firmwareSection fills traceText as a side effect, and that trace is appended after the
    // firmware section.
    report << "\n== firmware\n" << firmwareSection(context, *transport, traceText);
    report << "\n== report trace of a read-all\n" << traceText.str();
    const std::string text = report.str();
    // The report is written atomically. The error message stays in English whatever --language
    // says.
    if (Result written = writeFileAtomically(file, std::vector<uint8_t>(text.begin(), text.end())); !written)
        return fail("cannot write " + file.string() + ": " + written.message().english());
    context.out << "Report written to " << file.string() << ".\n";
    return kDone;
}

int runUdevRules(Context &context) {
    context.out << udevRuleText();
    return kDone;
}

} // namespace

void addDiagnosticCommands(CommandLine &commandLine, CLI::App &program) {
    commandLine.add(program, "doctor", "check the keyboard, its permissions and the system tray",
                    {"  Tells whether a keyboard is plugged in, whether its two interfaces can be opened and, if not,\n"
                     "  what to do; and whether a system tray is available. Exits 0 when the keyboard can be used.\n",
                     {"quenlar-ctl doctor"},
                     "doctor takes no arguments"},
                    runDoctor);
    // The string is shared because the report callback outlives this function. CLI11 writes the
    // FILE argument into it during parsing, and runReport reads it afterwards.
    auto file = std::make_shared<std::string>();
    commandLine
        .add(program, "report", "write a diagnostic report for a bug",
             {"  Writes the program version, the platform, the devices found, the permission check, the\n"
              "  firmware version and a report trace of a read-all to FILE.\n",
              {"quenlar-ctl report quenlar-report.txt"},
              "report needs exactly one file to write"},
             [file](Context &context) { return runReport(context, *file); })
        .add_option("file", *file, "the report file to write")
        ->required()
        ->type_name("FILE");
    commandLine.add(program, "udev-rules", "print the udev rule that gives the user access to the keyboard",
                    {"  Prints the udev rule file that cmake --install puts in lib/udev/rules.d.\n",
                     {"quenlar-ctl udev-rules"},
                     "udev-rules takes no arguments"},
                    runUdevRules);
}

} // namespace quenlar::ctl
