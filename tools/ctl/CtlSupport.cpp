/*
 * Shared plumbing for the quenlar-ctl commands: printing one-line errors, picking and opening the
 * keyboard through KeyboardSession, answering the core's prompts from the terminal, parsing keys
 * and virtual keys, and loading and saving keymap.bin and MacroDefine.bin. KeyboardSession::open
 * builds the trace, the transport, the lock and the link in that order, and the destructor closes
 * the link. The loaders print their own failures and return exit statuses. A damaged file that was
 * kept aside lets the command carry on as after a first start.
 */
#include "CtlSupport.h"
#include "CtlTexts.h"

#include "keymap/KeymapFile.h"
#include "macro/MacroLibraryFile.h"
#include "model/FactoryConfiguration.h"
#include "model/KeyTable.h"
#include "virtual/VirtualKeyboard.h"
#ifdef QUENLAR_HAVE_HIDAPI
#include "platform/HidapiTransport.h"
#endif

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iostream>

namespace quenlar::ctl {

// "Cannot open.\nTry again\n" becomes "Cannot open. Try again", while "a\nb" becomes "a; b". The
// search resumes at the same position, which is safe because neither replacement contains a
// newline.
std::string oneLine(std::string message) {
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    // Inner line breaks join the lines: after a full stop with a blank, otherwise with "; ".
    for (std::size_t at = message.find('\n'); at != std::string::npos; at = message.find('\n', at)) {
        // The at > 0 test keeps a leading newline from reading before the start of the string.
        const bool sentenceEnds = at > 0 && (message[at - 1] == '.' || message[at - 1] == '?');
        message.replace(at, 1, sentenceEnds ? " " : "; ");
    }
    return message;
}

int fail(const std::string &message, int status) {
    std::cerr << "quenlar-ctl: " << oneLine(message) << "\n";
    return status;
}

std::unique_ptr<HidTransport> makeTransport(const CtlOptions &options, VirtualKeyboard **virtualKeyboard) {
    // A state-file error is printed, but the keyboard is still returned; open() then decides
    // whether it can be used.
    if (options.virtualDevice) {
        auto keyboard = std::make_unique<VirtualKeyboard>(options.stateFile);
        if (!keyboard->stateFileError().empty())
            std::cerr << "quenlar-ctl: " << oneLine(keyboard->stateFileError()) << "\n";
        VirtualKeyboardFaults faults = options.faults;
        // The firmware variant comes from the shared options, not from --fault, so the two are
        // merged here.
        faults.firmware = options.firmware;
        keyboard->setFaults(faults);
        // The raw pointer is valid only while the returned transport lives; ownership goes to the
        // caller.
        if (virtualKeyboard)
            *virtualKeyboard = keyboard.get();
        return keyboard;
    }
#ifdef QUENLAR_HAVE_HIDAPI
    return std::make_unique<HidapiTransport>();
#else
    return nullptr;
#endif
}

KeyboardSession::KeyboardSession(const CtlOptions &options) : options_(options) {}

KeyboardSession::~KeyboardSession() {
    if (link_)
        link_->closeLink();
}

int KeyboardSession::open(bool needEvents, KeyEventListener::HostActionHandler onHostAction, bool quiet) {
    // A trace object always exists, because the link needs one, even when no file was named.
    trace_ = options_.traceFile.empty() ? std::make_unique<ReportTrace>()
                                        : std::make_unique<ReportTrace>(options_.traceFile);
    if (!options_.traceFile.empty() && !trace_->isOpen())
        return fail("cannot write the trace file " + options_.traceFile, kUsageError);
    transport_ = makeTransport(options_, &virtual_);
    if (!transport_)
        return fail("this build has no USB support; use --device=virtual");
    // A virtual keyboard that cannot keep what it is sent is refused before anything is sent
    // (makeTransport said why), as a trace file that cannot be written is.
    if (virtual_ && !virtual_->canSaveState())
        return kUsageError;
    // When lockOptionsFor gives nothing, lock_ stays null and the link gets a null lock.
    if (auto lockOptions = lockOptionsFor("quenlar-ctl", options_.virtualDevice, options_.stateFile))
        lock_ = std::make_unique<KeyboardLock>(std::move(*lockOptions));
    link_ = std::make_unique<HidLink>(*transport_, sleeper_, *trace_);
    link_->useKeyboardLock(lock_.get());
    // The clock restarts just before open, so times in the trace count from the link's opening.
    trace_->restartClock();
    const bool both = link_->open(std::move(onHostAction));
    // A read-only command with needEvents false succeeds when only the configuration interface
    // opened. With quiet set, the result is kFailed and no message is printed.
    if (!link_->configOpen() || (needEvents && !both))
        return quiet ? kFailed : fail(noKeyboardMessage(options_, *link_));
    return kDone;
}

std::string noKeyboardMessage(const CtlOptions &options, const HidLink &link) {
    std::string message = textIn(options.language, LinkResult::fail(LinkFailure::NoKeyboard, {}).message());
    // The system's reason is added only when the link recorded one, followed by a full stop.
    if (const std::string reason = link.openError(); !reason.empty())
        message += " " + reason + ".";
    if (!options.virtualDevice)
        message += " (quenlar-ctl doctor tells why)";
    return message;
}

// Without --yes, the refusal is recorded and the last refused question is kept for problem().
bool TerminalPrompts::confirm(const Text &text, const Text &) {
    if (yes_)
        return true;
    refused_ = true;
    refusedQuestion_ = oneLine(textIn(language_, text));
    return false;
}

void TerminalPrompts::inform(const Text &text, const Text &) {
    notices_.push_back(oneLine(textIn(language_, text)));
}

std::string TerminalPrompts::interfaceText(const Text &text) {
    return textIn(language_, text);
}

std::optional<std::filesystem::path> TerminalPrompts::chooseFileToOpen(const std::string &) {
    return fileToOpen;
}

std::optional<std::filesystem::path> TerminalPrompts::chooseFileToSave(const std::string &, const std::string &) {
    return fileToSave;
}

// Notices come before a refusal, so only the first notice is reported when there are both.
std::string TerminalPrompts::problem() const {
    if (!notices_.empty())
        return notices_.front();
    if (refused_)
        return "\"" + refusedQuestion_ + "\" was not confirmed; add --yes to do it";
    return {};
}

std::string trimmedName(std::string_view name) {
    // Only blanks are trimmed; tabs and other spaces stay.
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    return std::string(name);
}

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b,
                              [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// "0x1B" gives 27 and "27" gives 27, while "0x" and "1B" give nullopt.
std::optional<int> parseNumber(const std::string &text) {
    int value = 0;
    int base = 10;
    std::string_view digits = text;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        base = 16;
        digits.remove_prefix(2);
    }
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<int> parseKey(const std::string &text, std::string &error) {
    // Numbers are tried first, so the text "1" always means index 1, never a key labelled 1.
    if (auto index = parseNumber(text)) {
        if (*index >= 0 && *index < kKeyCount)
            return *index;
        error = "no key " + text + " (keys are numbered 0 to " + std::to_string(kKeyCount - 1) + ")";
        return std::nullopt;
    }
    std::vector<int> matches;
    for (int i = 0; i < kKeyCount; ++i)
        if (keyAt(i).label == text)
            matches.push_back(i);
    // Case-insensitive matching runs only when no label matched exactly: "esc" finds "Esc" unless
    // some key is labelled "esc".
    if (matches.empty())
        for (int i = 0; i < kKeyCount; ++i)
            if (equalsIgnoringCase(keyAt(i).label, text))
                matches.push_back(i);
    if (matches.size() == 1)
        return matches.front();
    if (matches.empty()) {
        error = "no key labelled \"" + text + "\" (give a key label such as F1 or its index 0-112)";
    } else {
        error = "several keys are labelled \"" + text + "\"; give one of their indexes:";
        for (int i : matches)
            error += " " + std::to_string(i);
    }
    return std::nullopt;
}

std::optional<uint8_t> parseVirtualKey(const std::string &text, const KeyNameTable &names, std::string &error) {
    if (auto code = parseNumber(text)) {
        if (*code >= 1 && *code <= 255)
            return static_cast<uint8_t>(*code);
        error = "virtual-key code " + text + " is outside 1..255";
        return std::nullopt;
    }
    // Codes are scanned upward from 1, so the lowest code whose name matches wins; code 0 is never
    // named.
    for (int vk = 1; vk < 256; ++vk) {
        const std::string name = trimmedName(names.name(static_cast<uint8_t>(vk)));
        if (!name.empty() && equalsIgnoringCase(name, text))
            return static_cast<uint8_t>(vk);
    }
    error = "no key named \"" + text + "\" (give a key name such as F1 or LCtrl, or a virtual-key code)";
    return std::nullopt;
}

std::unique_ptr<DataFolderLock> lockDataFolder(const Context &context) {
    auto lock = std::make_unique<DataFolderLock>(context.paths.dataFolder, "quenlar-ctl");
    if (Result taken = lock->acquire(); !taken) {
        fail(textIn(context.options.language, taken.message()));
        return nullptr;
    }
    // A journal problem is only reported; the lock is still held and returned.
    if (!lock->journalProblem().empty())
        std::cerr << "quenlar-ctl: " << textIn(context.options.language, lock->journalProblem()) << "\n";
    return lock;
}

int loadWorkingConfiguration(const Context &context, KeyboardState &state, HostKeyRecords &records) {
    // A keymap.bin made here, without the keyboard's read that fills the window's at its first
    // start, holds the factory configuration: never an image of zeros that, applied, would leave
    // every key without a function.
    state = factoryKeyboardState();
    std::optional<std::filesystem::path> keptAside;
    // A keymap.bin started afresh takes its macro slots from the macro library, so that an apply
    // never sends empty slots over the keyboard's macros while the library holds them.
    const auto packLibrary = [&context](KeyboardState &fresh) {
        packSlotsFromLibrary(context.paths.macroLibraryFile(), fresh);
    };
    if (Result loaded =
            loadKeymapFile(context.paths.keymapFile(), KeymapLoadMode::Full, state, records, &keptAside, packLibrary);
        !loaded) {
        // A damaged keymap.bin was kept aside: the command goes on as after a first start.
        const int status = fail(textIn(context.options.language, loaded.message()));
        // A failure whose file was not kept aside ends the command with fail's default status,
        // kFailed.
        if (!keptAside)
            return status;
    }
    return kDone;
}

void takeIntoKeymap(KeyboardState &saved, bool keymapIsNew, const KeyboardState &before, const KeyboardState &after) {
    if (keymapIsNew)
        saved = after;
    else
        takeKeyboardChanges(saved, before, after);
}

// This takes its own lock on the stack and returns a Result instead of printing, so callers report
// the failure themselves.
Result keepInKeymapFile(const Context &context, const KeyboardState &before, const KeyboardState &after,
                        const std::function<void(const Text &)> &keptAside) {
    DataFolderLock dataLock(context.paths.dataFolder, "quenlar-ctl");
    if (Result taken = dataLock.acquire(); !taken)
        return taken;
    KeyboardState saved;
    std::error_code missing;
    // Existence is checked before loading; an error from exists counts as the file being missing.
    bool keymapIsNew = !std::filesystem::exists(context.paths.keymapFile(), missing);
    auto records = std::make_unique<HostKeyRecords>();
    std::optional<std::filesystem::path> keptFile;
    if (Result loaded = loadKeymapFile(context.paths.keymapFile(), KeymapLoadMode::Full, saved, *records, &keptFile);
        !loaded) {
        if (!keptFile)
            return loaded;
        keptAside(loaded.message());
        // After a kept-aside file, saved holds no data of its own, so it takes `after` whole.
        keymapIsNew = true;
    }
    takeIntoKeymap(saved, keymapIsNew, before, after);
    // The key records go back exactly as they were loaded.
    return saveKeymapFile(context.paths.keymapFile(), saved, *records);
}

int loadMacroTable(const Context &context, MacroTable &table, bool create) {
    // The table is cleared first, so every early return leaves an empty table.
    table = MacroTable{};
    std::error_code error;
    // Without `create`, a missing library returns kDone with an empty table, and nothing is
    // written.
    if (!create && !std::filesystem::exists(context.paths.macroLibraryFile(), error))
        return kDone;
    std::optional<std::filesystem::path> keptAside;
    if (Result loaded = loadMacroLibrary(context.paths.macroLibraryFile(), table, &keptAside); !loaded) {
        // A damaged MacroDefine.bin was kept aside: the command goes on with the empty library.
        const int status = fail(textIn(context.options.language, loaded.message()));
        if (!keptAside)
            return status;
    }
    return kDone;
}

} // namespace quenlar::ctl
