// assign KEY ACTION: what the key assignment dialog does when it closes with OK, then Save.

#include "AssignmentChoice.h"
#include "CommandLine.h"
#include "CtlTexts.h"

#include "keymap/ApplyAssignment.h"
#include "keymap/KeymapFile.h"
#include "keymap/Utf16.h"
#include "macro/MacroSlots.h"
#include "model/KeyTable.h"

#include <functional>
#include <iostream>
#include <memory>

namespace quenlar::ctl {

namespace {

// The keys the keyboard picture does not let anyone assign.
constexpr int kWindowsKey = 96;

// What the command line asks for, checked before anything is read or written.
struct Assignment {
    int key = 0;
    AssignmentChoice choice;
};

std::optional<int> assignableKey(const std::string &text, std::string &error) {
    const auto key = parseKey(text, error);
    if (key && (*key == kWindowsKey || *key == kFnKeyIndex)) {
        error = "the " + std::string(keyAt(*key).label) + " key cannot be given another function";
        return std::nullopt;
    }
    return key;
}

// The core's refusals that need the data folder: a macro that does not exist, a path too long.
// The macro table is loaded for a macro choice.
int checkWithData(const Context &context, const AssignmentChoice &choice, MacroTable &macros) {
    const Language language = context.options.language;
    AssignmentRequest draft;
    if (choice.kind == AssignmentChoice::Kind::Macro) {
        draft.category = AssignmentCategory::Macro;
        draft.macroIndex = choice.macro;
    } else if (choice.kind == AssignmentChoice::Kind::HostAction) {
        draft.category = choice.hostAction;
        draft.actionPath = utf8ToUtf16(choice.path);
    } else {
        return kDone;
    }
    if (Result checked = checkAssignment(draft); !checked)
        return fail(textIn(language, checked.message()));
    if (choice.kind != AssignmentChoice::Kind::Macro)
        return kDone;
    if (int status = loadMacroTable(context, macros, false); status != kDone)
        return status;
    if (choice.macro >= namedMacroCount(macros))
        return fail("there is no macro " + std::to_string(choice.macro) + " (quenlar-ctl macro list)");
    return kDone;
}

// The working configuration the dialog starts from: keymap.bin, and what the keyboard holds
// when one answers.
struct Workspace {
    KeyboardState saved;
    bool keymapIsNew = false;
    std::unique_ptr<HostKeyRecords> records = std::make_unique<HostKeyRecords>();
    KeyboardImages images;
    bool connected = false;
};

int openWorkspace(const Context &context, KeyboardSession &session, Workspace &work) {
    // keymap.bin may hold changes that wait for the next apply (a macro slot, another key's new
    // function): the assignment is made there, and the keyboard is sent only what it changed.
    std::error_code missing;
    work.keymapIsNew = !std::filesystem::exists(context.paths.keymapFile(), missing);
    if (int status = loadWorkingConfiguration(context, work.saved, *work.records); status != kDone)
        return status;
    work.images.working = work.saved;
    // The window works on what it read from the keyboard; without one, on keymap.bin alone.
    const int opened = session.open(true, nullptr, true);
    if (opened == kUsageError)
        return opened;
    work.connected = opened == kDone;
    if (work.connected) {
        auto read = session.link().readAll(work.images.working);
        if (!read.result)
            return fail(textIn(context.options.language, read.result.message()));
        work.images.working = read.state;
    }
    work.images.commit();
    return kDone;
}

int assignAndSave(const Context &context, const Assignment &assignment, const KeyNameTable &names,
                  const MacroTable &macros, Workspace &work) {
    const Language language = context.options.language;
    std::string error;
    auto request = dialogRequest(assignment.key, assignment.choice, work.images.working, *work.records, error);
    if (!request)
        return fail(error);
    KeyChangedFlags changed{};
    recomputeKeyChangedFlags(changed, work.images.working, *work.records);
    const AssignmentTarget target{work.images.working, *work.records, changed};
    const AssignmentEnvironment environment{names, [&](KeyboardState &state) { packMacroSlots(macros, state); }};
    if (Result applied = confirmAssignment(assignment.key, *request, target, environment); !applied)
        return fail(textIn(language, applied.message()));
    takeIntoKeymap(work.saved, work.keymapIsNew, work.images.synced, work.images.working);
    if (Result stored = saveKeymapFile(context.paths.keymapFile(), work.saved, *work.records); !stored)
        return fail(textIn(language, stored.message()));
    return kDone;
}

int runAssign(Context &context, const KeyNameTable &names, const Assignment &assignment) {
    // From the first read of a data file to the last write, no other program changes them. The
    // keyboard's own lock is taken only inside each of its sequences, and nobody waits for this
    // lock while holding the keyboard's, so waiting for the keyboard here cannot wait in a circle.
    const auto dataLock = lockDataFolder(context);
    if (!dataLock)
        return kFailed;
    // Everything that can be refused is refused before a file is written or a report sent.
    auto macros = std::make_unique<MacroTable>();
    if (int status = checkWithData(context, assignment.choice, *macros); status != kDone)
        return status;
    KeyboardSession session(context.options);
    Workspace work;
    if (int status = openWorkspace(context, session, work); status != kDone)
        return status;
    if (int status = assignAndSave(context, assignment, names, *macros, work); status != kDone)
        return status;

    const std::string keymap = context.paths.keymapFile().string();
    if (!work.connected)
        return fail("saved in " + keymap + "; the keyboard gets it with the next apply, as no keyboard answered");
    auto written = session.link().writeAll(work.images);
    if (!written.result)
        return fail(textIn(context.options.language, written.result.message()) + " The change is kept in " + keymap +
                    " for the next apply.");
    context.out << "Key " << assignment.key << " (" << keyAt(assignment.key).label << ") assigned"
                << (written.sentAnything ? " and written to the keyboard." : "; the keyboard already held it.") << "\n";
    return kDone;
}

// An ACTION of assign: a sub-command with the word it takes (none for default, disable and
// enable), which reads that word into the choice.
using ReadChoice = std::function<std::optional<AssignmentChoice>(const std::string &word, const Context &,
                                                                 const KeyNameTable &, std::string &error)>;

struct Action {
    const char *name;
    const char *word; // the word's name in the usage line; nullptr: none
    const char *summary;
    const char *needs; // what the action needs, for the usage error
    ReadChoice read;
};

ReadChoice fixed(AssignmentChoice::Kind kind) {
    return [kind](const std::string &, const Context &, const KeyNameTable &, std::string &) {
        AssignmentChoice choice;
        choice.kind = kind;
        return std::optional(choice);
    };
}

ReadChoice hostAction(AssignmentCategory category) {
    return [category](const std::string &path, const Context &context, const KeyNameTable &, std::string &error) {
        return hostActionChoice(category, path, context.options.language, error);
    };
}

std::vector<Action> actions() {
    using Kind = AssignmentChoice::Kind;
    return {
        {"key", "VK", "another key (a virtual-key code, or a key name such as F1 or LCtrl)",
         "one key (a virtual-key code or a key name)",
         [](const std::string &word, const Context &, const KeyNameTable &names, std::string &error) {
             return keyChoice(word, names, error);
         }},
        {"combo", "VK+VK[+VK]", "a combination, such as LCtrl+C", "two or three keys joined by +, such as LCtrl+C",
         [](const std::string &word, const Context &, const KeyNameTable &names, std::string &error) {
             return comboChoice(word, names, error);
         }},
        {"basic", "NAME", "a media or shortcut function, such as Vol+ or Mute (either language)",
         "a function name, such as Vol+",
         [](const std::string &word, const Context &context, const KeyNameTable &, std::string &error) {
             return basicChoice(word, context.options.language, error);
         }},
        {"macro", "N", "macro N of quenlar-ctl macro list (0-31)", "a macro number (quenlar-ctl macro list)",
         [](const std::string &word, const Context &, const KeyNameTable &, std::string &error) {
             return macroChoice(word, error);
         }},
        {"sound", "PATH", "the computer plays PATH (quenlar-ctl listen)", "a path",
         hostAction(AssignmentCategory::PlaySound)},
        {"program", "PATH", "the computer starts PATH (quenlar-ctl listen)", "a path",
         hostAction(AssignmentCategory::Startup)},
        {"file", "PATH", "the computer opens the file PATH (quenlar-ctl listen)", "a path",
         hostAction(AssignmentCategory::OpenFile)},
        {"folder", "PATH", "the computer opens the folder PATH (quenlar-ctl listen)", "a path",
         hostAction(AssignmentCategory::OpenFolder)},
        {"default", nullptr, "the key's factory function", "nothing after it", fixed(Kind::Default)},
        {"disable", nullptr, "switch the key off, keeping its function", "nothing after it", fixed(Kind::Disable)},
        {"enable", nullptr, "switch the key on again", "nothing after it", fixed(Kind::Enable)},
    };
}

struct AssignArguments {
    std::string key;
    std::string word; // the word after the action
};

void addAction(CommandLine &commandLine, CLI::App &assign, const std::shared_ptr<AssignArguments> &args,
               const Action &action) {
    auto run = [args, read = action.read](Context &context) {
        KeyNameTable names;
        std::string error;
        const auto key = assignableKey(args->key, error);
        const auto choice = key ? read(args->word, context, names, error) : std::nullopt;
        if (!choice)
            return fail(error, kUsageError);
        return runAssign(context, names, Assignment{*key, *choice});
    };
    auto &command =
        commandLine.add(assign, action.name, action.summary,
                        {.misuse = std::string("assign ... ") + action.name + " needs " + action.needs}, run);
    if (action.word)
        command.add_option("word", args->word, "what the action takes")->required()->type_name(action.word);
}

} // namespace

void addAssignCommand(CommandLine &commandLine, CLI::App &program) {
    auto args = std::make_shared<AssignArguments>();
    auto &assign =
        commandLine.add(program, "assign", "give a key another function",
                        {.details = "  KEY: a key label of the keyboard picture (F1, Esc, Q) or its index 0-112.\n"
                                    "  Saves keymap.bin as the key assignment dialog does, then writes the keyboard.\n",
                         .examples = {"quenlar-ctl assign F5 basic Vol+", "quenlar-ctl assign \"Caps Lock\" key LCtrl",
                                      "quenlar-ctl assign Q combo LCtrl+C", "quenlar-ctl assign F6 folder ~/Music",
                                      "quenlar-ctl assign F7 file ~/notes.txt", "quenlar-ctl macro new",
                                      "quenlar-ctl assign F8 macro 0", "quenlar-ctl assign F9 disable",
                                      "quenlar-ctl assign F9 enable", "quenlar-ctl assign Esc default"},
                         .misuse = "assign needs KEY and ACTION",
                         .unknownSubcommand = "unknown action"});
    assign.add_option("key", args->key, "a key label or index")->required()->type_name("KEY");
    for (const Action &action : actions())
        addAction(commandLine, assign, args, action);
}

} // namespace quenlar::ctl
