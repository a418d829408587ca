#pragma once
// Whole-file reads and crash-safe whole-file writes. A write goes to a temporary file in the
// same folder, is flushed, and is renamed over the old file, so a crash or a full disk never
// leaves a half-written keymap.bin, macro library or profile. A file that is a symbolic link is
// written through to the file it points to (the link stays a link), and a file keeps its
// permissions: a private 0600 file stays private.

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

// Moves a data file the program cannot use out of the way, in its own folder, under
// "<name>.damaged-YYYYMMDD-HHMMSS" (local time; "-2", "-3" ... are added when that name is taken,
// and a name in use is never replaced), so that nothing written later destroys it. Returns the new
// path, or nullopt when the file cannot be renamed: it then stays where it is.
std::optional<std::filesystem::path> keepAside(const std::filesystem::path &file);

// Whether `path` holds a file that a whole-file write must not replace: one that exists but cannot
// be opened for reading, or whose size is none of `usableSizes`. Such a file is kept aside at the
// program's start; when even that failed, saves leave it alone.
bool holdsUnusableFile(const std::filesystem::path &path, std::initializer_list<std::size_t> usableSizes);

// The first half of an atomic write: the new content of `path` in a flushed temporary beside the
// file it lands in (see writeTarget), with the file's permissions. On success `temporary` names it;
// the caller renames it over writeTarget(path) or removes it.
Result writeTemporaryFor(const std::filesystem::path &path, std::span<const uint8_t> bytes, std::string &temporary);

Result writeFileAtomically(const std::filesystem::path &path, std::span<const uint8_t> bytes);
// The same, running `beforeRename` once the new content is safely on disk and before it replaces
// the old file (tests stop the writer there).
Result writeFileAtomically(const std::filesystem::path &path, std::span<const uint8_t> bytes,
                           const std::function<void()> &beforeRename);

} // namespace quenlar
