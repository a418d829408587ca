// A long, seeded run of what a user does: lighting and option changes, key assignments, macro
// edits, profile saves and loads, applies, reverts and replugs, on the virtual keyboard. After
// every apply the keyboard holds exactly the working image; after every save the files load back
// to exactly what was saved. Counted in operations, not time.
//
// Between the window's operations a second program (quenlar-ctl) changes keymap.bin and
// MacroDefine.bin in the same data folder, and now and then a file is damaged. The window saves
// as it does in app/SharedDataFiles.cpp: under the folder's lock it merges what the files gained
// since it last loaded or saved them into its own copy, keeping its own values where both changed
// a setting. After every save of either program, each setting the other saved and the saver did
// not change itself is still in the files, and after every save that packs the macro slots they
// are those the library packs. A pair of files whose write was killed after its journal is
// finished by the next program that takes the folder's lock. A damaged file is kept aside byte for
// byte at the next load, which goes on with defaults.

#include "UnitLedger.h"
#include "device/LinkFixture.h"
#include "support/RandomBytes.h"

#include "keymap/ApplyAssignment.h"
#include "keymap/KeyChanged.h"
#include "keymap/KeymapFile.h"
#include "keymap/KeymapMerge.h"
#include "keymap/ProgramFolder.h"
#include "macro/MacroEditBuffer.h"
#include "macro/MacroLibrary.h"
#include "macro/MacroLibraryFile.h"
#include "macro/MacroLibraryMerge.h"
#include "macro/MacroPairFile.h"
#include "macro/MacroSlots.h"
#include "model/DataFolderLock.h"
#include "model/FactoryConfiguration.h"
#include "model/FileIo.h"
#include "model/KeyTable.h"
#include "model/LightingEffects.h"
#include "model/PairedWrite.h"
#include "profile/ProfileStore.h"
#include "support/ScriptedPrompts.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <unistd.h>

using namespace quenlar;
using namespace quenlar::test;
namespace fs = std::filesystem;

namespace {

constexpr int kOperations = 3000;
constexpr uint32_t kDefaultSeed = 20261211;

// QUENLAR_SOAK_SEED=<number> repeats the run of another seed.
uint32_t soakSeed() {
    const char *text = std::getenv("QUENLAR_SOAK_SEED");
    return text && *text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : kDefaultSeed;
}

struct Random {
    explicit Random(uint32_t seed) : engine(seed) {}
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine); }
    std::mt19937 engine;
};

std::vector<uint8_t> macroImage(const MacroTable &table) {
    const auto bytes = tableBytes(table);
    return {bytes.begin(), bytes.end()};
}

bool isMacroSlotUnit(const ByteUnit &unit) {
    constexpr std::size_t first = offsetof(KeyboardState, macroSlots);
    return unit.offset >= first && unit.offset < first + sizeof(KeyboardState::macroSlots);
}

// The window. Its saves of keymap.bin and MacroDefine.bin are those of app/SharedDataFiles.cpp,
// with every conflict answered "keep the settings made here".
struct Program {
    explicit Program(const fs::path &folder)
        : folder(folder),
          link(keyboard, sleeper, trace,
               {std::chrono::milliseconds(3000), std::chrono::milliseconds(1000), std::chrono::milliseconds(5)}),
          store(folder / "Configure", prompts, images.working, records.working, images.synced) {}

    fs::path keymapFile() const { return folder / "keymap.bin"; }
    fs::path macroFile() const { return folder / "MacroDefine.bin"; }
    DataPaths paths() const { return {folder.string() + "/", folder.string() + "/"}; }

    std::vector<uint8_t> keymapImage() const { return keymapFileBytes(images.working, records.working); }
    void rememberLoadedFiles() {
        keymapBase = keymapImage();
        macroBase = macroImage(macros);
    }

    fs::path folder;
    VirtualKeyboard keyboard;
    CountingSleeper sleeper;
    ReportTrace trace;
    HidLink link;
    KeyboardImages images;
    HostKeyRecordImages records;
    MacroTable macros{};
    KeyNameTable names;
    KeyChangedFlags changed{};
    quenlar::testing::ScriptedPrompts prompts; // answers yes
    ProfileStore store;
    // The files as this program last loaded or saved them.
    std::vector<uint8_t> keymapBase, macroBase;
};

