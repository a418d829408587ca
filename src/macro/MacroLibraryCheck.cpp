#include "macro/MacroLibraryCheck.h"

#include "macro/MacroRecord.h"

#include <cstring>
#include <memory>

namespace quenlar {

namespace {

// The first long-form delay above 60000 ms, walking the events as the keyboard plays them.
std::optional<int> longDelayTooLong(const MacroStream &stream) {
    const int end = streamEnd(stream);
    for (int offset = 0; offset < end; offset += eventSize(stream[offset])) {
        const int ms = eventDelayMs(stream, offset);
        if (isLongForm(stream[offset]) && ms > kMaxMacroDelayMs)
            return ms;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> macroLibraryProblem(std::span<const uint8_t> image, Language language) {
    const bool zh = language == Language::Chinese;
    if (image.size() != kMacroTableSize)
        return zh ? "文件有 " + std::to_string(image.size()) + " 字节，宏文件应有 " + std::to_string(kMacroTableSize) +
                        " 字节"
                  : "the file has " + std::to_string(image.size()) + " bytes, a macro library has " +
                        std::to_string(kMacroTableSize);
    auto table = std::make_unique<MacroTable>();
    std::memcpy(static_cast<void *>(table->data()), image.data(), kMacroTableSize);
    for (int i = 0; i < kMacroRecordCount; ++i) {
        const MacroRecord &record = (*table)[i];
        const std::string which = (zh ? "第 " : "record ") + std::to_string(i + 1) + (zh ? " 条记录" : "");
        if ((record.delayFlag & ~kDelayFlagBit) != 0)
            return zh ? which + "的延时标志为 " + std::to_string(record.delayFlag) + "，只能是 0 或 1"
                      : which + " has delay flag " + std::to_string(record.delayFlag) + ", it can be 0 or 1";
        if (!record.named())
            continue;
        for (const MacroStream *stream : {&record.deviceEvents, &record.hostEvents})
            if (const auto ms = longDelayTooLong(*stream))
                return zh ? which + "有 " + std::to_string(*ms) + " 毫秒的延时，最长 60000 毫秒"
                          : which + " has a delay of " + std::to_string(*ms) + " ms, at most 60000 ms fit";
    }
    return std::nullopt;
}

} // namespace quenlar
