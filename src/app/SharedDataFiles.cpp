#include "app/SharedDataFiles.h"

#include "app/Texts.h"
#include "keymap/KeymapFile.h"
#include "keymap/KeymapMerge.h"
#include "macro/MacroLibraryMerge.h"
#include "macro/MacroPairFile.h"
#include "macro/MacroSlots.h"
#include "model/DataFolderLock.h"
#include "model/FileIo.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace quenlar {

namespace {

constexpr const char *kProgram = "quenlar-uk";

std::string conflictQuestion(Language language, const std::string &file, std::size_t count) {
    const std::string n = std::to_string(count);
    if (language == Language::Chinese)
        return "另一个程序更改了 " + file + " 中的 " + n + " 项设置，您在此处也更改了这些设置。\n\n" +
               "保留此处的设置吗？（选“否”则采用另一个程序的设置。）";
    return "Another program changed " + n + (count == 1 ? " setting" : " settings") + " in " + file +
           " that you changed here too.\n\nKeep the settings made here? (No takes the other program's.)";
}

std::vector<uint8_t> keymapImage(const KeyboardState &state, const HostKeyRecords &records) {
    return keymapFileBytes(state, records);
}

std::vector<uint8_t> macroImage(const MacroTable &table) {
    const auto bytes = tableBytes(table);
    return {bytes.begin(), bytes.end()};
}

// keymap.bin as the window would hold it after loading it over its base; nullopt when there is
// no base or no readable file (nothing to merge: the save writes the window's copy).
std::optional<std::vector<uint8_t>> keymapTheirs(const ApplicationState &app) {
    const auto file = readWholeFile(app.paths.keymapFile());
    if (!file || app.keymapBase.empty())
        return std::nullopt;
    return keymapImageAfterLoad(app.keymapBase, *file);
}

std::optional<std::vector<uint8_t>> macroTheirs(const ApplicationState &app) {
    const auto file = readWholeFile(app.paths.macroLibraryFile());
    if (!file || app.macroBase.empty())
        return std::nullopt;
    return macroImageAfterLoad(*file);
}

// Merges the file's changes since `base` into `mine`. With `ask`, the user chooses in the
// conflicts (outside `ignored`); without, the window's values stay. True when mine changed.
bool mergeInto(const ApplicationState &app, std::vector<uint8_t> &mine, const std::vector<uint8_t> &base,
               const std::optional<std::vector<uint8_t>> &theirs, const std::vector<ByteUnit> &units,
               const std::string &fileName, bool ask, ByteUnit ignored = {}) {
    if (!theirs || *theirs == base)
        return false;
    MergeOutcome outcome = mergeThreeWay(base, mine, *theirs, units);
    std::erase_if(outcome.conflicts, [&](ByteUnit unit) {
        return unit.offset >= ignored.offset && unit.offset < ignored.offset + ignored.size;
    });
    bool changed = outcome.tookTheirs;
    if (ask && !outcome.conflicts.empty() && app.prompts &&
        !app.prompts->confirm(conflictQuestion(app.language, fileName, outcome.conflicts.size()), kWindowTitle)) {
        takeTheirs(outcome.merged, *theirs, outcome.conflicts);
        changed = true;
    }
    mine = std::move(outcome.merged);
    return changed;
}

void takeMacroImage(const std::vector<uint8_t> &image, MacroTable &table) {
    std::copy(image.begin(), image.end(), tableBytes(table).begin());
}

// The macro slots follow the library: they are packed again after every merge, never asked about.
constexpr ByteUnit kMacroSlotBytes{offsetof(KeyboardState, macroSlots), sizeof(KeyboardState::macroSlots)};

} // namespace

void rememberLoadedFiles(ApplicationState &app) {
    app.keymapBase = keymapImage(app.images.working, app.records.working);
    app.macroBase = macroImage(app.macros);
}

Result saveKeymapShared(ApplicationState &app, KeyboardState &state, HostKeyRecords &records) {
    DataFolderLock lock(app.paths.dataFolder, kProgram);
    if (Result taken = lock.acquire(); !taken)
        return taken;
    std::vector<uint8_t> mine = keymapImage(state, records);
    if (mergeInto(app, mine, app.keymapBase, keymapTheirs(app), keymapFileUnits(), "keymap.bin", true)) {
        takeKeymapImage(mine, state, records);
        if (&records == &app.records.working)
            recomputeKeyChangedFlags(app.keyChanged, state, records);
    }
    Result saved = saveKeymapFile(app.paths.keymapFile(), state, records, app.language);
    if (saved)
        app.keymapBase = std::move(mine);
    return saved;
}

Result saveMacrosShared(ApplicationState &app) {
    DataFolderLock lock(app.paths.dataFolder, kProgram);
    if (Result taken = lock.acquire(); !taken)
        return taken;
    std::vector<uint8_t> macros = macroImage(app.macros);
    if (mergeInto(app, macros, app.macroBase, macroTheirs(app), macroLibraryUnits(), "MacroDefine.bin", true))
        takeMacroImage(macros, app.macros);
    KeyboardState &state = app.images.working;
    HostKeyRecords &records = app.records.working;
    PackMacroSlots(app.macros, state);
    std::vector<uint8_t> keymap = keymapImage(state, records);
    if (mergeInto(app, keymap, app.keymapBase, keymapTheirs(app), keymapFileUnits(), "keymap.bin", true,
                  kMacroSlotBytes)) {
        takeKeymapImage(keymap, state, records);
        PackMacroSlots(app.macros, state);
    }
    recomputeKeyChangedFlags(app.keyChanged, state, records);
    Result saved = saveKeymapAndMacros(app.paths, state, records, app.macros, app.language);
    if (saved) {
        app.keymapBase = keymapImage(state, records);
        app.macroBase = std::move(macros);
    }
    return saved;
}

bool takeChangesFromFiles(ApplicationState &app) {
    DataFolderLock lock(app.paths.dataFolder, kProgram);
    if (!lock.acquire())
        return false;  // the holder is changing them: its rename brings another notice
    bool taken = false;
    std::vector<uint8_t> keymap = keymapImage(app.images.working, app.records.working);
    if (mergeInto(app, keymap, app.keymapBase, keymapTheirs(app), keymapFileUnits(), "keymap.bin", false)) {
        takeKeymapImage(keymap, app.images.working, app.records.working);
        recomputeKeyChangedFlags(app.keyChanged, app.images.working, app.records.working);
        taken = true;
    }
    std::vector<uint8_t> macros = macroImage(app.macros);
    if (mergeInto(app, macros, app.macroBase, macroTheirs(app), macroLibraryUnits(), "MacroDefine.bin", false)) {
        takeMacroImage(macros, app.macros);
        taken = true;
    }
    return taken;
}

} // namespace quenlar
