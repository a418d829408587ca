// macro list|show|new|delete|rename|import|export: the macro manager without its window. Each
// change runs in a MacroEditSession opened on MacroDefine.bin and ends like the manager's OK:
// the macro slots are packed into the configuration, then keymap.bin and MacroDefine.bin are
// saved. Nothing is sent to the keyboard; the next apply (quenlar-ctl apply) sends the changed slots.

#include "CommandLine.h"
#include "CtlTexts.h"
#include "MacroText.h"

#include "keymap/KeymapFile.h"
#include "keymap/Utf16.h"
#include "macro/MacroEditSession.h"
#include "macro/MacroLibrary.h"
#include "macro/MacroLibraryFile.h"
#include "macro/MacroPairFile.h"
#include "macro/MacroSlots.h"
#include "model/FileIo.h"

#include <charconv>
#include <functional>
#include <iostream>
#include <memory>

namespace quenlar::ctl {

namespace {

// The terminal records nothing: recording needs the window's key capture.
class NoKeyHook final : public MacroKeyHook {
public:
    // Reports that no key capture was installed, so the session gets no recorded keys from the
    // terminal.
    bool install() override { return false; }
    void remove() override {}
};

// A macro number as typed; nullopt when it is no number.
std::optional<int> macroNumber(const std::string &text) {
    // Accepts only a whole non-negative decimal. "12" gives 12, while "", "12a", " 3" and "-1"
    // give nullopt, and so does a value beyond int's range, because from_chars then fails.
    int number = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc{} || end != text.data() + text.size() || number < 0)
        return std::nullopt;
    return number;
}

// The manager's OK as the main window finishes it: keymap.bin with the macro slots and
// MacroDefine.bin, written as a pair.
int saveLikeManagerOk(const Context &context, const MacroTable &table) {
    // Loads the working configuration from keymap.bin, packs `table` into its macro slots and
    // saves both files together. A failed load returns its status unchanged, and nothing is
    // written.
    KeyboardState state;
    auto records = std::make_unique<HostKeyRecords>();
    if (int status = loadWorkingConfiguration(context, state, *records); status != kDone)
        return status;
    packMacroSlots(table, state);
    if (Result saved = saveKeymapAndMacros(context.paths, state, *records, table); !saved)
        return fail(textIn(context.options.language, saved.message()));
    return kDone;
}

// Members are constructed in declaration order, so names, hook and prompts exist before session is
// built with references to them; moving session above them would hand it unconstructed objects.
// The prompts take --yes and the language, so the session's questions are answered by that flag.
struct Manager {
    KeyNameTable names;
    NoKeyHook hook;
    TerminalPrompts prompts;
    MacroEditSession session;
    explicit Manager(const Context &context)
        : prompts(context.options.yes, context.options.language), session(names, prompts, hook, steadyMacroClock()) {}
};

// Builds one new macro from `file` inside an open manager. The text is parsed and checked first;
// then a slot is created, filled event by event while the stream's bytes are counted, stored,
// optionally renamed and saved. Each failure returns before saveLikeManagerOk, so the files stay
// as they were.
int importMacro(Context &context, Manager &manager, const std::string &file, const std::optional<std::string> &name) {
    const auto bytes = readWholeFile(file);
    if (!bytes)
        return fail("cannot read " + file);
    std::string error;
    const auto events = parseMacroText(std::string(bytes->begin(), bytes->end()), manager.names, error);
    if (!events)
        return fail(file + ": " + error);
    // A delay line before the first key line would give the first event a wait, and that is
    // rejected here.
    if (!events->empty() && events->front().delayMs != 0)
        return fail(file + ": the first event of a macro cannot wait");
    // The name is checked before any macro is created, so a bad --name is a usage error and no
    // slot is made.
    std::u16string newName;
    if (name) {
        newName = utf8ToUtf16(*name);
        if (!isValidMacroName(newName))
            return fail(textIn(context.options.language, macroMessage(MacroMessageId::BadMacroName).text), kUsageError);
    }

    MacroEditSession &session = manager.session;
    if (!session.newMacro())
        return fail("there are 32 macros already, as many as the keyboard holds");
    // Delay mode is toggled once for the new macro when any event waits.
    bool withDelays = false;
    for (const auto &event : *events)
        withDelays = withDelays || event.delayMs != 0;
    if (withDelays)
        session.toggleDelayMode();
    int used = 0;
    for (std::size_t i = 0; i < events->size(); ++i) {
        const auto &event = (*events)[i];
        // The first event and events with no wait take the short size, and the others take the
        // size their delay needs. The check runs before insertion, so the event that would pass
        // kMacroStreamSize fails the whole import.
        const int size = i == 0 || event.delayMs == 0 ? kShortEventSize : eventSizeForDelay(event.delayMs);
        if (used + size > kMacroStreamSize)
            return fail(file + ": " + textIn(context.options.language, macroMessage(MacroMessageId::MacroFull).text));
        // insertMacroToList places the event at offset `used` and returns the offset after it,
        // which becomes the next insertion point.
        used = session.insertMacroToList(event.vk, used, event.delayMs, event.release);
    }
    // The edited macro is stored into the working table before its index is read and before the
    // rename, so both act on the stored macro.
    session.storeCurrentMacro();
    const int index = *session.selectedMacro();
    if (name && !session.renameMacro(index, newName))
        return fail(manager.prompts.problem());
    if (int status = saveLikeManagerOk(context, session.accept()); status != kDone)
        return status;
    context.out << "Imported as macro " << index << " (" << utf16ToUtf8(session.macroName(index)) << ").\n";
    return kDone;
}

// The macro manager opened on MacroDefine.bin, under the data folder's lock, with macro N
// selected when `number` is given.
struct OpenManager {
    // The lock is held for as long as this object lives, which covers the load, any change and the
    // save.
    std::unique_ptr<DataFolderLock> lock;
    // The table read from MacroDefine.bin, which the session is opened on; it is owned here, so it
    // lives as long as the manager does.
    std::unique_ptr<MacroTable> master = std::make_unique<MacroTable>();
    std::unique_ptr<Manager> manager;
};

// The number is checked before the lock is taken, so a malformed number is a usage error that
// never touches the data folder. A number past the last macro fails after the load; otherwise that
// macro is selected, and show, export, delete and rename act on it.
int openManager(Context &context, OpenManager &open, const std::string *number = nullptr) {
    if (number && !macroNumber(*number))
        return fail("bad macro number \"" + *number + "\"", kUsageError);
    open.lock = lockDataFolder(context);
    if (!open.lock)
        return kFailed;
    if (int status = loadMacroTable(context, *open.master, false); status != kDone)
        return status;
    open.manager = std::make_unique<Manager>(context);
    open.manager->session.open(*open.master);
    if (number) {
        if (*macroNumber(*number) >= open.manager->session.macroCount())
            return fail("there is no macro " + *number + " (quenlar-ctl macro list)");
        open.manager->session.selectMacro(*macroNumber(*number));
    }
    return kDone;
}

// The manager's OK after a change that `change` made, if it made it (kDone).
int changeAndSave(Context &context, const std::string *number, const std::function<int(Manager &)> &change) {
    OpenManager open;
    if (int status = openManager(context, open, number); status != kDone)
        return status;
    // Any status other than kDone from `change` returns here, so nothing is saved.
    if (int status = change(*open.manager); status != kDone)
        return status;
    // The save runs while `open` still holds the data folder's lock, since `open` lives to the end
    // of this function.
    return saveLikeManagerOk(context, open.manager->session.accept());
}

// Prints one line per macro: its number, its name, the count of event lines the manager would
// show, its loop count, and ", delays" when the delay flag bit is set, as in "0\tGreeting\t4
// lines, loop 1, delays".
int listMacros(Context &context) {
    OpenManager open;
    if (int status = openManager(context, open); status != kDone)
        return status;
    const MacroEditSession &session = open.manager->session;
    for (int i = 0; i < session.macroCount(); ++i) {
        const MacroRecord &record = session.workingTable()[i];
        // Each record's device and host events are rebuilt into an edit buffer only to count its
        // event lines.
        MacroEditBuffer buffer;
        fillEditBuffer(buffer, record.deviceEvents, record.hostEvents);
        context.out << i << "\t" << utf16ToUtf8(session.macroName(i)) << "\t"
                    << buildEventLines(buffer, open.manager->names).size() << " lines, loop " << record.loopCount
                    << ((record.delayFlag & kDelayFlagBit) ? ", delays" : "") << "\n";
    }
    return kDone;
}

int showMacro(Context &context, const std::string &number) {
    OpenManager open;
    if (int status = openManager(context, open, &number); status != kDone)
        return status;
    // lines() gives the event lines of the macro that openManager selected.
    for (const auto &line : open.manager->session.lines())
        context.out << line.text << "\n";
    return kDone;
}

int exportMacro(Context &context, const std::string &number, const std::string &file) {
    OpenManager open;
    if (int status = openManager(context, open, &number); status != kDone)
        return status;
    // The selected macro's buffer becomes text, with #vk notes wherever a key name alone is not
    // enough.
    const std::string text = macroText(open.manager->session.buffer(), open.manager->names);
    if (Result written = writeFileAtomically(file, std::vector<uint8_t>(text.begin(), text.end())); !written)
        return fail("cannot write " + file + ": " + written.message().english());
    return kDone;
}

// index and name are captured by reference and printed only after the save succeeds.
int newMacro(Context &context) {
    int index = -1;
    std::string name;
    const int status = changeAndSave(context, nullptr, [&](Manager &manager) {
        if (!manager.session.newMacro())
            return fail("there are 32 macros already, as many as the keyboard holds");
        index = *manager.session.selectedMacro();
        name = utf16ToUtf8(manager.session.macroName(index));
        return kDone;
    });
    if (status == kDone)
        context.out << "New macro " << index << " (" << name << ").\n";
    return status;
}

int deleteMacro(Context &context, const std::string &number) {
    // The session's delete asks through the prompts. A refused question or any notice leaves text
    // in problem(), which fails the command before anything is saved.
    return changeAndSave(context, &number, [](Manager &manager) {
        manager.session.deleteMacro();
        return manager.prompts.problem().empty() ? kDone : fail(manager.prompts.problem());
    });
}

int renameMacro(Context &context, const std::string &number, const std::string &name) {
    // The name is checked only when the number parses; a malformed number is left to openManager,
    // which reports it as a usage error.
    if (macroNumber(number) && !isValidMacroName(utf8ToUtf16(name)))
        return fail(textIn(context.options.language, macroMessage(MacroMessageId::BadMacroName).text), kUsageError);
    return changeAndSave(context, &number, [&](Manager &manager) {
        const bool renamed = manager.session.renameMacro(*manager.session.selectedMacro(), utf8ToUtf16(name));
        return renamed ? kDone : fail(manager.prompts.problem());
    });
}

// No number is passed, so no macro is selected before the import creates one.
int runImport(Context &context, const std::string &file, const std::optional<std::string> &name) {
    OpenManager open;
    if (int status = openManager(context, open); status != kDone)
        return status;
    return importMacro(context, *open.manager, file, name);
}

// One set of fields shared by all the macro subcommands. Each lambda reads the fields its own
// options bind; number, for example, is bound by show, delete, rename and export.
struct MacroArguments {
    std::string number, name, file;
    std::optional<std::string> importName;
};

// Adds the required positional macro number, bound as a string and parsed later by macroNumber.
CLI::Option *numberOption(CLI::App &command, std::string &number) {
    return command.add_option("number", number, "the macro's number in macro list")->required()->type_name("N");
}

} // namespace

