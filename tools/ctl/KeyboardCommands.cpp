// The commands that read the keyboard's configuration or change it directly.

#include "Commands.h"
#include "FieldAssignments.h"
#include "StateReport.h"

#include "keymap/ConfigurationCheck.h"
#include "keymap/KeymapFile.h"
#include "model/FileIo.h"
#include "model/KeyTable.h"

#include <charconv>
#include <cstring>
#include <functional>
#include <iostream>

namespace quenlar::ctl {

namespace {

// keymap.bin holds the working configuration between runs, so what the keyboard took is saved
// there too, as the window saves it after every write. Only the settings the keyboard changed
// (from `before` to `after`) are taken: macro slots and key functions in keymap.bin that wait for
// the next apply, and the key records, stay as they are.
Result keepInKeymapFile(const Context &context, const KeyboardState &before, const KeyboardState &after) {
    DataFolderLock dataLock(context.paths.dataFolder, "quenlar-ctl");
    if (Result taken = dataLock.acquire(); !taken)
        return taken;
    KeyboardState saved;
    std::error_code missing;
    bool keymapIsNew = !std::filesystem::exists(context.paths.keymapFile(), missing);
    auto records = std::make_unique<HostKeyRecords>();
    std::optional<std::filesystem::path> keptAside;
    if (Result loaded = loadKeymapFile(context.paths.keymapFile(), KeymapLoadMode::Full, saved, *records,
                                       context.options.language, &keptAside);
        !loaded) {
        if (!keptAside)
            return loaded;
        fail(loaded.message()); // the damaged file is kept aside; a new one takes what the keyboard holds
        keymapIsNew = true;
    }
    takeIntoKeymap(saved, keymapIsNew, before, after);
    return saveKeymapFile(context.paths.keymapFile(), saved, *records, context.options.language);
}

std::string joined(const std::vector<std::string_view> &names) {
    std::string text;
    for (std::string_view name : names)
        text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

// After a write that failed part way: reads the keyboard back and says what it now holds of the
// change, and keeps that in keymap.bin.
int failedWrite(Context &context, HidLink &link, const KeyboardState &before, const KeyboardState &wanted,
                const LinkResult &failure) {
    const std::string what = failure.message(context.options.language);
    auto read = link.readAll(before);
    if (!read.result)
        return fail(what + " Reading the keyboard back failed too (" + read.result.message(context.options.language) +
                    "), so what it holds now is not known; keymap.bin is unchanged.");
    const auto taken = differingFields(before, read.state);
    const auto missing = differingFields(read.state, wanted);
    if (taken.empty())
        return fail(what + " Read back, the keyboard still holds what it held before; keymap.bin is unchanged.");
    std::string text = what + " Read back, the keyboard took " + joined(taken);
    text += missing.empty() ? "." : " but not " + joined(missing) + ".";
    if (Result saved = keepInKeymapFile(context, before, read.state); !saved)
        return fail(text + " " + keyboardTookButNotSaved(context.options.language, saved.message()));
    return fail(text + " keymap.bin records what it took.");
}

// Reads the keyboard, lets `change` edit the working image, and writes back what differs.
int readChangeWrite(Context &context, const std::function<void(KeyboardState &)> &change) {
    KeyboardSession session(context.options);
    if (int status = session.open(true); status != kDone)
        return status;
    auto read = session.link().readAll(KeyboardState{});
    if (!read.result)
        return fail(read.result.message(context.options.language));
    KeyboardImages images;
    images.working = read.state;
    images.commit();
    change(images.working);
    const KeyboardState wanted = images.working;
    auto written = session.link().writeAll(images);
    if (!written.result) {
        if (!written.sentAnything)
            return fail(written.result.message(context.options.language));
        return failedWrite(context, session.link(), read.state, wanted, written.result);
    }
    if (Result saved = keepInKeymapFile(context, read.state, images.working); !saved)
        return fail(keyboardTookButNotSaved(context.options.language, saved.message()));
    context.out << (written.sentAnything ? "Written to the keyboard." : "The keyboard already holds this.") << "\n";
    return kDone;
}

int readAndShow(Context &context, bool json) {
    KeyboardSession session(context.options);
    if (int status = session.open(false); status != kDone)
        return status;
    auto read = session.link().readAll(KeyboardState{});
    if (!read.result)
        return fail(read.result.message(context.options.language));
    context.out << (json ? stateJson(read.state) : statusText(read.state, read.device));
    return kDone;
}

// A custom-layer cell colour: "#RRGGBB" or "RRGGBB", "off" (dark) or "on" (lit as a click in the
// window lights a key). Cells hold 0, blue, green, red.
std::optional<std::array<uint8_t, 4>> parseCellColour(std::string text) {
    if (text == "off" || text == "dark")
        return std::array<uint8_t, 4>{0, 0, 0, 0};
    if (text == "on" || text == "lit")
        return std::array<uint8_t, 4>{0, 0xFF, 0, 0};
    if (!text.empty() && text.front() == '#')
        text.erase(0, 1);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.size() != 6 || ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return std::array<uint8_t, 4>{0, static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
                                  static_cast<uint8_t>(value >> 16)};
}

// Keys 108..112 have no light of their own: the window never paints them.
constexpr int kPaintableKeys = 108;

} // namespace

int runStatus(Context &context, const Arguments &args) {
    if (!args.empty())
        return fail("status takes no arguments", kUsageError);
    return readAndShow(context, false);
}

int runDump(Context &context, const Arguments &args) {
    if (args.size() != 1 || args[0] != "--json")
        return fail("dump needs --json", kUsageError);
    return readAndShow(context, true);
}

int runSet(Context &context, const Arguments &args) {
    if (args.empty())
        return fail("set needs at least one FIELD=VALUE", kUsageError);
    std::string error;
    auto assignments = parseFieldAssignments(args, error);
    if (!assignments)
        return fail(error, kUsageError);
    return readChangeWrite(context, [&](KeyboardState &s) { applyFieldAssignments(*assignments, s); });
}

int runApply(Context &context, const Arguments &args) {
    if (args.size() > 1)
        return fail("apply takes one file at most", kUsageError);
    // Without a file: the working configuration, as the window's apply sends it.
    const std::string name = args.empty() ? context.paths.keymapFile().string() : args[0];
    auto file = readWholeFile(name);
    if (!file)
        return fail("cannot read " + name);
    // Only a sound configuration reaches the keyboard; the file stays as it is either way.
    if (const auto problem = configurationProblem(*file, context.options.language))
        return fail(name + " is not a keyboard configuration: " + *problem + "; nothing was sent");
    KeyboardState applied;
    std::memcpy(applied.bytes().data(), file->data(), kKeyboardStateSize);
    if (const KeysWithoutFunction keys = keysWithoutFunction(applied); needsConfirmationToSend(keys)) {
        TerminalPrompts prompts(context.options.yes);
        if (!prompts.confirm(keysWithoutFunctionQuestion(keys, context.options.language), {}))
            return fail(prompts.problem() + "; nothing was sent");
    }
    return readChangeWrite(context, [&](KeyboardState &s) { s = applied; });
}

int runReset(Context &context, const Arguments &args) {
    if (!args.empty())
        return fail("reset takes no arguments", kUsageError);
    KeyboardSession session(context.options);
    if (int status = session.open(true); status != kDone)
        return status;
    // What the keyboard holds before, so that a reset it did not take shows, and so that keymap.bin
    // takes only what the reset changed.
    auto before = session.link().readAll(KeyboardState{});
    if (!before.result)
        return fail(before.result.message(context.options.language) + " Nothing was reset.");
    KeyboardState state;
    const FactoryResetResult reset = session.link().factoryReset(before.state, state);
    if (!reset.ok())
        return fail(reset.message(context.options.language));
    if (Result saved = keepInKeymapFile(context, before.state, state); !saved)
        return fail(keyboardTookButNotSaved(context.options.language, saved.message()));
    context.out << reset.message(context.options.language) << "\n";
    return kDone;
}

int runProbe(Context &context, const Arguments &args) {
    if (!args.empty())
        return fail("probe takes no arguments", kUsageError);
    auto transport = makeTransport(context.options);
    if (!transport)
        return kFailed;
    ReportTrace trace;
    RealSleeper sleeper;
    HidLink link(*transport, sleeper, trace);
    return link.openConfig() ? kDone : kFailed;
}

int runPaint(Context &context, const Arguments &args) {
    if (args.size() < 3 || args.size() % 2 == 0)
        return fail("paint needs LAYER and one or more KEY COLOUR pairs", kUsageError);
    int layer = 0;
    const auto [end, ec] = std::from_chars(args[0].data(), args[0].data() + args[0].size(), layer);
    if (ec != std::errc{} || end != args[0].data() + args[0].size() || layer < 1 || layer > kCustomLayerCount)
        return fail("bad layer \"" + args[0] + "\" (1 to 5: the custom effects DIY1 to DIY5)", kUsageError);
    std::vector<std::pair<int, std::array<uint8_t, 4>>> cells;
    for (std::size_t i = 1; i < args.size(); i += 2) {
        std::string error;
        const auto key = parseKey(args[i], error);
        if (!key)
            return fail(error, kUsageError);
        if (*key >= kPaintableKeys)
            return fail("key " + args[i] + " has no light of its own", kUsageError);
        const auto colour = parseCellColour(args[i + 1]);
        if (!colour)
            return fail("bad colour \"" + args[i + 1] + "\" (#RRGGBB, on or off)", kUsageError);
        cells.emplace_back(*key, *colour);
    }
    return readChangeWrite(context, [&](KeyboardState &s) {
        auto cellsOfLayer = s.customLayer(layer - 1);
        for (const auto &[key, colour] : cells)
            std::memcpy(cellsOfLayer.data() + keyAt(key).ledOffset, colour.data(), colour.size());
    });
}

} // namespace quenlar::ctl
