// Several quenlar-ctl at once on one data folder: each change reads, changes and writes the data
// files under the folder's lock, so none is written over by another. Two programs import macros
// in loops while a third assigns keys; at the end every macro a run reported is there under its
// number, every key keeps its assignment, and keymap.bin's macro slots are the library's.

#include "CtlRunner.h"

#include "keymap/KeymapFile.h"
#include "keymap/Utf16.h"
#include "macro/MacroLibraryFile.h"
#include "macro/MacroSlots.h"
#include "model/DataFolderLock.h"

#include <regex>
#include <thread>

using namespace quenlar;
using namespace quenlar::testing;

namespace {

// Pairs the name given to one import with that run's outcome, so the check can match the reported
// name against it.
struct Import {
    std::string name;
    CtlOutcome outcome;
};

} // namespace

TEST(SharedDataFolder, CommandsRunningAtOnceLoseNoChange) {
    CtlFixtureFolders folders;
    const auto macroText = folders.root / "macro.txt";
    writeText(macroText, "A  dn\nA  up\n");
    constexpr int kImportsEach = 15; // 30 macros: the keyboard holds 32
    const std::vector<int> keys{2, 3, 4, 5, 6, 7, 8, 9};

    // Tags make the names distinct across threads ("a0".."a14", "b0".."b14"). Each thread appends
    // only to its own vector, so the vectors need no locking.
    auto importer = [&](const std::string &tag, std::vector<Import> &runs) {
        for (int i = 0; i < kImportsEach; ++i) {
            const std::string name = tag + std::to_string(i);
            runs.push_back({name, folders.run({"macro", "import", macroText.string(), "--name=" + name})});
        }
    };
    std::vector<Import> first, second;
    std::vector<CtlOutcome> assigns;
    std::thread a(importer, "a", std::ref(first));
    std::thread b(importer, "b", std::ref(second));
    // One thread assigns the keys in order, so assigns[i] belongs to keys[i] in the checks below.
    std::thread c([&] {
        for (int key : keys)
            assigns.push_back(
                folders.run({"assign", std::to_string(key), "program", "/opt/run-" + std::to_string(key)}));
    });
    // All three threads are joined before any file is read, so the checks see the folder after
    // every run has finished.
    a.join();
    b.join();
    c.join();

    auto macros = std::make_unique<MacroTable>();
    ASSERT_TRUE(loadMacroLibrary(folders.macroFile(), *macros));
    // Captures the macro number and the name from a run's output, e.g. "Imported as macro 12
    // (b3)." gives 12 and "b3".
    const std::regex reported(R"(Imported as macro (\d+) \((\w+)\)\.)");
    int imported = 0;
    for (const auto *runs : {&first, &second})
        for (const Import &run : *runs) {
            ASSERT_EQ(run.outcome.status, 0) << run.name << ": " << run.outcome.err;
            std::smatch match;
            ASSERT_TRUE(std::regex_search(run.outcome.out, match, reported)) << run.outcome.out;
            EXPECT_EQ(match[2].str(), run.name);
            const int number = std::stoi(match[1].str());
            // Bounds the reported number before it indexes the table.
            ASSERT_LT(number, kMacroRecordCount);
            EXPECT_EQ(utf16ToUtf8(std::u16string((*macros)[number].nameView())), run.name)
                << "macro " << number << " reported as imported is gone";
            ++imported;
        }
    // Equal counts mean the library holds no named macro beyond the 30 reported, so none was
    // duplicated or left over by interleaved writes.
    EXPECT_EQ(namedMacroCount(*macros), imported);

    KeyboardState state;
    auto records = std::make_unique<HostKeyRecords>();
    ASSERT_TRUE(loadKeymapFile(folders.keymapFile(), KeymapLoadMode::Full, state, *records));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(assigns[i].status, 0) << "key " << keys[i] << ": " << assigns[i].err;
        EXPECT_EQ(utf16ToUtf8((*records)[keys[i]].actionPathText()), "/opt/run-" + std::to_string(keys[i]))
            << "the assignment of key " << keys[i] << " is gone";
    }
    // Packing the library's macros into a copy of the state and comparing slots shows that the
    // last write of keymap.bin matched the library.
    KeyboardState packed = state;
    packMacroSlots(*macros, packed);
    EXPECT_EQ(packed.macroSlots, state.macroSlots) << "keymap.bin's macro slots are not the library's";
}

TEST(SharedDataFolder, ACommandWaitsForTheFoldersHolderAndNamesIt) {
    CtlFixtureFolders folders;
    // The test process holds the folder's lock under the name quenlar-uk, so the refusal must name
    // this process's pid.
    DataFolderLock window(folders.dataDir, "quenlar-uk");
    ASSERT_TRUE(window.acquire());
    const auto before = folderContents(folders.dataDir);
    const auto busy = folders.run({"macro", "new"});
    EXPECT_EQ(busy.status, 1);
    EXPECT_NE(busy.err.find("is in use by quenlar-uk (process " + std::to_string(::getpid()) + ")"), std::string::npos)
        << busy.err;
    // Compared against the snapshot taken while the lock was held, so a command that is refused
    // writes nothing.
    EXPECT_TRUE(folderContents(folders.dataDir) == before) << "a refused command wrote nothing";
    window.release();
    EXPECT_EQ(folders.run({"macro", "new"}).status, 0) << "the folder is free again";
}