// What each program saved in each setting of the two files.
struct Ledgers {
    UnitLedger keymap{"keymap.bin", keymapFileUnits(), [](const ByteUnit &unit) { return !isMacroSlotUnit(unit); }};
    UnitLedger macros{"MacroDefine.bin", macroLibraryUnits()};
};

void expectFileHolds(const fs::path &file, const KeyboardState &state, const HostKeyRecords &records) {
    const auto bytes = readWholeFile(file);
    ASSERT_TRUE(bytes) << file;
    EXPECT_EQ(*bytes, keymapFileBytes(state, records)) << file;
}

std::vector<uint8_t> fileBytes(const fs::path &file) {
    auto bytes = readWholeFile(file);
    EXPECT_TRUE(bytes) << file;
    return bytes ? std::move(*bytes) : std::vector<uint8_t>{};
}

// keymap.bin's macro slots are those MacroDefine.bin's named macros pack. Checked after the saves
// that pack them from the library they write (the macro manager's OK, quenlar-ctl's macro new): a
// profile loaded, a revert, the keyboard's read or a keymap.bin made anew bring slots of their
// own, which stay until the next such save.
void expectSlotsFollowLibrary(const Program &p) {
    const auto keymap = fileBytes(p.keymapFile());
    const auto library = fileBytes(p.macroFile());
    ASSERT_EQ(keymap.size(), kKeymapFileSize);
    ASSERT_EQ(library.size(), kMacroTableSize);
    KeyboardState inFile;
    std::copy_n(keymap.begin(), kKeyboardStateSize, inFile.bytes().begin());
    auto table = std::make_unique<MacroTable>();
    std::copy(library.begin(), library.end(), tableBytes(*table).begin());
    KeyboardState packed = inFile;
    packMacroSlots(*table, packed);
    for (int m = 0; m < namedMacroCount(*table); ++m) {
        const auto a = inFile.macroSlot(m), b = packed.macroSlot(m);
        EXPECT_TRUE(std::ranges::equal(a, b))
            << "keymap.bin's slot " << m << " is not macro " << m << " of MacroDefine.bin";
    }
}

// A few recorded key presses at the end of a macro, some with delays, sometimes its first event
// deleted, as the macro manager edits it.
void appendKeyPresses(Random &random, MacroRecord &record, const KeyNameTable &names) {
    MacroEditBuffer buffer;
    fillEditBuffer(buffer, record.deviceEvents, record.hostEvents);
    for (int i = 0, n = random.pick(1, 12); i < n; ++i) {
        const uint8_t vk = "ASDFJKL"[random.pick(0, 6)];
        if (!insertEventAt(buffer, buffer.usedBytes, 0x01, vk, names.usage(vk)))
            break;
        if (random.pick(0, 1))
            (void)setEventDelay(buffer, buffer.usedBytes - 2, random.pick(2, 60000));
    }
    if (buffer.usedBytes > 0 && random.pick(0, 3) == 0)
        deleteEventAt(buffer, 0, false);
    record.deviceEvents = buffer.deviceEvents;
    record.hostEvents = buffer.hostEvents;
}

// The files as the window would hold them after loading them over its bases.
std::vector<uint8_t> theirKeymap(const Program &p) {
    return keymapImageAfterLoad(p.keymapBase, fileBytes(p.keymapFile()));
}
std::vector<uint8_t> theirLibrary(const Program &p) {
    return macroImageAfterLoad(fileBytes(p.macroFile()));
}

// `mine` with what `theirs` changed since `base`, as the window merges (mergeInto); where both
// changed a setting, mine stays.
std::vector<uint8_t> mergedWith(const std::vector<uint8_t> &base, std::vector<uint8_t> mine,
                                const std::vector<uint8_t> &theirs, const std::vector<ByteUnit> &units) {
    return theirs == base ? mine : mergeThreeWay(base, mine, theirs, units).merged;
}

