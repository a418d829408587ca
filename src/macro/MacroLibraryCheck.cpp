/*
 * Checks a raw MacroDefine.bin image before loading. The image is copied into a heap MacroTable,
 * and every record's delay flag is tested. For named records, both event streams are also walked
 * for over-long delays. The first problem found comes back as translatable text.
 */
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
        // Every event's delay is read, but only long-form values are compared, since a short code
        // is at most 126.
        const int ms = eventDelayMs(stream, offset);
        if (isLongForm(stream[offset]) && ms > kMaxMacroDelayMs)
            return ms;
    }
    return std::nullopt;
}

} // namespace

std::optional<Text> macroLibraryProblem(std::span<const uint8_t> image) {
    if (image.size() != kMacroTableSize)
        return QUENLAR_TEXT("MacroLibraryCheck", "the file has %1 bytes, a macro library has %2")
            .arg(std::to_string(image.size()))
            .arg(std::to_string(kMacroTableSize));
    // The table is 169860 bytes, so it lives on the heap; memcpy gives the records the image's
    // bytes unchanged.
    auto table = std::make_unique<MacroTable>();
    std::memcpy(static_cast<void *>(table->data()), image.data(), kMacroTableSize);
    for (int i = 0; i < kMacroRecordCount; ++i) {
        const MacroRecord &record = (*table)[i];
        // Messages count records from 1, so record 0 is reported as "record 1".
        const std::string which = std::to_string(i + 1);
        // Any bit besides bit 0 fails: a flag of 2 or 0x81 is reported with its decimal value.
        if ((record.delayFlag & ~kDelayFlagBit) != 0)
            return QUENLAR_TEXT("MacroLibraryCheck", "record %1 has delay flag %2, it can be 0 or 1")
                .arg(which)
                .arg(std::to_string(record.delayFlag));
        // Streams of unnamed records are not checked.
        if (!record.named())
            continue;
        for (const MacroStream *stream : {&record.deviceEvents, &record.hostEvents})
            if (const auto ms = longDelayTooLong(*stream))
                return QUENLAR_TEXT("MacroLibraryCheck", "record %1 has a delay of %2 ms, at most 60000 ms fit")
                    .arg(which)
                    .arg(std::to_string(*ms));
    }
    return std::nullopt;
}

} // namespace quenlar
