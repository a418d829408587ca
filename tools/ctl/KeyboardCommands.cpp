// The commands that read the keyboard's configuration or change it directly.

#include "CommandLine.h"
#include "CtlTexts.h"
#include "FieldAssignments.h"
#include "StateReport.h"

#include "keymap/ConfigurationCheck.h"
#include "keymap/KeymapFile.h"
#include "model/FileIo.h"
#include "model/KeyTable.h"
#include "model/KeyboardStateFields.h"
#include "model/PaintBrush.h"
#include "model/SettableFields.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>

namespace quenlar::ctl {

namespace {

// A damaged keymap.bin kept aside is named on standard error; the command goes on.
std::function<void(const Text &)> keptAsideOnStderr(const Context &context) {
    // The lambda holds `context` by reference, so it must not outlive it; fail's return status is
    // dropped, so reporting the message does not end the command.
    return [&context](const Text &message) { fail(textIn(context.options.language, message)); };
}

// Joins names with the language's separator; in English {"a", "b"} gives "a, b", and an empty list
// gives "".
std::string joined(const std::vector<std::string_view> &names, Language language) {
    // The separator of a list of names, as the language writes it.
    const std::string separator = textIn(language, QUENLAR_TEXT("quenlar-ctl", ", "));
    std::string text;
    for (std::string_view name : names)
        text += (text.empty() ? "" : separator) + std::string(name);
    return text;
}

// Of the fields a write changed (`before` to `wanted`), those the keyboard reads back as sent
// (`taken`) and the others (`notTaken`): each field once. `took` is `before` with the taken
// fields, what keymap.bin may record; values the keyboard reports for the fields it did not take
// are not known to be its own (a write that failed half way may have left them half written).
struct WriteReadBack {
    // Names come from keyboardStateFields(), in that table's order.
    std::vector<std::string_view> taken, notTaken;
    // Starts as `before`, so every field the keyboard did not confirm keeps its old bytes.
    KeyboardState took;
};

// Works on the raw byte images field by field. Example: brightness 20 before, 40 wanted, 40 read
// gives taken and 40 copied into took; 20 read instead gives notTaken and took keeps 20. Fields
// the write did not change are skipped even when the read differs.
WriteReadBack compareReadBack(const KeyboardState &before, const KeyboardState &wanted, const KeyboardState &read) {
    WriteReadBack result;
    result.took = before;
    const auto old = before.bytes(), sent = wanted.bytes(), now = read.bytes();
    // Writes through this view land in result.took, which is how taken fields are copied in.
    const auto target = result.took.bytes();
    // Compares only the field's own byte range [offset, offset + size).
    const auto same = [](std::span<const uint8_t> a, std::span<const uint8_t> b, const KeyboardStateField &field) {
        return std::equal(a.begin() + field.offset, a.begin() + field.offset + field.size, b.begin() + field.offset);
    };
    for (const KeyboardStateField &field : keyboardStateFields()) {
        if (same(old, sent, field))
            continue;
        if (same(now, sent, field)) {
            result.taken.push_back(field.name);
            std::copy_n(sent.begin() + field.offset, field.size, target.begin() + field.offset);
        } else {
            result.notTaken.push_back(field.name);
        }
    }
    return result;
}

// After a write that failed part way: reads the keyboard back and says what it took of the
// change, and keeps that in keymap.bin.
int failedWrite(Context &context, HidLink &link, const KeyboardState &before, const KeyboardState &wanted,
                const LinkResult &failure) {
    const Language language = context.options.language;
    const auto say = [language](const Text &text) { return textIn(language, text); };
    const std::string what = say(failure.message()) + " ";
    // Reads the keyboard again to learn which parts of the partial write landed.
    auto read = link.readAll(before);
    // Without a read-back nothing is known, so keymap.bin is left as it was.
    if (!read.result)
        return fail(what + say(QUENLAR_TEXT("quenlar-ctl", "Reading the keyboard back failed too (%1), so what it "
                                                           "holds now is not known; keymap.bin is unchanged.")
                                   .arg(read.result.message())));
    const WriteReadBack back = compareReadBack(before, wanted, read.state);
    if (back.taken.empty())
        return fail(what + say(QUENLAR_TEXT("quenlar-ctl",
                                            "Read back, the keyboard took none of the change (%1); keymap.bin is "
                                            "unchanged.")
                                   .arg(joined(back.notTaken, language))));
    const std::string text =
        what +
        (back.notTaken.empty()
             ? say(QUENLAR_TEXT("quenlar-ctl", "Read back, the keyboard took %1.").arg(joined(back.taken, language)))
             : say(QUENLAR_TEXT("quenlar-ctl", "Read back, the keyboard took %1 but not %2.")
                       .arg(joined(back.taken, language))
                       .arg(joined(back.notTaken, language))));
    // keymap.bin records only the change from `before` to what the keyboard confirmed, never the
    // unconfirmed rest of `wanted`.
    if (Result saved = keepInKeymapFile(context, before, back.took, keptAsideOnStderr(context)); !saved)
        return fail(text + " " + say(keyboardTookButNotSaved(saved.message())));
    // The status is a failure even when saving worked, since the write as a whole did not
    // complete.
    return fail(text + say(QUENLAR_TEXT("quenlar-ctl", " keymap.bin records what it took.")));
}

// Asked after the keyboard's read and before anything is sent: whether to send `wanted` to the
// keyboard that holds `keyboard`. Returns kDone to go on, or the command's failure.
using SendCheck = std::function<int(const KeyboardState &keyboard, const KeyboardState &wanted)>;

// Reads the keyboard, lets `change` edit the working image, and writes back what differs.
int readChangeWrite(Context &context, const std::function<void(KeyboardState &)> &change, const SendCheck &check = {}) {
    KeyboardSession session(context.options);
    if (int status = session.open(true); status != kDone)
        return status;
    // The keyboard's current image is the starting point that `change` edits.
    auto read = session.link().readAll(KeyboardState{});
    if (!read.result)
        return fail(textIn(context.options.language, read.result.message()));
    KeyboardImages images;
    images.working = read.state;
    // commit() runs while the working image still equals what was read, before `change` edits it.
    images.commit();
    change(images.working);
    // Copied before the write so that check and failedWrite compare against exactly what was asked
    // for.
    const KeyboardState wanted = images.working;
    // A check that returns anything but kDone ends the command before any report is sent.
    if (check)
        if (int status = check(read.state, wanted); status != kDone)
            return status;
    auto written = session.link().writeAll(images);
    if (!written.result) {
        // When nothing was sent, the keyboard is unchanged, so there is no read-back and
        // keymap.bin is left alone.
        if (!written.sentAnything)
            return fail(textIn(context.options.language, written.result.message()));
        return failedWrite(context, session.link(), read.state, wanted, written.result);
    }
    // After a full write, keymap.bin records the change from the keyboard's old image to the new
    // one.
    if (Result saved = keepInKeymapFile(context, read.state, images.working, keptAsideOnStderr(context)); !saved)
        return fail(textIn(context.options.language, keyboardTookButNotSaved(saved.message())));
    // sentAnything is false when no field differed, so nothing went to the keyboard.
    context.out << (written.sentAnything ? "Written to the keyboard." : "The keyboard already holds this.") << "\n";
    return kDone;
}

// Only reads: prints JSON or the status text and never writes to the keyboard or keymap.bin.
int readAndShow(Context &context, bool json) {
    KeyboardSession session(context.options);
    if (int status = session.open(false); status != kDone)
        return status;
    auto read = session.link().readAll(KeyboardState{});
    if (!read.result)
        return fail(textIn(context.options.language, read.result.message()));
    context.out << (json ? stateJson(read.state) : statusText(read.state, read.device));
    return kDone;
}

// Keys 108..112 have no light of their own: the window never paints them.
constexpr int kPaintableKeys = 108;

// Every argument is parsed before the keyboard is opened, so a bad one is a usage error and
// nothing is read or sent.
int runSet(Context &context, const std::vector<std::string> &fields) {
    std::string error;
    auto assignments = parseFieldAssignments(fields, error);
    if (!assignments)
        return fail(error, kUsageError);
    return readChangeWrite(context, [&](KeyboardState &s) { applyFieldAssignments(*assignments, s); });
}

int runApply(Context &context, const std::optional<std::string> &file) {
    // Without a file: the working configuration, as the window's apply sends it.
    const std::string name = file ? *file : context.paths.keymapFile().string();
    auto bytes = readWholeFile(name);
    if (!bytes)
        return fail("cannot read " + name);
    // The file is checked before the keyboard is opened; a bad one fails with its first problem
    // and nothing is sent.
    if (const auto problem = configurationProblem(*bytes))
        return fail(name + " is not a keyboard configuration: " + textIn(context.options.language, *problem) +
                    "; nothing was sent");
    KeyboardState applied;
    // The state image is taken from the first kKeyboardStateSize bytes of the file.
    std::memcpy(applied.bytes().data(), bytes->data(), kKeyboardStateSize);
    // What the program did not make is sent only with the user's yes; values the keyboard already
    // holds are not sent, so they never lead to the question.
    const auto check = [&](const KeyboardState &keyboard, const KeyboardState &wanted) {
        // The question compares the file's state with what the keyboard holds now; with no
        // question, there is no prompt.
        const auto question = questionBeforeSending(wanted, keyboard);
        TerminalPrompts prompts(context.options.yes, context.options.language);
        // A question that is not confirmed fails the command with the prompt's reason before
        // anything is sent.
        if (question && !prompts.confirm(*question, {}))
            return fail(prompts.problem() + "; nothing was sent");
        return kDone;
    };
    // The working image is replaced whole by the file's state, so the write sends only what
    // differs from the keyboard.
    return readChangeWrite(
        context, [&](KeyboardState &s) { s = applied; }, check);
}

int runReset(Context &context) {
    KeyboardSession session(context.options);
    if (int status = session.open(true); status != kDone)
        return status;
    // What the keyboard holds before, so that keymap.bin takes only what the reset changed.
    auto before = session.link().readAll(KeyboardState{});
    // A failed read stops the command before the reset is sent, so the keyboard is untouched.
    if (!before.result)
        return fail(textIn(context.options.language, before.result.message()) + " Nothing was reset.");
    KeyboardState state;
    // `state` is then used as the image after the reset, for keymap.bin.
    const FactoryResetResult reset = session.link().factoryReset(before.state, state);
    if (!reset.ok())
        return fail(textIn(context.options.language, reset.message()));
    // keymap.bin takes only the change from the pre-reset image to `state`.
    if (Result saved = keepInKeymapFile(context, before.state, state, keptAsideOnStderr(context)); !saved)
        return fail(textIn(context.options.language, keyboardTookButNotSaved(saved.message())));
    context.out << textIn(context.options.language, reset.message()) << "\n";
    return kDone;
}

// Uses no KeyboardSession: it only tries to open the configuration interface, whose success is the
// exit status; no transport also gives kFailed.
int runProbe(Context &context) {
    auto transport = makeTransport(context.options);
    if (!transport)
        return kFailed;
    ReportTrace trace;
    RealSleeper sleeper;
    HidLink link(*transport, sleeper, trace);
    return link.openConfig() ? kDone : kFailed;
}

struct PaintArguments {
    std::string layer;
    std::vector<std::string> cells; // KEY COLOUR KEY COLOUR ...
};

int runPaint(Context &context, const PaintArguments &args) {
    // An odd count means a key without a colour, e.g. "Esc #FF0000 Q".
    if (args.cells.size() % 2 != 0)
        return fail("paint needs LAYER and one or more KEY COLOUR pairs", kUsageError);
    int layer = 0;
    const auto [end, ec] = std::from_chars(args.layer.data(), args.layer.data() + args.layer.size(), layer);
    // The whole text must be a number from 1 to kCustomLayerCount; "0", "6" and "2a" are refused.
    if (ec != std::errc{} || end != args.layer.data() + args.layer.size() || layer < 1 || layer > kCustomLayerCount)
        return fail("bad layer \"" + args.layer + "\" (1 to 5: the custom effects DIY1 to DIY5)", kUsageError);
    std::vector<std::pair<int, PaintBrush>> cells;
    for (std::size_t i = 0; i < args.cells.size(); i += 2) {
        std::string error;
        const auto key = parseKey(args.cells[i], error);
        if (!key)
            return fail(error, kUsageError);
        // Indices from kPaintableKeys up are refused before the keyboard is opened.
        if (*key >= kPaintableKeys)
            return fail("key " + args.cells[i] + " has no light of its own", kUsageError);
        const auto colour = parseBrushColour(args.cells[i + 1]);
        if (!colour)
            return fail("bad colour \"" + args.cells[i + 1] + "\" (#RRGGBB, preset1 to preset7, on or off)",
                        kUsageError);
        // Every pair is checked before readChangeWrite opens the keyboard, so one bad pair sends
        // nothing.
        cells.emplace_back(*key, *colour);
    }
    return readChangeWrite(context, [&](KeyboardState &s) {
        // The layer is counted from 1 on the command line and from 0 here: layer 3 is
        // customLayer(2).
        auto cellsOfLayer = s.customLayer(layer - 1);
        // A preset names the colour the keyboard holds as that preset now.
        for (const auto &[key, colour] : cells) {
            // The colour is resolved against the image read from the keyboard, so a preset takes
            // the value the keyboard holds for it.
            const auto bytes = cellBytes(colour.colour(s));
            // Each key's cell sits at its ledOffset inside the layer; when a key appears twice,
            // the later pair wins.
            std::memcpy(cellsOfLayer.data() + keyAt(key).ledOffset, bytes.data(), bytes.size());
        }
    });
}

// status and dump share readAndShow; dump's --json flag is required, so plain "dump" is a usage
// error, and the flag's value is never read.
void addReadCommands(CommandLine &commandLine, CLI::App &program) {
    commandLine.add(program, "status", "read the keyboard and describe its configuration",
                    {"  Reads the keyboard and describes its configuration.\n",
                     {"quenlar-ctl status"},
                     "status takes no arguments"},
                    [](Context &context) { return readAndShow(context, false); });
    commandLine
        .add(program, "dump", "print every field as JSON",
             {"  Reads the keyboard and prints every field as JSON.\n",
              {"quenlar-ctl dump --json"},
              "dump needs --json"},
             [](Context &context) { return readAndShow(context, true); })
        .add_flag("--json")
        ->description("print JSON (the only form)")
        ->required();
}

// `units` (words, or groups of words kept on one line) as lines of at most `width` characters,
// each indented by two spaces.
std::string indentedLines(const std::vector<std::string> &units, std::size_t width) {
    // Words are packed into lines of at most width - 2 characters plus the two-space indent; a
    // unit longer than that gets a line of its own and is not broken.
    std::string out, line;
    for (const std::string &unit : units) {
        if (!line.empty() && line.size() + 1 + unit.size() > width - 2) {
            out += "  " + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + unit;
    }
    // Flushes the last partial line; no units give "".
    return line.empty() ? out : out + "  " + line + "\n";
}

std::vector<std::string> words(const std::string &text) {
    std::istringstream stream(text);
    // Splits on any whitespace, so runs of spaces and newlines become single breaks.
    return {std::istream_iterator<std::string>(stream), std::istream_iterator<std::string>()};
}

// The set command's help: its fields and their values come from the table the command checks
// values against.
std::string setDetails() {
    // Each field becomes one unit, so its entry is never split across lines; a field with min 0
    // and max 100 gives "NAME 0-100,", and the last entry ends in ".".
    std::vector<std::string> units = words("Changes settings and writes them to the keyboard. Fields:");
    const auto fields = settableFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const SettableField &field = fields[i];
        units.push_back(std::string(field.name) +
                        (field.effectCode ? " (code or name such as Wave)"
                                          : " " + std::to_string(field.min) + "-" + std::to_string(field.max)) +
                        (i + 1 < fields.size() ? "," : "."));
    }
    for (std::string &word : words("Exits 0 only when the keyboard acknowledged every step."))
        units.push_back(std::move(word));
    return indentedLines(units, 100);
}

void addSetCommand(CommandLine &commandLine, CLI::App &program) {
    // Shared so that the vector bound to the CLI11 option and the lambda that runs after parsing
    // outlive this function.
    auto fields = std::make_shared<std::vector<std::string>>();
    commandLine
        .add(program, "set", "change lighting and options and write them",
             {setDetails(),
              {"quenlar-ctl set lightEffect=Wave lightBrightness=40", "quenlar-ctl set gameMode=1 winLock=1"},
              "set needs at least one FIELD=VALUE"},
             [fields](Context &context) { return runSet(context, *fields); })
        .add_option("fields", *fields, "the settings to change")
        ->required()
        ->type_name("FIELD=VALUE ...");
}

void addApplyCommand(CommandLine &commandLine, CLI::App &program) {
    // Shared for the same reason as set's fields; the optional stays empty when no FILE is given.
    auto file = std::make_shared<std::optional<std::string>>();
    commandLine
        .add(program, "apply", "write the configuration of a keymap.bin or profile file",
             {"  Writes the keyboard configuration held in a keymap.bin or profile file to the keyboard; without\n"
              "  FILE, the working configuration (keymap.bin of the data folder), with the macros and key functions\n"
              "  that the macro, assign and profile commands left there. A file that is not a configuration (its\n"
              "  size, a value out of range) is refused with its first bad field, and nothing is sent; one that "
              "leaves\n"
              "  keys without any function is sent only with --yes.\n",
              {"quenlar-ctl profile new", "quenlar-ctl profile save Profile_1 --export=saved.bin",
               "quenlar-ctl apply saved.bin", "quenlar-ctl apply"},
              "apply takes one file at most"},
             [file](Context &context) { return runApply(context, *file); })
        .add_option("file", *file, "the configuration file")
        ->type_name("FILE");
}

// Neither command takes options, so the run functions are passed directly.
void addResetAndProbe(CommandLine &commandLine, CLI::App &program) {
    commandLine.add(
        program, "reset", "restore the keyboard's factory settings",
        {"  Restores the keyboard's factory settings.\n", {"quenlar-ctl reset"}, "reset takes no arguments"}, runReset);
    commandLine.add(
        program, "probe", "exit 0 when a keyboard is plugged in",
        {"  Exits 0 when a keyboard is plugged in, 1 otherwise.\n", {"quenlar-ctl probe"}, "probe takes no arguments"},
        runProbe);
}

} // namespace

// paint is not registered here; addPaintCommand adds it.
void addKeyboardCommands(CommandLine &commandLine, CLI::App &program) {
    addReadCommands(commandLine, program);
    addSetCommand(commandLine, program);
    addApplyCommand(commandLine, program);
    addResetAndProbe(commandLine, program);
}

void addPaintCommand(CommandLine &commandLine, CLI::App &program) {
    // Shared so that the option bindings and the lambda both see what CLI11 parsed.
    auto args = std::make_shared<PaintArguments>();
    auto &paint =
        commandLine.add(program, "paint", "colour keys of a custom lighting layer",
                        {"  LAYER 1-5 is the custom effect DIY1-DIY5; COLOUR is #RRGGBB, on (lit blue, as a click\n"
                         "  in the window lights a key), off (dark) or preset1 to preset7 (the keyboard's seven\n"
                         "  preset colours, the brush's swatches in the window). Writes the layer to the keyboard.\n",
                         {"quenlar-ctl paint 1 Esc '#FF0000' Q on W off", "quenlar-ctl paint 2 W preset1 A preset4"},
                         "paint needs LAYER and one or more KEY COLOUR pairs"},
                        [args](Context &context) { return runPaint(context, *args); });
    // The layer is kept as text and parsed in runPaint, which gives the specific 1-to-5 message.
    paint.add_option("layer", args->layer, "the custom layer, 1-5")->required()->type_name("LAYER");
    // Takes every remaining positional word; the pairing into KEY COLOUR is checked in runPaint.
    paint.add_option("cells", args->cells, "keys and their colours")
        ->required()
        ->type_name("KEY COLOUR [KEY COLOUR ...]");
}

} // namespace quenlar::ctl