// The window hears that another program changed the files and takes in what it has not changed
// itself (takeChangesFromFiles); its bases stay, so its next save still merges.
void hearChangedFiles(Program &p) {
    DataFolderLock lock(p.folder, "quenlar-uk");
    ASSERT_TRUE(lock.acquire());
    takeKeymapImage(mergedWith(p.keymapBase, p.keymapImage(), theirKeymap(p), keymapFileUnits()), p.images.working,
                    p.records.working);
    recomputeKeyChangedFlags(p.changed, p.images.working, p.records.working);
    const auto library = mergedWith(p.macroBase, macroImage(p.macros), theirLibrary(p), macroLibraryUnits());
    std::copy(library.begin(), library.end(), tableBytes(p.macros).begin());
}

// keymap.bin saved as the window saves it (saveKeymapShared).
void saveKeymapLikeWindow(Program &p, Ledgers &ledgers) {
    DataFolderLock lock(p.folder, "quenlar-uk");
    ASSERT_TRUE(lock.acquire());
    KeyboardState &w = p.images.working;
    auto mine = p.keymapImage();
    const auto ownChanges = changedUnits(p.keymapBase, mine, keymapFileUnits());
    mine = mergedWith(p.keymapBase, std::move(mine), theirKeymap(p), keymapFileUnits());
    takeKeymapImage(mine, w, p.records.working);
    recomputeKeyChangedFlags(p.changed, w, p.records.working);
    const Result saved = saveKeymapFile(p.keymapFile(), w, p.records.working);
    ASSERT_TRUE(saved) << saved.message();
    p.keymapBase = mine;
    const auto file = fileBytes(p.keymapFile());
    EXPECT_TRUE(file == mine) << "keymap.bin does not hold the window's configuration";
    ledgers.keymap.checkAfterSave("the window", ownChanges, mine, file);
}

// The macro manager's OK as the window finishes it (saveMacrosShared): the library merged, its
// slots packed, keymap.bin merged, both written as a pair.
void saveMacrosLikeWindow(Program &p, Ledgers &ledgers) {
    DataFolderLock lock(p.folder, "quenlar-uk");
    ASSERT_TRUE(lock.acquire());
    const auto ownMacroChanges = changedUnits(p.macroBase, macroImage(p.macros), macroLibraryUnits());
    const auto library = mergedWith(p.macroBase, macroImage(p.macros), theirLibrary(p), macroLibraryUnits());
    std::copy(library.begin(), library.end(), tableBytes(p.macros).begin());

    KeyboardState &w = p.images.working;
    packMacroSlots(p.macros, w);
    const auto ownKeymapChanges = changedUnits(p.keymapBase, p.keymapImage(), keymapFileUnits());
    takeKeymapImage(mergedWith(p.keymapBase, p.keymapImage(), theirKeymap(p), keymapFileUnits()), w, p.records.working);
    packMacroSlots(p.macros, w); // the slots follow the merged library, whatever the file held
    recomputeKeyChangedFlags(p.changed, w, p.records.working);

    const Result saved = saveKeymapAndMacros(p.paths(), w, p.records.working, p.macros);
    ASSERT_TRUE(saved) << saved.message();
    p.rememberLoadedFiles();
    ledgers.macros.checkAfterSave("the window", ownMacroChanges, p.macroBase, fileBytes(p.macroFile()));
    const auto keymap = fileBytes(p.keymapFile());
    EXPECT_TRUE(keymap == p.keymapBase) << "keymap.bin does not hold the window's configuration";
    ledgers.keymap.checkAfterSave("the window", ownKeymapChanges, p.keymapBase, keymap);
    expectSlotsFollowLibrary(p);
}

// Damaged files written into the folder, each to be kept aside by the next load that meets it.
class Damages {
public:
    explicit Damages(fs::path folder) : folder_(std::move(folder)) {}

