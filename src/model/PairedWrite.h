#pragma once
// Files that must change together: keymap.bin holds the macro slots that MacroDefine.bin's
// macros fill, so the macro manager's OK writes both, and a crash must never leave one new and
// the other old. Each file is first written to a flushed temporary beside it; then a journal
// naming every temporary and the file it replaces is created in one rename; then the temporaries
// are renamed over their files; then the journal goes. A crash before the journal exists leaves
// both old files (and stale temporaries); once it exists, the next program to take the data
// folder's lock (DataFolderLock) finishes the renames that did not happen, so both files become
// new. The journal, ".quenlar-journal.bin" in the folder, lists the renames as absolute paths,
// each ended by a zero byte (which no path holds), and closes with "end":
//
//   <temporary>\0<file>\0 ... end\0

#include "model/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

namespace quenlar {

inline constexpr const char *kJournalFileName = ".quenlar-journal.bin";

struct FileContent {
    std::filesystem::path file;
    std::span<const uint8_t> bytes;
};

// The steps of a paired write, for tests that stop the writer between them.
enum class PairedWriteStep {
    TemporariesWritten, // every temporary is on disk, no journal yet
    JournalWritten,     // the journal exists, no file renamed yet
    FileRenamed,        // one more file replaced (reported once per file)
    AllRenamed,         // every file replaced, the journal still there
};

// Writes every file of `files` together, with the journal in `folder`. On a failure before the
// journal exists nothing changed and the temporaries are gone; a failed rename afterwards is
// finished by the next program that takes the folder's lock.
Result writeFilesTogether(const std::filesystem::path &folder, std::span<const FileContent> files,
                          const std::function<void(PairedWriteStep)> &atStep = {});

// Finishes a paired write that stopped after its journal was written: the temporaries that still
// exist replace their files, then the journal goes. Call with the folder's lock held. Returns how
// many files it replaced.
int finishPairedWrite(const std::filesystem::path &folder);

// The temporaries the folder's journal names (empty without a journal).
std::vector<std::filesystem::path> journaledTemporaries(const std::filesystem::path &folder);

} // namespace quenlar
