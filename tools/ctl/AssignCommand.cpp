// assign KEY ACTION: what the key assignment dialog does when it closes with OK, then Save.

#include "AssignmentChoice.h"
#include "CommandLine.h"

#include "keymap/ApplyAssignment.h"
#include "keymap/KeymapFile.h"
#include "keymap/Utf16.h"
#include "macro/MacroSlots.h"
#include "model/KeyTable.h"

#include <iostream>
#include <memory>

namespace quenlar::ctl {

namespace {

// The keys the keyboard picture does not let anyone assign.
constexpr int kWindowsKey = 96;

struct AssignArguments {
    std::string key;
    std::vector<std::string> action;  // ACTION and its own words
};

// What the command line asks for, checked before anything is read or written.
struct Assignment {
    int key = 0;
    AssignmentChoice choice;
};

std::optional<Assignment> readAssignment(const AssignArguments &args, const KeyNameTable &names, Language language,
                                         std::string &error) {
    const auto key = parseKey(args.key, error);
    if (!key)
        return std::nullopt;
    if (*key == kWindowsKey || *key == kFnKeyIndex) {
        error = "the " + std::string(keyAt(*key).label) + " key cannot be given another function";
        return std::nullopt;
    }
    auto choice = parseAssignmentChoice(args.action, names, language, error);
    if (!choice)
        return std::nullopt;
    return Assignment{*key, std::move(*choice)};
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
    if (Result checked = checkAssignment(draft, language); !checked)
        return fail(checked.message());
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
            return fail(read.result.message(context.options.language));
        work.images.working = read.state;
    }
    work.images.commit();
    return kDone;
}

int assignAndSave(const Context &context, const Assignment &assignment, const KeyNameTable &names,
                  const MacroTable &macros, Workspace &work) {
    const Language language = context.options.language;
    std::string error;
    auto request = dialogRequest(assignment.key, assignment.choice, work.images.working, *work.records, language, error);
    if (!request)
        return fail(error);
    KeyChangedFlags changed{};
    recomputeKeyChangedFlags(changed, work.images.working, *work.records);
    const AssignmentTarget target{work.images.working, *work.records, changed};
    const AssignmentEnvironment environment{names, language,
                                            [&](KeyboardState &state) { PackMacroSlots(macros, state); }};
    if (Result applied = confirmAssignment(assignment.key, *request, target, environment); !applied)
        return fail(applied.message());
    takeIntoKeymap(work.saved, work.keymapIsNew, work.images.synced, work.images.working);
    if (Result stored = saveKeymapFile(context.paths.keymapFile(), work.saved, *work.records, language); !stored)
        return fail(stored.message());
    return kDone;
}

int runAssign(Context &context, const AssignArguments &args) {
    KeyNameTable names;
    std::string error;
    const auto assignment = readAssignment(args, names, context.options.language, error);
    if (!assignment)
        return fail(error, kUsageError);
    // From the first read of a data file to the last write, no other program changes them. The
    // keyboard's own lock is taken only inside each of its sequences, and nobody waits for this
    // lock while holding the keyboard's, so waiting for the keyboard here cannot wait in a circle.
    const auto dataLock = lockDataFolder(context);
    if (!dataLock)
        return kFailed;
    // Everything that can be refused is refused before a file is written or a report sent.
    auto macros = std::make_unique<MacroTable>();
    if (int status = checkWithData(context, assignment->choice, *macros); status != kDone)
        return status;
    KeyboardSession session(context.options);
    Workspace work;
    if (int status = openWorkspace(context, session, work); status != kDone)
        return status;
    if (int status = assignAndSave(context, *assignment, names, *macros, work); status != kDone)
        return status;

    const std::string keymap = context.paths.keymapFile().string();
    if (!work.connected)
        return fail("saved in " + keymap + "; the keyboard gets it with the next apply, as no keyboard answered");
    auto written = session.link().writeAll(work.images);
    if (!written.result)
        return fail(written.result.message(context.options.language) + " The change is kept in " + keymap +
                    " for the next apply.");
    context.out << "Key " << assignment->key << " (" << keyAt(assignment->key).label << ") assigned"
                << (written.sentAnything ? " and written to the keyboard." : "; the keyboard already held it.") << "\n";
    return kDone;
}

} // namespace

void addAssignCommand(CommandLine &commandLine, CLI::App &program) {
    auto args = std::make_shared<AssignArguments>();
    auto &assign = commandLine.add(
        program, "assign", "give a key another function",
        {"  KEY: a key label of the keyboard picture (F1, Esc, Q) or its index 0-112.\n"
         "  ACTION:\n"
         "    key VK                  another key (a virtual-key code, or a key name such as F1 or LCtrl)\n"
         "    combo VK+VK[+VK]        a combination, such as LCtrl+C\n"
         "    basic NAME              a media or shortcut function, such as Vol+ or Mute (either language)\n"
         "    macro N                 macro N of quenlar-ctl macro list (0-31)\n"
         "    sound|program|file|folder PATH   the computer plays, starts or opens PATH (quenlar-ctl listen)\n"
         "    default                 the key's factory function\n"
         "    disable | enable        switch the key off or on, keeping its function\n"
         "  Saves keymap.bin as the key assignment dialog does, then writes the keyboard.\n",
         {"quenlar-ctl assign F5 basic Vol+", "quenlar-ctl assign \"Caps Lock\" key LCtrl",
          "quenlar-ctl assign Q combo LCtrl+C", "quenlar-ctl assign F6 folder ~/Music",
          "quenlar-ctl assign F7 file ~/notes.txt", "quenlar-ctl macro new", "quenlar-ctl assign F8 macro 0",
          "quenlar-ctl assign F9 disable", "quenlar-ctl assign F9 enable", "quenlar-ctl assign Esc default"},
         "assign needs KEY and ACTION"},
        [args](Context &context) { return runAssign(context, *args); });
    assign.add_option("key", args->key, "a key label or index")->required()->type_name("KEY");
    assign.add_option("action", args->action, "the new function and its words")->required()->type_name("ACTION");
}

} // namespace quenlar::ctl
