#pragma once
// Files that must change together: keymap.bin holds the macro slots that MacroDefine.bin's
// macros fill, so the macro manager's OK writes both, and a crash must never leave one new and
// the other old. Each file is first written to a flushed temporary beside the file it lands in
// (see writeTarget in FileIo.h); then a journal naming every temporary and the file it replaces
// is created in one rename; then the temporaries are renamed over their files; then the journal
// goes. A crash before the journal exists leaves both old files (and stale temporaries); once it
// exists, the next program to take the data folder's lock (DataFolderLock) finishes the renames
// that did not happen, so both files become new.
//
// The journal, ".quenlar-journal.bin" in the data folder, is the program's own file (a link in
// its place is replaced, never followed). It lists the renames by bare names, each ended by a zero
// byte, and closes with "end":
//
//   <temporary>\0<data file>\0 ... end\0
//
// <data file> is one of kPairedFileNames, a file of the journal's own folder. Its temporary is
// named after the file the write lands in, writeTarget(folder / <data file>), and lies beside it:
// "keymap.bin.partial-Ab3dE9" in the data folder for a plain keymap.bin, and
// "mykeys.bin.partial-Ab3dE9" in /elsewhere when keymap.bin is the user's link to
// /elsewhere/mykeys.bin. So a temporary only ever replaces the file it was made for. The data
// folder may be writable by others, so a journal is trusted only when it is a regular file of the
// user, names only such pairs, and every temporary it names that still exists is a regular file
// (not a link) of the user; anything else renames nothing and is kept aside (keepAside).

#include "model/Result.h"
#include "model/Text.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenlar {

inline constexpr const char *kJournalFileName = ".quenlar-journal.bin";

// The data files that are written together, by their names in the data folder. A journal names
// no others.
inline constexpr std::array<std::string_view, 2> kPairedFileNames{"keymap.bin", "MacroDefine.bin"};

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

// Writes every file of `files` together, with the journal in `folder`. Each file must be
// folder / one of kPairedFileNames, each at most once; otherwise nothing is written. On a failure
// before the journal exists nothing changed and the temporaries are gone; a failed rename
// afterwards is finished by the next program that takes the folder's lock.
Result writeFilesTogether(const std::filesystem::path &folder, std::span<const FileContent> files,
                          const std::function<void(PairedWriteStep)> &atStep = {});

// What finishPairedWrite did.
struct JournalFinish {
    int replaced = 0; // how many data files it replaced
    Text problem;     // empty when all went well; else a message for the user
};

// Finishes a paired write that stopped after its journal was written: the temporaries that still
// exist replace their files, then the journal goes. Call with the folder's lock held. Without a
// journal it does nothing.
// - A damaged journal (see above) renames nothing: it is kept aside and `problem` says where.
// - A rename that fails (a folder in a data file's place, say) keeps the journal and the
//   temporaries not yet renamed for the next try, and `problem` says so.
JournalFinish finishPairedWrite(const std::filesystem::path &folder);

// The temporaries the folder's journal names, as absolute paths; empty without a journal or with
// a damaged one.
std::vector<std::filesystem::path> journaledTemporaries(const std::filesystem::path &folder);

} // namespace quenlar
