#pragma once
// keymap.bin: the working configuration kept on the computer between runs.
//
//   offset   size    content
//        0   10056   the KeyboardState, byte for byte
//    10056  196860   the 255 HostKeyRecords in order, 772 bytes each
//
// 206916 bytes, no header, no checksum. A profile file has the same layout. A file of 10056 bytes
// (the state alone, a profile without key records) is taken too: it
// replaces the state and leaves the records as they are. Whatever values the state holds are
// taken as they are; see ConfigurationCheck.h for what makes a file unusable.

#include "keymap/HostKeyRecord.h"
#include "model/KeyboardState.h"
#include "model/Result.h"
#include "model/Text.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quenlar {

inline constexpr std::size_t kKeymapFileSize = kKeyboardStateSize + kHostKeyRecordsSize;
static_assert(kKeymapFileSize == 206916);

enum class KeymapLoadMode {
    Full,        // at start-up: the state and the records
    RecordsOnly, // before the key assignment dialog opens: the records only
};

// Reads a whole keymap.bin or profile file; nullopt when it cannot be opened or read (a
// folder in its place, a read error), never an exception.
std::optional<std::vector<uint8_t>> readConfigurationFile(const std::filesystem::path &file);

// The file image of a configuration.
std::vector<uint8_t> keymapFileBytes(const KeyboardState &state, const HostKeyRecords &records);

// Copies what the file image holds into the state (mode Full only) and the records. Records of
// the file that cannot be used safely (unusableHostKeyRecords) are cleared instead of taken; their
// indexes are returned.
std::vector<int> takeKeymapFileBytes(std::span<const uint8_t> bytes, KeymapLoadMode mode, KeyboardState &state,
                                     HostKeyRecords &records);

// Loads keymap.bin. When the file does not exist, the records are zeroed and the file is
// created from the state and the zeroed records. In every case records 0..112 then take their
// KeyTable virtual-key codes.
//
// A file that exists but cannot be read or has another size than a configuration's is never taken:
//  - mode Full (a program's start): the file is kept aside (keepAside) and the program goes on
//    as at a first start: records zeroed, the state as given (after `startingAfresh`, which fills
//    in what belongs to the other data files: the macro slots), a new keymap.bin created. The
//    kept file's path lands in *keptAside when asked for. When it cannot even be renamed, it
//    stays as it is and memory keeps its content.
//  - mode RecordsOnly (a reload while the program runs): memory keeps its content and the file
//    is left alone, so a file damaged meanwhile is not renamed again and again.
//  - something other than a file (a folder, a device) is left where it is in either mode.
// A file whose key records are partly unusable is taken with those records cleared; in mode Full
// the file as it was is kept aside first and keymap.bin written anew, so nothing is lost.
// Those cases and a failed creation fail with a message (the loaded
// content is in memory all the same where the text above says so).
Result loadKeymapFile(const std::filesystem::path &file, KeymapLoadMode mode, KeyboardState &state,
                      HostKeyRecords &records, std::optional<std::filesystem::path> *keptAside = nullptr,
                      const std::function<void(KeyboardState &)> &startingAfresh = {});

// Writes the state and the records to keymap.bin through a temporary file, so a failed write
// leaves the previous file whole. A keymap.bin that cannot be read or has the wrong size (one
// that could not be kept aside) is not replaced. Fails with a message.
Result saveKeymapFile(const std::filesystem::path &file, const KeyboardState &state, const HostKeyRecords &records);

// After the keyboard took a change that keymap.bin could not then record: says both, with the
// save's own message.
Text keyboardTookButNotSaved(const Text &saveMessage);

} // namespace quenlar
