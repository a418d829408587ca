#include "app/SharedDataFiles.h"

#include "app/Texts.h"
#include "keymap/ConfigurationCheck.h"
#include "keymap/KeymapFile.h"
#include "keymap/KeymapMerge.h"
#include "macro/MacroLibraryCheck.h"
#include "macro/MacroLibraryMerge.h"
#include "macro/MacroPairFile.h"
#include "macro/MacroSlots.h"
#include "model/DataFolderLock.h"
#include "model/FileIo.h"
#include "model/KeptAsideMessages.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>

namespace quenlar {

namespace {

constexpr const char *kProgram = "quenlar-uk";

// Asked on a box with the buttons OK and Cancel (UserPrompts::confirm): the question says what each does.
std::string conflictQuestion(const std::string &file, std::size_t count) {
    const QString name = QString::fromStdString(file);
    if (count == 1)
        return QCoreApplication::translate("quenlar::SharedDataFiles",
                                           "Another program changed 1 setting in %1 that you changed here too.\n\n"
                                           "OK keeps the settings made here; Cancel takes the other program's.")
            .arg(name)
            .toStdString();
    return QCoreApplication::translate("quenlar::SharedDataFiles",
                                       "Another program changed %2 settings in %1 that you changed here too.\n\n"
                                       "OK keeps the settings made here; Cancel takes the other program's.")
        .arg(name, QString::number(count))
        .toStdString();
}

std::vector<uint8_t> keymapImage(const KeyboardState &state, const HostKeyRecords &records) {
    return keymapFileBytes(state, records);
}

std::vector<uint8_t> macroImage(const MacroTable &table) {
    const auto bytes = tableBytes(table);
    return {bytes.begin(), bytes.end()};
}

constexpr DataFileTexts kKeymapTexts{QUENLAR_NOOP("KeptAsideMessages", "the key settings file"),
                                     QUENLAR_NOOP("KeptAsideMessages", "the settings shown in the window")};
constexpr DataFileTexts kLibraryTexts{QUENLAR_NOOP("KeptAsideMessages", "the macro library"),
                                      QUENLAR_NOOP("KeptAsideMessages", "the macros shown in the window")};

// The two data files the window shares with other programs.
enum class SharedFile { Keymap, MacroLibrary };

// A data file as another program left it, as the window would hold it after loading it over its
// base. One the window cannot use (the wrong size, values the keyboard does not take) is never
// merged: `problem` says why, and the next save keeps it aside before it writes the window's
// copy. Nothing to merge (the save writes the window's copy) when the file is missing,
// unreadable or unusable, or the window has no base for it.
std::optional<std::vector<uint8_t>> theirCopy(const ApplicationState &app, SharedFile which, Text *problem = nullptr) {
    if (problem)
        *problem = Text();
    const bool keymap = which == SharedFile::Keymap;
    const std::optional<std::vector<uint8_t>> bytes =
        readWholeFile(keymap ? app.paths.keymapFile() : app.paths.macroLibraryFile());
    if (!bytes)
        return std::nullopt; // a save never replaces an unreadable file
    if (const auto unusable = keymap ? configurationProblem(*bytes) : macroLibraryProblem(*bytes)) {
        if (problem)
            *problem = *unusable;
        return std::nullopt;
    }
    const std::vector<uint8_t> &base = keymap ? app.keymapBase : app.macroBase;
    if (base.empty())
        return std::nullopt;
    return keymap ? keymapImageAfterLoad(base, *bytes) : macroImageAfterLoad(*bytes);
}

// Before a save replaces a file the window cannot use: keeps it aside and returns what to tell the
// user (nothing when there was no problem).
std::optional<Text> keepUnusableAside(const std::filesystem::path &file, const Text &problem,
                                      const DataFileTexts &texts) {
    if (problem.empty())
        return std::nullopt;
    if (const auto kept = keepAside(file))
        return keptAsideMessage(texts, file, *kept, problem);
    return leftInPlaceMessage(texts, file, problem);
}

void tell(const ApplicationState &app, const std::vector<Text> &notices) {
    if (app.prompts)
        for (const Text &notice : notices)
            app.prompts->inform(notice, untranslated(kWindowTitle));
}

// The user's choice in one file's conflicts. It is asked with the data folder's lock released
// (another program may go on meanwhile), so it holds for the file content it was asked about.
struct Choice {
    std::string file;
    std::vector<uint8_t> theirs; // the file as it was when asked
    std::size_t conflicts = 0;
    bool answered = false;
    bool keepMine = true;
    bool pending = false; // the merge met conflicts nobody answered for this content
};

// Merges the file's changes since `base` into `mine`. In the conflicts the window's values stay,
// unless `choice` holds the user's answer for this very file content; without one, `choice`
// asks for it. True when mine changed.
bool mergeInto(std::vector<uint8_t> &mine, const std::vector<uint8_t> &base,
               const std::optional<std::vector<uint8_t>> &theirs, const std::vector<ByteUnit> &units,
               Choice *choice = nullptr, ByteUnit ignored = {}) {
    if (!theirs || *theirs == base)
        return false;
    MergeOutcome outcome = mergeThreeWay(base, mine, *theirs, units);
    std::erase_if(outcome.conflicts, [&](ByteUnit unit) {
        return unit.offset >= ignored.offset && unit.offset < ignored.offset + ignored.size;
    });
    bool changed = outcome.tookTheirs;
    if (choice && !outcome.conflicts.empty()) {
        if (!choice->answered || choice->theirs != *theirs) {
            *choice = Choice{choice->file, *theirs, outcome.conflicts.size()};
            choice->pending = true;
        } else if (!choice->keepMine) {
            takeTheirs(outcome.merged, *theirs, outcome.conflicts);
            changed = true;
        }
    }
    mine = std::move(outcome.merged);
    return changed;
}

// The macro slots follow the library: they are packed again after every merge, never asked about.
constexpr ByteUnit kMacroSlotBytes{offsetof(KeyboardState, macroSlots), sizeof(KeyboardState::macroSlots)};
constexpr ByteUnit kEnableMaskBytes{offsetof(KeyboardState, keyEnableMask), sizeof(KeyboardState::keyEnableMask)};

// The enable mask carries the Windows-key lock twice: the Windows key's bit, which a write sets
// from winLock, and the report bit, in which the keyboard answers a read with the same state.
// A program that wrote the lock last still holds the report bit it read before, one that read
// the keyboard since holds the new one: two programs that both locked the key hold different
// masks. For the merge, the report bit follows the Windows key's bit in every copy.
void reportBitFollowsWindowsKey(std::vector<uint8_t> &image) {
    if (image.size() < kKeyboardStateSize)
        return;
    KeyboardState state;
    std::copy_n(image.begin(), kKeyboardStateSize, state.bytes().begin());
    state.setEnableBit(kWinLockReportBit, state.enableBit(kWinKeyEnableBit));
    std::copy_n(state.bytes().begin(), kKeyboardStateSize, image.begin());
}

bool sameMask(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
    const auto from = static_cast<std::ptrdiff_t>(kEnableMaskBytes.offset);
    const auto to = from + static_cast<std::ptrdiff_t>(kEnableMaskBytes.size);
    return a.size() >= static_cast<std::size_t>(to) && b.size() >= static_cast<std::size_t>(to) &&
           std::equal(a.begin() + from, a.begin() + to, b.begin() + from);
}

// mergeInto for keymap.bin: the lock in the mask compared as the keyboard would report it, the
// slots never asked about. Where the merge leaves the window's mask, its bytes stay as they were.
bool mergeKeymapInto(std::vector<uint8_t> &mine, const std::vector<uint8_t> &base,
                     std::optional<std::vector<uint8_t>> theirs, Choice *choice = nullptr) {
    const std::vector<uint8_t> own = mine;
    std::vector<uint8_t> comparedBase = base;
    reportBitFollowsWindowsKey(mine);
    reportBitFollowsWindowsKey(comparedBase);
    if (theirs)
        reportBitFollowsWindowsKey(*theirs);
    const std::vector<uint8_t> comparedMine = mine;
    const bool changed = mergeInto(mine, comparedBase, theirs, keymapFileUnits(), choice, kMacroSlotBytes);
    if (sameMask(mine, comparedMine))
        takeTheirs(mine, own, std::span(&kEnableMaskBytes, 1));
    return changed;
}

// Asks the pending choices (with the lock released); without a way to ask, the window's values stay.
void askPending(const ApplicationState &app, std::initializer_list<Choice *> choices) {
    for (Choice *choice : choices) {
        if (!choice->pending)
            continue;
        choice->keepMine =
            !app.prompts || app.prompts->confirm(untranslated(conflictQuestion(choice->file, choice->conflicts)),
                                                 untranslated(kWindowTitle));
        choice->answered = true;
        choice->pending = false;
    }
}

// How often the content changes under a question before the window keeps its own values unasked.
constexpr int kAskingRounds = 3;

void takeMacroImage(const std::vector<uint8_t> &image, MacroTable &table) {
    std::copy(image.begin(), image.end(), tableBytes(table).begin());
}

} // namespace

void rememberLoadedFiles(ApplicationState &app) {
    app.keymapBase = keymapImage(app.images.working, app.records.working);
    app.macroBase = macroImage(app.macros);
}

Result saveKeymapShared(ApplicationState &app, KeyboardState &state, HostKeyRecords &records) {
    Choice choice;
    choice.file = "keymap.bin";
    for (int round = 1;; ++round) {
        DataFolderLock lock(app.paths.dataFolder, kProgram);
        if (Result taken = lock.acquire(app.waits); !taken)
            return taken;
        std::vector<uint8_t> mine = keymapImage(state, records);
        Text problem;
        const bool merged =
            mergeKeymapInto(mine, app.keymapBase, theirCopy(app, SharedFile::Keymap, &problem), &choice);
        if (round < kAskingRounds && choice.pending) {
            lock.release();
            askPending(app, {&choice});
            continue;
        }
        if (merged) {
            takeKeymapImage(mine, state, records);
            // The slots follow the library: the merge may have taken slots another program packed
            // from another library (or none).
            packMacroSlots(app.macros, state);
            mine = keymapImage(state, records);
            if (&records == &app.records.working)
                recomputeKeyChangedFlags(app.keyChanged, state, records);
        }
        std::vector<Text> notices;
        if (auto notice = keepUnusableAside(app.paths.keymapFile(), problem, kKeymapTexts))
            notices.push_back(*notice);
        Result saved = saveKeymapFile(app.paths.keymapFile(), state, records);
        if (saved)
            app.keymapBase = std::move(mine);
        lock.release();
        tell(app, notices);
        return saved;
    }
}

Result saveMacrosShared(ApplicationState &app) {
    Choice macroChoice, keymapChoice;
    macroChoice.file = "MacroDefine.bin";
    keymapChoice.file = "keymap.bin";
    for (int round = 1;; ++round) {
        DataFolderLock lock(app.paths.dataFolder, kProgram);
        if (Result taken = lock.acquire(app.waits); !taken)
            return taken;
        std::vector<uint8_t> macroBytes = macroImage(app.macros);
        Text macroProblem, keymapProblem;
        mergeInto(macroBytes, app.macroBase, theirCopy(app, SharedFile::MacroLibrary, &macroProblem),
                  macroLibraryUnits(), &macroChoice);
        auto macros = std::make_unique<MacroTable>();
        takeMacroImage(macroBytes, *macros);
        // The slots follow the merged library, whatever either program packed.
        KeyboardState state = app.images.working;
        packMacroSlots(*macros, state);
        std::vector<uint8_t> keymap = keymapImage(state, app.records.working);
        mergeKeymapInto(keymap, app.keymapBase, theirCopy(app, SharedFile::Keymap, &keymapProblem), &keymapChoice);
        if (round < kAskingRounds && (macroChoice.pending || keymapChoice.pending)) {
            lock.release();
            askPending(app, {&macroChoice, &keymapChoice});
            continue;
        }
        app.macros = *macros;
        takeKeymapImage(keymap, app.images.working, app.records.working);
        packMacroSlots(app.macros, app.images.working);
        recomputeKeyChangedFlags(app.keyChanged, app.images.working, app.records.working);
        std::vector<Text> notices;
        if (auto notice = keepUnusableAside(app.paths.macroLibraryFile(), macroProblem, kLibraryTexts))
            notices.push_back(*notice);
        if (auto notice = keepUnusableAside(app.paths.keymapFile(), keymapProblem, kKeymapTexts))
            notices.push_back(*notice);
        Result saved = saveKeymapAndMacros(app.paths, app.images.working, app.records.working, app.macros);
        if (saved) {
            app.keymapBase = keymapImage(app.images.working, app.records.working);
            app.macroBase = std::move(macroBytes);
        }
        lock.release();
        tell(app, notices);
        return saved;
    }
}

bool takeChangesFromFiles(ApplicationState &app) {
    DataFolderLock lock(app.paths.dataFolder, kProgram);
    if (!lock.acquire(app.waits))
        return false; // the holder is changing them: its rename brings another notice
    bool taken = false;
    std::vector<uint8_t> keymap = keymapImage(app.images.working, app.records.working);
    if (mergeKeymapInto(keymap, app.keymapBase, theirCopy(app, SharedFile::Keymap))) {
        takeKeymapImage(keymap, app.images.working, app.records.working);
        recomputeKeyChangedFlags(app.keyChanged, app.images.working, app.records.working);
        taken = true;
    }
    std::vector<uint8_t> macros = macroImage(app.macros);
    if (mergeInto(macros, app.macroBase, theirCopy(app, SharedFile::MacroLibrary), macroLibraryUnits())) {
        takeMacroImage(macros, app.macros);
        taken = true;
    }
    if (taken) // the slots follow the library, whichever file brought the change
        packMacroSlots(app.macros, app.images.working);
    return taken;
}

} // namespace quenlar