// args is held by shared_ptr because the lambdas capture it and must keep it alive after this
// function returns. list and new take no options, so their handlers are passed directly.
void addMacroCommands(CommandLine &commandLine, CLI::App &program) {
    auto args = std::make_shared<MacroArguments>();
    auto &macro = commandLine.add(
        program, "macro", "list, show, create, delete, rename, import and export macros",
        {"  Changes are saved like the macro manager's OK (MacroDefine.bin and the macro slots in keymap.bin);\n"
         "  quenlar-ctl apply sends them to the keyboard.\n",
         {"quenlar-ctl macro new", "quenlar-ctl macro rename 0 Greeting",
          "quenlar-ctl macro import greeting.txt --name=Hello", "quenlar-ctl macro show 1",
          "quenlar-ctl macro export 1 hello.txt", "quenlar-ctl macro list", "quenlar-ctl macro delete 0 --yes"}});
    commandLine.add(macro, "list", "the macros, numbered from 0", {}, listMacros);
    numberOption(commandLine.add(macro, "show", "the event lines of macro N, as the macro manager shows them", {},
                                 [args](Context &context) { return showMacro(context, args->number); }),
                 args->number);
    commandLine.add(macro, "new", "a new empty macro", {}, newMacro);
    numberOption(commandLine.add(macro, "delete", "delete macro N (asks; --yes confirms)", {},
                                 [args](Context &context) { return deleteMacro(context, args->number); }),
                 args->number);
    auto &rename = commandLine.add(macro, "rename", "give macro N another name", {},
                                   [args](Context &context) { return renameMacro(context, args->number, args->name); });
    numberOption(rename, args->number);
    rename.add_option("name", args->name, "the new name")->required()->type_name("NAME");
    auto &import =
        commandLine.add(macro, "import", "a new macro from a text file of event lines", {},
                        [args](Context &context) { return runImport(context, args->file, args->importName); });
    import.add_option("file", args->file, "a text file of event lines")->required()->type_name("FILE");
    import.add_option("--name", args->importName, "the new macro's name")->type_name("NAME");
    auto &exportCommand =
        commandLine.add(macro, "export", "write the event lines of macro N to FILE", {},
                        [args](Context &context) { return exportMacro(context, args->number, args->file); });
    numberOption(exportCommand, args->number);
    exportCommand.add_option("file", args->file, "the text file to write")->required()->type_name("FILE");
}

} // namespace quenlar::ctl
