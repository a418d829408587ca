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
std::string cannotSave(const std::filesystem::path &file, Language language, const std::string &detail) {
    const std::string name = file.filename().string();
    if (language == Language::Chinese)
        return "无法保存按键设置文件 " + name + "。\n" + detail;
    return "Cannot save the key settings file " + name + ".\n" + detail;
}

std::string cannotRead(const std::filesystem::path &file, Language language) {
    const std::string name = file.filename().string();
    if (language == Language::Chinese)
        return "无法读取按键设置文件 " + name + "。\n";
    return "Cannot read the key settings file " + name + ".\n";
}

// "The file as it was is kept as PATH.\n"
std::string keptAsFileMessage(const std::filesystem::path &kept, Language language) {
    if (language == Language::Chinese)
        return "原文件保存为 " + kept.string() + "。\n";
    return "The file as it was is kept as " + kept.string() + ".\n";
}

constexpr DataFileTexts kKeymapTexts{"the key settings file", "按键设置文件", "the default settings", "默认设置"};

std::string notReplacedDetail(Language language) {
    return language == Language::Chinese ? "现有文件无法使用（无法读取或不是配置文件），因此不会被覆盖。\n"
                                         : "The file there cannot be used (it cannot be read or is not a "
                                           "configuration), so it is not replaced.\n";
}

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
    const std::size_t stateCount = std::min(bytes.size(), kKeyboardStateSize);
    if (mode == KeymapLoadMode::Full && stateCount > 0) // an empty file has no data pointer
        std::memcpy(state.bytes().data(), bytes.data(), stateCount);
    if (bytes.size() <= kKeyboardStateSize)
        return {};
    auto taken = std::make_unique<HostKeyRecords>(records);
    const std::size_t recordCount = std::min(bytes.size() - kKeyboardStateSize, kHostKeyRecordsSize);
    std::memcpy(recordBytes(*taken).data(), bytes.data() + kKeyboardStateSize, recordCount);
    const std::vector<int> unusable = unusableHostKeyRecords(*taken);
    for (int i : unusable)
        (*taken)[i] = HostKeyRecord{};
    records = *taken;
    return unusable;
}

Result loadKeymapFile(const std::filesystem::path &file, KeymapLoadMode mode, KeyboardState &state,
                      HostKeyRecords &records, Language language, std::optional<std::filesystem::path> *keptAside,
                      const std::function<void(KeyboardState &)> &startingAfresh) {
    Result result = Result::success();
    std::error_code error;
    const auto bytes = readConfigurationFile(file);
    const auto problem = bytes ? configurationProblem(*bytes, language) : std::nullopt;
    const bool missing = !bytes && !std::filesystem::exists(file, error) && !error;
    if (bytes && !problem) {
        KeyboardState loadedState = state;
        auto loadedRecords = std::make_unique<HostKeyRecords>(records);
        const std::vector<int> cleared = takeKeymapFileBytes(*bytes, mode, loadedState, *loadedRecords);
        fillVirtualKeys(*loadedRecords);
        if (cleared.empty() || mode == KeymapLoadMode::RecordsOnly) {
            state = loadedState;
            records = *loadedRecords;
            return cleared.empty() ? result : Result::failure(clearedRecordsMessage(cleared, language));
        }
        // The file as it was stays beside, and keymap.bin holds what was taken of it. (Where it
        // cannot be renamed, the next save replaces it: only the unusable records are lost.)
        state = loadedState;
        records = *loadedRecords;
        std::string message = clearedRecordsMessage(cleared, language);
        if (const auto kept = keepAside(file)) {
            if (keptAside)
                *keptAside = *kept;
            message += keptAsFileMessage(*kept, language);
            if (const Result written = writeFileAtomically(file, keymapFileBytes(state, records)); !written)
                message += cannotSave(file, language, written.message());
        }
        return Result::failure(message);
    }
    // A folder or a device in its place is nothing the program wrote: it is left where it is.
    if (!missing && (mode == KeymapLoadMode::RecordsOnly || !std::filesystem::is_regular_file(file, error))) {
        // Kept aside at the start if it was damaged then; a file damaged since is left alone.
        fillVirtualKeys(records);
        return Result::failure(cannotRead(file, language));
    }
    if (!missing) {
        const std::string what = problem ? *problem : unreadableFileProblem(language);
        const auto kept = keepAside(file);
        if (!kept) {
            fillVirtualKeys(records);
            return Result::failure(leftInPlaceMessage(kKeymapTexts, file, what, language));
        }
        if (keptAside)
            *keptAside = *kept;
        result = Result::failure(keptAsideMessage(kKeymapTexts, file, *kept, what, language));
    }
    // A first start, or a start after the file was kept aside.
    records = HostKeyRecords{};
    if (startingAfresh)
        startingAfresh(state);
    if (const Result written = writeFileAtomically(file, keymapFileBytes(state, records)); !written)
        result = Result::failure((result.ok() ? "" : result.message()) + cannotSave(file, language, written.message()));
    fillVirtualKeys(records);
    return result;
}

Result saveKeymapFile(const std::filesystem::path &file, const KeyboardState &state, const HostKeyRecords &records,
                      Language language) {
    if (holdsUnusableFile(writeTarget(file), {kKeymapFileSize, kKeyboardStateSize}))
        return Result::failure(cannotSave(file, language, notReplacedDetail(language)));
    const Result written = writeFileAtomically(file, keymapFileBytes(state, records));
    if (!written)
        return Result::failure(cannotSave(file, language, written.message()));
    return written;
}

Text keyboardTookButNotSaved(const std::string &saveMessage) {
    std::string detail = saveMessage;
    while (!detail.empty() && detail.back() == '\n')
        detail.pop_back();
    return QUENLAR_TEXT("KeymapFile", "The keyboard took the change, but keymap.bin could not be saved: %1")
        .arg(std::move(detail));
}

} // namespace quenlar
