/*
 * Reads and writes keymap.bin as the KeyboardState bytes followed by the raw record bytes. Loading
 * first checks the file with configurationProblem. A usable file is copied in, with unsafe records
 * cleared. A damaged or missing one leads to a fresh start: the file is kept aside where possible,
 * records are zeroed, and a new file is written. Saving refuses to replace a file that holds
 * something unusable. Every failure comes back as a Result carrying a message for the user.
 */
#include "keymap/KeymapFile.h"

#include "keymap/ConfigurationCheck.h"
#include "model/FileIo.h"
#include "model/KeptAsideMessages.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <system_error>

namespace quenlar {

namespace {
Text cannotSave(const std::filesystem::path &file, const Text &detail) {
    return QUENLAR_TEXT("KeymapFile", "Cannot save the key settings file %1.\n%2")
        .arg(file.filename().string())
        .arg(detail);
}

Text cannotRead(const std::filesystem::path &file) {
    return QUENLAR_TEXT("KeymapFile", "Cannot read the key settings file %1.\n").arg(file.filename().string());
}

// "The file as it was is kept as PATH.\n"
Text keptAsFileMessage(const std::filesystem::path &kept) {
    return QUENLAR_TEXT("KeymapFile", "The file as it was is kept as %1.\n").arg(kept.string());
}

constexpr DataFileTexts kKeymapTexts{QUENLAR_NOOP("KeptAsideMessages", "the key settings file"),
                                     QUENLAR_NOOP("KeptAsideMessages", "the default settings")};

Text notReplacedDetail() {
    return QUENLAR_TEXT("KeymapFile", "The file there cannot be used (it cannot be read or is not a configuration), "
                                      "so it is not replaced.\n");
}

// The records are viewed as one run of 196860 bytes. This holds because the header asserts
// alignment 1 and a size of 772 per record with no padding.
std::span<uint8_t> recordBytes(HostKeyRecords &records) {
    return {reinterpret_cast<uint8_t *>(records.data()), kHostKeyRecordsSize};
}

std::span<const uint8_t> recordBytes(const HostKeyRecords &records) {
    return {reinterpret_cast<const uint8_t *>(records.data()), kHostKeyRecordsSize};
}
} // namespace

std::optional<std::vector<uint8_t>> readConfigurationFile(const std::filesystem::path &file) {
    return readWholeFile(file);
}

std::vector<uint8_t> keymapFileBytes(const KeyboardState &state, const HostKeyRecords &records) {
    std::vector<uint8_t> bytes;
    bytes.reserve(kKeymapFileSize);
    const auto stateBytes = state.bytes();
    const auto recordView = recordBytes(records);
    bytes.insert(bytes.end(), stateBytes.begin(), stateBytes.end());
    bytes.insert(bytes.end(), recordView.begin(), recordView.end());
    return bytes;
}

std::vector<int> takeKeymapFileBytes(std::span<const uint8_t> bytes, KeymapLoadMode mode, KeyboardState &state,
                                     HostKeyRecords &records) {
    // A file shorter than the state copies only its prefix; the rest of the state keeps what it
    // held.
    const std::size_t stateCount = std::min(bytes.size(), kKeyboardStateSize);
    if (mode == KeymapLoadMode::Full && stateCount > 0) // an empty file has no data pointer
        std::memcpy(state.bytes().data(), bytes.data(), stateCount);
    // A file of the state alone, or shorter, leaves the records untouched and reports none
    // cleared.
    if (bytes.size() <= kKeyboardStateSize)
        return {};
    // The copy lives on the heap because it is 196860 bytes. It starts from the current records,
    // so a short record tail leaves the later bytes as they were.
    auto taken = std::make_unique<HostKeyRecords>(records);
    const std::size_t recordCount = std::min(bytes.size() - kKeyboardStateSize, kHostKeyRecordsSize);
    std::memcpy(recordBytes(*taken).data(), bytes.data() + kKeyboardStateSize, recordCount);
    const std::vector<int> unusable = unusableHostKeyRecords(*taken);
    // Each unusable record is reset to an all-zero HostKeyRecord rather than taken from the file.
    for (int i : unusable)
        (*taken)[i] = HostKeyRecord{};
    records = *taken;
    return unusable;
}

Result loadKeymapFile(const std::filesystem::path &file, KeymapLoadMode mode, KeyboardState &state,
                      HostKeyRecords &records, std::optional<std::filesystem::path> *keptAside,
                      const std::function<void(KeyboardState &)> &startingAfresh) {
    Result result = Result::success();
    std::error_code error;
    const auto bytes = readConfigurationFile(file);
    const auto problem = bytes ? configurationProblem(*bytes) : std::nullopt;
    // A path counts as missing only when exists says no without an error. A path that merely
    // cannot be checked is therefore never treated as a first start.
    const bool missing = !bytes && !std::filesystem::exists(file, error) && !error;
    if (bytes && !problem) {
        KeyboardState loadedState = state;
        auto loadedRecords = std::make_unique<HostKeyRecords>(records);
        const std::vector<int> cleared = takeKeymapFileBytes(*bytes, mode, loadedState, *loadedRecords);
        fillVirtualKeys(*loadedRecords);
        // Mode RecordsOnly never rewrites the file; it only reports which records were cleared.
        if (cleared.empty() || mode == KeymapLoadMode::RecordsOnly) {
            state = loadedState;
            records = *loadedRecords;
            return cleared.empty() ? result : Result::failure(clearedRecordsMessage(cleared));
        }
        // The file as it was stays beside, and keymap.bin holds what was taken of it. (Where it
        // cannot be renamed, the next save replaces it: only the unusable records are lost.)
        state = loadedState;
        records = *loadedRecords;
        Text message = clearedRecordsMessage(cleared);
        if (const auto kept = keepAside(file)) {
            if (keptAside)
                *keptAside = *kept;
            message = joined(std::move(message), keptAsFileMessage(*kept));
            if (const Result written = writeFileAtomically(file, keymapFileBytes(state, records)); !written)
                message = joined(std::move(message), cannotSave(file, written.message()));
        }
        return Result::failure(message);
    }
    // A folder or a device in its place is nothing the program wrote: it is left where it is.
    if (!missing && (mode == KeymapLoadMode::RecordsOnly || !std::filesystem::is_regular_file(file, error))) {
        // Kept aside at the start if it was damaged then; a file damaged since is left alone.
        fillVirtualKeys(records);
        return Result::failure(cannotRead(file));
    }
    // Only mode Full reaches this point with a damaged regular file, since RecordsOnly and
    // non-files returned above.
    if (!missing) {
        const Text what = problem ? *problem : unreadableFileProblem();
        const auto kept = keepAside(file);
        if (!kept) {
            fillVirtualKeys(records);
            return Result::failure(leftInPlaceMessage(kKeymapTexts, file, what));
        }
        if (keptAside)
            *keptAside = *kept;
        result = Result::failure(keptAsideMessage(kKeymapTexts, file, *kept, what));
    }
    // A first start, or a start after the file was kept aside.
    records = HostKeyRecords{};
    if (startingAfresh)
        startingAfresh(state);
    if (const Result written = writeFileAtomically(file, keymapFileBytes(state, records)); !written)
        result = Result::failure(joined(result.ok() ? Text() : result.message(), cannotSave(file, written.message())));
    fillVirtualKeys(records);
    return result;
}

Result saveKeymapFile(const std::filesystem::path &file, const KeyboardState &state, const HostKeyRecords &records) {
    // The target is refused when it exists but cannot be read or its size is neither 206916 nor
    // 10056 bytes.
    if (holdsUnusableFile(writeTarget(file), {kKeymapFileSize, kKeyboardStateSize}))
        return Result::failure(cannotSave(file, notReplacedDetail()));
    const Result written = writeFileAtomically(file, keymapFileBytes(state, records));
    if (!written)
        return Result::failure(cannotSave(file, written.message()));
    return written;
}

// Trailing line breaks of the save message are dropped so the combined sentence ends cleanly.
Text keyboardTookButNotSaved(const Text &saveMessage) {
    return QUENLAR_TEXT("KeymapFile", "The keyboard took the change, but keymap.bin could not be saved: %1")
        .arg(saveMessage.withoutTrailingLineBreaks());
}

} // namespace quenlar