    // Replaces `file` with one of: a wrong size, random bytes of the right size, or the sound
    // content with one field out of range (the byte at badField->offset set to badField->value).
    // Without a bad field (keymap.bin, whose values are taken whatever they are) only a size that no
    // configuration has.
    struct BadField {
        std::size_t offset;
        uint8_t value;
    };
    void damage(Random &random, const fs::path &file, std::optional<BadField> badField) {
        checkAndRemoveKeptFiles();
        std::vector<uint8_t> bytes = fileBytes(file);
        const std::size_t size = bytes.size();
        switch (badField ? random.pick(0, 2) : 0) {
        case 0: {
            std::size_t wrong = size;
            while (wrong == size || wrong == kKeyboardStateSize)
                wrong = static_cast<std::size_t>(random.pick(0, static_cast<int>(size) + 64));
            bytes.resize(wrong, 0xA5);
            break;
        }
        case 1:
            quenlar::testing::fillRandom(bytes, random.engine);
            break;
        default:
            ASSERT_LT(badField->offset, bytes.size());
            bytes[badField->offset] = badField->value;
            break;
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        pending_.push_back({file, std::move(bytes)});
        ++made_;
    }

    // After a load of `file`: a damaged one was kept aside byte for byte beside it, the message
    // names the kept file, a new file of the right size holds zeros from `emptyFrom` on (no key
    // records, no macros), and the ledger starts again from it; a sound one loaded.
    void expectLoaded(const fs::path &file, const Result &loaded, const std::optional<fs::path> &kept,
                      UnitLedger &ledger, std::size_t emptyFrom) {
        const auto damaged = std::ranges::find(pending_, file, &Kept::file);
        if (damaged == pending_.end()) {
            EXPECT_TRUE(loaded.ok()) << loaded.message();
            EXPECT_FALSE(kept) << *kept;
            return;
        }
        EXPECT_FALSE(loaded.ok()) << file << " was damaged, but its load says nothing";
        ASSERT_TRUE(kept) << file << " was damaged, but not kept aside: " << loaded.message();
        const std::string name = kept->filename().string();
        EXPECT_TRUE(name.starts_with(file.filename().string() + ".damaged-")) << *kept;
        EXPECT_TRUE(fs::equivalent(kept->parent_path(), folder_)) << *kept;
        EXPECT_NE(loaded.message().english().find(name), std::string::npos) << loaded.message();
        EXPECT_EQ(readWholeFile(*kept), damaged->bytes) << *kept << " does not hold the damaged bytes";
        const auto anew = fileBytes(file);
        EXPECT_EQ(anew.size(), file.filename() == "keymap.bin" ? kKeymapFileSize : kMacroTableSize);
        EXPECT_TRUE(std::all_of(anew.begin() + static_cast<std::ptrdiff_t>(std::min(emptyFrom, anew.size())),
                                anew.end(), [](uint8_t byte) { return byte == 0; }))
            << file << " made anew is not empty";
        kept_.push_back({*kept, std::move(damaged->bytes)});
        pending_.erase(damaged);
        ledger.forget();
    }

    bool pending() const { return !pending_.empty(); }
    int made() const { return made_; }

    // The kept files still hold what was kept (nothing wrote over them), then go; the folder
    // holds only the data files, the lock and the profile folder besides them.
    void checkAndRemoveKeptFiles() {
        for (const Kept &kept : kept_) {
            EXPECT_EQ(readWholeFile(kept.file), kept.bytes) << kept.file << " changed after it was kept aside";
            fs::remove(kept.file);
        }
        kept_.clear();
        const auto entries = std::distance(fs::directory_iterator(folder_), fs::directory_iterator());
        EXPECT_LE(entries, 6) << "the data folder fills up";
    }

private:
    struct Kept {
        fs::path file;
        std::vector<uint8_t> bytes;
    };
    fs::path folder_;
    std::vector<Kept> pending_, kept_;
    int made_ = 0;
};

// The window started again: it loads both files, as at its start.
void restartWindow(Program &p, Ledgers &ledgers, Damages &damages) {
    DataFolderLock lock(p.folder, "quenlar-uk");
    ASSERT_TRUE(lock.acquire());
    std::optional<fs::path> keptKeymap, keptMacros;
    const Result keymap =
        loadKeymapFile(p.keymapFile(), KeymapLoadMode::Full, p.images.working, p.records.working, &keptKeymap);
    damages.expectLoaded(p.keymapFile(), keymap, keptKeymap, ledgers.keymap, kKeyboardStateSize);
    const Result macros = loadMacroLibrary(p.macroFile(), p.macros, &keptMacros);
    damages.expectLoaded(p.macroFile(), macros, keptMacros, ledgers.macros, 0);
    recomputeKeyChangedFlags(p.changed, p.images.working, p.records.working);
    p.rememberLoadedFiles();
}

bool overlaps(const std::vector<std::size_t> &a, const std::vector<std::size_t> &b) {
    return std::ranges::any_of(a, [&](std::size_t unit) { return std::ranges::binary_search(b, unit); });
}

// One command of quenlar-ctl on the same folder: under the lock it loads both files, changes
// something the window is not changing now (a key's action and record, a new macro, a macro's
// name) and saves. Returns whether it saved.
bool runSecondProgram(Random &random, const Program &window, Ledgers &ledgers, Damages &damages) {
    DataFolderLock lock(window.folder, "quenlar-ctl");
    EXPECT_TRUE(lock.acquire());
    KeyboardState state = factoryKeyboardState();
    auto records = std::make_unique<HostKeyRecords>();
    auto table = std::make_unique<MacroTable>();
    std::optional<fs::path> keptKeymap, keptMacros;
    const Result keymapLoaded = loadKeymapFile(window.keymapFile(), KeymapLoadMode::Full, state, *records, &keptKeymap);
    damages.expectLoaded(window.keymapFile(), keymapLoaded, keptKeymap, ledgers.keymap, kKeyboardStateSize);
    if (keptKeymap) { // goes on as after a first start
        EXPECT_EQ(state, factoryKeyboardState());
    }
    const Result macrosLoaded = loadMacroLibrary(window.macroFile(), *table, &keptMacros);
    damages.expectLoaded(window.macroFile(), macrosLoaded, keptMacros, ledgers.macros, 0);
    if (::testing::Test::HasFatalFailure())
        return false;

    const auto keymapBefore = keymapFileBytes(state, *records);
    const auto macrosBefore = macroImage(*table);
    const auto checkSaved = [&](UnitLedger &ledger, const std::vector<std::size_t> &own,
                                const std::vector<uint8_t> &image, const fs::path &file) {
        ledger.checkAfterSave("quenlar-ctl", own, image, fileBytes(file));
    };

    if (random.pick(0, 1) == 0) { // assign a key
        const uint8_t vks[] = {'B', 'N', 'M', '7', 114, 115, 164};
        const AssignmentEnvironment environment{window.names, {}};
        // What the window is changing now: the settings its copy holds apart from its base.
        const auto windowKeymap = changedUnits(window.keymapBase, window.keymapImage(), keymapFileUnits());
        for (int attempt = 0; attempt < 4; ++attempt) {
            AssignmentRequest request;
            switch (random.pick(0, 2)) {
            case 0:
                request.category = AssignmentCategory::Single;
                request.keyCount = 1;
                request.capturedKeys[0] = vks[random.pick(0, 6)];
                break;
            case 1:
                request.category = AssignmentCategory::Combine;
                request.keyCount = 2;
                request.capturedKeys[0] = 160;
                request.capturedKeys[1] = vks[random.pick(0, 3)];
                break;
            default:
                request.category = AssignmentCategory::OpenFolder;
                request.actionPath = u"/srv/ctl" + std::u16string(1, static_cast<char16_t>(u'0' + random.pick(0, 9)));
                break;
            }
            request.keyEnabled = true;
            KeyboardState changedState = state;
            auto changedRecords = std::make_unique<HostKeyRecords>(*records);
            KeyChangedFlags flags{};
            const int key = random.pick(0, kKeyCount - 1);
            if (!confirmAssignment(key, request, {changedState, *changedRecords, flags}, environment))
                continue;
            const auto after = keymapFileBytes(changedState, *changedRecords);
            const auto own = changedUnits(keymapBefore, after, keymapFileUnits());
            if (own.empty() || overlaps(own, windowKeymap))
                continue;
            const Result saved = saveKeymapFile(window.keymapFile(), changedState, *changedRecords);
            EXPECT_TRUE(saved) << saved.message();
            checkSaved(ledgers.keymap, own, after, window.keymapFile());
            return true;
        }
        return false;
    }

    const int named = namedMacroCount(*table);
    const bool add = named < kMaxNamedMacros && (named == 0 || random.pick(0, 1) == 0);
    const int index = add ? named : random.pick(0, named - 1);
    // Left alone while the window's copy of that macro differs from its base.
    const ByteUnit unit = macroLibraryUnits()[static_cast<std::size_t>(index)];
    if (!std::ranges::equal(tableBytes(window.macros).subspan(unit.offset, unit.size),
                            std::span(window.macroBase).subspan(unit.offset, unit.size)))
        return false;
    MacroRecord &record = (*table)[index];
    const std::u16string number(1, static_cast<char16_t>(u'a' + random.pick(0, 25)));
    if (add) { // macro new: a name and a few key presses, then saved like the manager's OK
        setMacroName(record, u"ctl " + number);
        appendKeyPresses(random, record, window.names);
        packMacroSlots(*table, state);
        const auto keymapAfter = keymapFileBytes(state, *records);
        // Now and then the command is killed once the journal is written, before or after its
        // first rename; the next program to take the folder's lock finishes the pair.
        struct Killed {};
        const bool killed = random.pick(0, 3) == 0;
        const auto killedAt = random.pick(0, 1) ? PairedWriteStep::JournalWritten : PairedWriteStep::FileRenamed;
        try {
            const Result saved =
                saveKeymapAndMacros(window.paths(), state, *records, *table, [&](PairedWriteStep step) {
                    if (killed && step == killedAt)
                        throw Killed{};
                });
            EXPECT_TRUE(saved) << saved.message();
            EXPECT_FALSE(killed) << "the pair was written past the step it was killed at";
        } catch (const Killed &) {
            lock.release();
            EXPECT_FALSE(journaledTemporaries(window.folder).empty()) << "killed after the journal, but none is there";
            DataFolderLock next(window.folder, "quenlar-ctl");
            EXPECT_TRUE(next.acquire());
            EXPECT_FALSE(fs::exists(window.folder / kJournalFileName)) << "the interrupted pair was not finished";
        }
        checkSaved(ledgers.keymap, changedUnits(keymapBefore, keymapAfter, keymapFileUnits()), keymapAfter,
                   window.keymapFile());
        expectSlotsFollowLibrary(window);
    } else { // macro rename: MacroDefine.bin alone changes
        setMacroName(record, std::u16string(record.nameView()).substr(0, 20) + u" " + number);
        const Result saved = saveMacroLibrary(window.macroFile(), *table);
        EXPECT_TRUE(saved) << saved.message();
    }
    const auto macrosAfter = macroImage(*table);
    checkSaved(ledgers.macros, changedUnits(macrosBefore, macrosAfter, macroLibraryUnits()), macrosAfter,
               window.macroFile());
    return true;
}

class Soak : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("quenlar-soak-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(Soak, ThousandsOfEditsAppliesRevertsAndReplugsWithASecondProgramAndDamagedFilesLoseNothing) {
    const uint32_t seed = soakSeed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (QUENLAR_SOAK_SEED repeats it)");
    auto program = std::make_unique<Program>(folder);
    Program &p = *program;
    ASSERT_TRUE(loadKeymapFile(p.keymapFile(), KeymapLoadMode::Full, p.images.working, p.records.working));
    ASSERT_TRUE(loadMacroLibrary(p.macroFile(), p.macros));
    p.rememberLoadedFiles();
    ASSERT_TRUE(p.link.open(nullptr));
    auto read = p.link.readAll(p.images.working);
    ASSERT_TRUE(read.result.ok());
    p.images.working = read.state;
    p.images.commit();
    p.records.commit();

    Random random(seed);
    auto pick = [&](int lo, int hi) { return random.pick(lo, hi); };
    const AssignmentEnvironment environment{p.names, [&](KeyboardState &s) { packMacroSlots(p.macros, s); }};
    auto ledgers = std::make_unique<Ledgers>();
    Damages damages(folder);
    int applies = 0, replugs = 0, assignments = 0, macroEdits = 0, profileOps = 0, secondProgramSaves = 0;

    for (int op = 0; op < kOperations; ++op) {
        SCOPED_TRACE("operation " + std::to_string(op));
        KeyboardState &w = p.images.working;
        int kind = pick(0, 10);
        if (kind == 10 && pick(0, 4) == 0) // now and then a damaged file instead of quenlar-ctl's command
            kind = 11;
        switch (kind) {
        case 0: { // lighting
            const auto &effect = lightingEffects()[pick(0, kLightingEffectCount - 1)];
            w.lightEffect = effect.code;
            w.lightSpeed = static_cast<uint8_t>(pick(0, 9));
            w.lightBrightness = static_cast<uint8_t>(pick(0, 50));
            w.lightColour = static_cast<uint8_t>(pick(1, 8));
            w.lightDirection = static_cast<uint8_t>(pick(1, 4));
            break;
        }
        case 1: // options
            w.gameMode = static_cast<uint8_t>(pick(0, 1));
            w.winLock = static_cast<uint8_t>(pick(0, 1));
            w.responseTime = static_cast<uint8_t>(pick(1, 10));
            w.reportRate = static_cast<uint8_t>(pick(0, 3));
            if (pick(0, 3) == 0)
                w.customLayer(pick(0, 4))[4 * pick(0, 127) + 1] ^= 0xFF;
            break;
        case 2: { // a key assignment, as the dialog's OK does it
            AssignmentRequest request;
            const int kind = pick(0, 4);
            const uint8_t vks[] = {'A', 'Q', 'Z', '5', 112, 113, 162, 160, 32, 13};
            if (kind == 0) {
                request.category = AssignmentCategory::Single;
                request.keyCount = 1;
                request.capturedKeys[0] = vks[pick(0, 9)];
            } else if (kind == 1) {
                request.category = AssignmentCategory::Combine;
                request.keyCount = 2;
                request.capturedKeys[0] = 162;
                request.capturedKeys[1] = vks[pick(0, 5)];
            } else if (kind == 2) {
                request.category = AssignmentCategory::OpenFolder;
                request.actionPath = u"/tmp/folder" + std::u16string(1, static_cast<char16_t>(u'0' + pick(0, 9)));
            } else if (kind == 3) {
                request.category = AssignmentCategory::RestoreKey;
                request.keyCount = kRestoreDefaultKeyCount;
            } else {
                const int macro = pick(0, 3);
                if (!p.macros[macro].named())
                    break;
                request.category = AssignmentCategory::Macro;
                request.macroIndex = macro;
            }
            request.keyEnabled = pick(0, 9) != 0;
            const int key = pick(0, kKeyCount - 1);
            const AssignmentTarget target{w, p.records.working, p.changed};
            if (confirmAssignment(key, request, target, environment)) {
                saveKeymapLikeWindow(p, *ledgers);
                ++assignments;
            }
            break;
        }
        case 3: { // a macro edited in the manager, then its OK
            const int r = pick(0, 5);
            MacroRecord &record = p.macros[r];
            setMacroName(record, u"Macro " + std::u16string(1, static_cast<char16_t>(u'A' + r)));
            appendKeyPresses(random, record, p.names);
            saveMacrosLikeWindow(p, *ledgers);
            auto reloaded = std::make_unique<MacroTable>();
            ASSERT_TRUE(loadMacroLibrary(p.macroFile(), *reloaded));
            EXPECT_TRUE(*reloaded == p.macros);
            ++macroEdits;
            break;
        }
        case 4: { // profiles: new, save the working configuration, load one back
            p.store.reload();
            if (p.store.profiles().size() < 3) {
                p.store.newProfile();
            } else if (pick(0, 1)) {
                const int sel = pick(0, static_cast<int>(p.store.profiles().size()) - 1);
                p.store.saveProfile(sel);
                expectFileHolds(p.store.profiles()[sel].file, w, p.records.working);
            } else {
                const int sel = pick(0, static_cast<int>(p.store.profiles().size()) - 1);
                p.prompts.openAnswer =
                    p.store.profiles()[pick(0, static_cast<int>(p.store.profiles().size()) - 1)].file;
                const auto expected = readWholeFile(*p.prompts.openAnswer);
                ASSERT_TRUE(expected);
                p.store.loadProfile(sel);
                const auto after = keymapFileBytes(w, p.records.working);
                // The profile's image and records are now the working ones (virtual-key codes of
                // the records refilled from the key table).
                EXPECT_TRUE(std::equal(after.begin(), after.begin() + kKeyboardStateSize, expected->begin()));
            }
            ++profileOps;
            break;
        }
        case 5:
        case 6: { // apply
            auto outcome = p.link.writeAll(p.images);
            ASSERT_TRUE(outcome.result.ok()) << outcome.result.message();
            p.records.commit();
            EXPECT_EQ(p.images.synced, p.images.working);
            expectKeyboardHolds(p.keyboard.memory(), p.images.working);
            saveKeymapLikeWindow(p, *ledgers);
            ++applies;
            break;
        }
        case 7: // revert
            p.images.revert();
            p.records.revert();
            break;
        case 8: { // pull the cable and plug it back in
            p.keyboard.unplug();
            p.link.handleRemoval();
            p.keyboard.plug();
            KeyboardState scratch = w;
            DeviceInfo device;
            auto arrival = p.link.handleArrival(scratch, device, nullptr);
            ASSERT_TRUE(arrival.configReopened && arrival.eventReopened);
            ASSERT_TRUE(arrival.readResult.ok());
            ++replugs;
            break;
        }
        case 9: { // an apply while unplugged keeps everything, and tells why
            p.keyboard.unplug();
            p.link.handleRemoval();
            const KeyboardImages before = p.images;
            auto outcome = p.link.writeAll(p.images);
            EXPECT_EQ(outcome.result.failure, LinkFailure::NoKeyboard);
            EXPECT_EQ(p.images.working, before.working);
            EXPECT_EQ(p.images.synced, before.synced);
            p.keyboard.plug();
            KeyboardState scratch;
            DeviceInfo device;
            ASSERT_TRUE(p.link.handleArrival(scratch, device, nullptr).readResult.ok());
            break;
        }
        case 10: // quenlar-ctl changes the files; the window hears of it now, or only after its next save
            secondProgramSaves += runSecondProgram(random, p, *ledgers, damages) ? 1 : 0;
            if (pick(0, 1))
                hearChangedFiles(p);
            break;
        default: { // a file damaged behind both programs' backs; the next program to load it meets it
            if (pick(0, 1))
                damages.damage(random, p.keymapFile(), std::nullopt);
            else
                damages.damage(random, p.macroFile(),
                               Damages::BadField{sizeof(MacroRecord) * pick(0, kMacroRecordCount - 1) +
                                                     offsetof(MacroRecord, delayFlag),
                                                 0x06});
            if (HasFatalFailure())
                return;
            // The window merges what it finds at its next save without checking it, so a load
            // comes first here: quenlar-ctl's next command, or the window started again.
            if (pick(0, 1))
                secondProgramSaves += runSecondProgram(random, p, *ledgers, damages) ? 1 : 0;
            else
                restartWindow(p, *ledgers, damages);
            EXPECT_FALSE(damages.pending()) << "a damaged file was not met by the next load";
            break;
        }
        }
        if (HasFatalFailure())
            return;
    }
    damages.checkAndRemoveKeptFiles();
    RecordProperty("applies", applies);
    RecordProperty("replugs", replugs);
    RecordProperty("assignments", assignments);
    RecordProperty("macroEdits", macroEdits);
    RecordProperty("profileOperations", profileOps);
    RecordProperty("secondProgramSaves", secondProgramSaves);
    RecordProperty("damagedFiles", damages.made());
    EXPECT_GT(applies, kOperations / 10);
    EXPECT_GT(assignments, kOperations / 20);
    EXPECT_GT(macroEdits, kOperations / 20);
    EXPECT_GT(secondProgramSaves, kOperations / 20);
    EXPECT_GT(damages.made(), kOperations / 100);
}

} // namespace
