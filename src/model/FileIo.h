#pragma once
// Every file the programs read or write goes through here, with one policy:
//
// - Opens never block: a FIFO or a device in a file's place is refused at once (opened with
//   O_NONBLOCK, then checked to be a regular file), never waited on or read endlessly.
// - A write goes to a temporary file in the same folder, is flushed, and is renamed over the old
//   file, so a crash or a full disk never leaves a half-written keymap.bin, macro library or
//   profile. Only a regular file is ever replaced: a folder, FIFO or device in its place makes the
//   write fail with a message and stays as it is.
// - The user's files (data files, profiles, exports, a virtual keyboard's state): a symbolic link
//   the user made is written through to the file it points to (the link stays a link), and the
//   file keeps its permissions: a private 0600 file stays private.
// - The program's own files (journal, caches): a link in their place is never followed; the write
//   replaces the link itself, and the file is private to the user.

#include "model/Result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace quenlar {

// The largest data file the program reads: far above the macro library (about 166 KiB), far below
// what would exhaust memory when a user names a device or a huge file by mistake.
inline constexpr std::size_t kMaxDataFileBytes = 16u << 20;

// nullopt when the file cannot be opened or read, is not a regular file (a folder, a FIFO, a
// device: refused at once, without waiting for a writer or reading endlessly), or holds more than
// maxBytes.
std::optional<std::vector<uint8_t>> readWholeFile(const std::filesystem::path &path,
                                                  std::size_t maxBytes = kMaxDataFileBytes);

// Opens a file of the program's own (a cache entry) for reading: never blocks, never follows a
// link, and gives only a regular file owned by the user. The descriptor (O_CLOEXEC), or -1.
int openOwnFileForReading(const std::filesystem::path &path);

// Makes `folder` for the program's own files (mode 0700) if it is missing, and checks that it is a
// folder of the user's, not a link. False when it is not (nothing is then to be written there).
bool ownFolder(const std::filesystem::path &folder);

// Removes the temporary files that writes which never finished left in `folder` (the writer was
// killed between writing and renaming): files named "<name>.bin.partial-XXXXXX", as writeFileAtomically
// makes them, last written more than `minimumAge` ago, so that another program's write in
// progress is left alone. A temporary that a paired write's journal still names (PairedWrite.h)
// stays: it is the new content of a write that the next program finishes. Returns how many were
// removed.
int removeStaleTemporaries(const std::filesystem::path &folder,
                           std::chrono::seconds minimumAge = std::chrono::seconds(60));

// Where a write of `path` lands: the file a symbolic link (or a chain of them) points to, or
// `path` itself.
std::filesystem::path writeTarget(const std::filesystem::path &path);

// Moves a data file the program cannot use out of the way, in its own folder (for a link, the file
// it points to, in that file's folder: the link stays), under
// "<name>.damaged-YYYYMMDD-HHMMSS" (local time; "-2", "-3" ... are added when that name is taken,
// and a name in use is never replaced), so that nothing written later destroys it. Returns the new
// path, or nullopt when the file cannot be renamed: it then stays where it is.
//
// A file damaged again and again must not fill its folder: of the copies kept of one file, only
// the newest kKeptAsideCopies stay, older ones are removed once a new one is kept.
inline constexpr std::size_t kKeptAsideCopies = 5;
std::optional<std::filesystem::path> keepAside(const std::filesystem::path &linkOrFile);
// The same for a file of the program's own (the journal): whatever is in its place, a link
// included, is what is moved; nothing a link points to is touched.
std::optional<std::filesystem::path> keepOwnFileAside(const std::filesystem::path &file);
// The copies kept aside of `file`, oldest first.
std::vector<std::filesystem::path> keptAsideCopies(const std::filesystem::path &file);

// Whether `path` holds a file that a whole-file write must not replace: one that exists but cannot
// be opened for reading, or whose size is none of `usableSizes`. Such a file is kept aside at the
// program's start; when even that failed, saves leave it alone.
bool holdsUnusableFile(const std::filesystem::path &path, std::initializer_list<std::size_t> usableSizes);

// The first half of an atomic write: the new content of `path` in a flushed temporary beside the
// file it lands in (see writeTarget), with the file's permissions. On success `temporary` names it;
// the caller renames it over writeTarget(path) or removes it.
Result writeTemporaryFor(const std::filesystem::path &path, std::span<const uint8_t> bytes, std::string &temporary);

// Whether `path` can be replaced by a whole-file write: it does not exist or is a regular file
// (links followed). Otherwise a failure that says what is there.
Result replaceableFile(const std::filesystem::path &path);

Result writeFileAtomically(const std::filesystem::path &path, std::span<const uint8_t> bytes);
// A file of the program's own (journal, caches): a link at `path` is replaced, not followed, and
// the file is made readable by the user only.
Result writeOwnFileAtomically(const std::filesystem::path &path, std::span<const uint8_t> bytes);
// The same, running `beforeRename` once the new content is safely on disk and before it replaces
// the old file (tests stop the writer there).
Result writeFileAtomically(const std::filesystem::path &path, std::span<const uint8_t> bytes,
                           const std::function<void()> &beforeRename);

} // namespace quenlar
