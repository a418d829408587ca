/*
 * Edits the paired device and host event streams of a MacroEditBuffer in place. Events are walked
 * from offset 0 by the eventSize of each flag byte, up to streamEnd of the device stream. Each
 * changing function applies the same byte moves to both streams in one loop over the two, then
 * calls normalizeFirstEvent where a delay may have reached offset 0. It then calls
 * refreshUsedBytes, so usedBytes follows the device stream's end. fillEditBuffer establishes the
 * shared framing that the other functions rely on.
 */
#include "macro/MacroEditBuffer.h"

#include <algorithm>
#include <cassert>

namespace quenlar {

namespace {

void refreshUsedBytes(MacroEditBuffer &buffer) {
    // Only the device stream is measured; the host stream has the same framing, so one walk serves
    // both.
    buffer.usedBytes = streamEnd(buffer.deviceEvents);
}

// Removes count bytes at offset from a stream; the tail is zero-filled.
void removeBytes(MacroStream &stream, int offset, int count) {
    std::copy(stream.begin() + offset + count, stream.end(), stream.begin() + offset);
    // Zeroing the freed tail keeps every byte past the last event zero, as fillEditBuffer leaves
    // it.
    std::fill(stream.end() - count, stream.end(), uint8_t{0});
}

// Opens count bytes at offset; the caller has checked that only zero bytes fall off the end.
void openBytes(MacroStream &stream, int offset, int count) {
    // Shifts bytes from offset right by count; bytes offset..offset+count-1 keep their old values
    // until the caller overwrites them.
    std::copy_backward(stream.begin() + offset, stream.end() - count, stream.end());
}

} // namespace

bool isEventBoundary(const MacroEditBuffer &buffer, int offset) {
    const int end = streamEnd(buffer.deviceEvents);
    int at = 0;
    // Steps over whole events. An offset inside an event is overshot, so the check fails: with
    // events of sizes 2 and 4 the boundaries are 0, 2 and 6, and offset 3 ends with at = 6.
    while (at < end && at < offset)
        at += eventSize(buffer.deviceEvents[at]);
    return at == offset && offset <= end;
}

std::optional<int> findEventOffset(const MacroEditBuffer &buffer, int line) {
    const int end = streamEnd(buffer.deviceEvents);
    int offset = 0;
    int lines = 0;
    while (true) {
        if (lines == line)
            return offset;
        if (offset >= end || lines > line)
            return std::nullopt;
        lines += eventLineCount(buffer.deviceEvents[offset]);
        offset += eventSize(buffer.deviceEvents[offset]);
    }
}

bool insertEventAt(MacroEditBuffer &buffer, int offset, uint8_t flag, uint8_t hostKey, uint8_t deviceKey) {
    assert(isEventBoundary(buffer, offset));
    assert(delayCode(flag) == kNoDelayCode);
    assert(hostKey != 0 && deviceKey != 0);
    // Only the device stream's end is checked; the host stream shares its framing and so has the
    // same room.
    if (streamEnd(buffer.deviceEvents) + kShortEventSize > kMacroStreamSize)
        return false;
    // Both streams open two bytes at offset and take the same flag; only the key byte written
    // after the loop differs.
    for (MacroStream *stream : {&buffer.deviceEvents, &buffer.hostEvents}) {
        openBytes(*stream, offset, kShortEventSize);
        (*stream)[offset] = flag;
    }
    buffer.deviceEvents[offset + 1] = deviceKey;
    buffer.hostEvents[offset + 1] = hostKey;
    refreshUsedBytes(buffer);
    return true;
}

void deleteEventAt(MacroEditBuffer &buffer, int offset, bool delayOnly) {
    assert(isEventBoundary(buffer, offset) && offset < streamEnd(buffer.deviceEvents));
    // Read once before the loop, because the first pass overwrites the device stream's byte at
    // offset.
    const uint8_t flag = buffer.deviceEvents[offset];
    for (MacroStream *stream : {&buffer.deviceEvents, &buffer.hostEvents}) {
        if (!delayOnly) {
            removeBytes(*stream, offset, eventSize(flag));
            continue;
        }
        (*stream)[offset] = static_cast<uint8_t>((flag & kReleaseBit) | kNoDelayCode);
        if (isLongForm(flag))
            removeBytes(*stream, offset + kShortEventSize, kLongEventSize - kShortEventSize);
    }
    // Removing the first event can bring the next event, with its delay, to offset 0.
    normalizeFirstEvent(buffer);
    refreshUsedBytes(buffer);
}

bool setEventDelay(MacroEditBuffer &buffer, int offset, int ms) {
    assert(isEventBoundary(buffer, offset) && offset < streamEnd(buffer.deviceEvents));
    assert(ms >= 2 && ms <= kMaxMacroDelayMs);
    const uint8_t flag = buffer.deviceEvents[offset];
    const uint8_t releaseBit = flag & kReleaseBit;
    const bool wasLong = isLongForm(flag);
    // Long form: the flag carries kLongFormCode and the delay is stored big-endian at offset+2 and
    // offset+3; e.g. 1000 ms gives 0x03, 0xE8.
    if (ms > kLongestShortDelayMs) {
        // A short event grows by two bytes; an event already long is rewritten in place and needs
        // no room.
        if (!wasLong && streamEnd(buffer.deviceEvents) + 2 > kMacroStreamSize)
            return false;
        for (MacroStream *stream : {&buffer.deviceEvents, &buffer.hostEvents}) {
            (*stream)[offset] = static_cast<uint8_t>(releaseBit | kLongFormCode);
            if (!wasLong)
                openBytes(*stream, offset + kShortEventSize, 2);
            (*stream)[offset + 2] = static_cast<uint8_t>(ms >> 8);
            (*stream)[offset + 3] = static_cast<uint8_t>(ms & 0xFF);
        }
    } else {
        for (MacroStream *stream : {&buffer.deviceEvents, &buffer.hostEvents}) {
            (*stream)[offset] = static_cast<uint8_t>(releaseBit | ms);
            if (wasLong)
                removeBytes(*stream, offset + kShortEventSize, 2);
        }
    }
    // A delay set on the event at offset 0 is undone here, because the first event never keeps
    // one.
    normalizeFirstEvent(buffer);
    refreshUsedBytes(buffer);
    return true;
}

void normalizeFirstEvent(MacroEditBuffer &buffer) {
    if (streamEnd(buffer.deviceEvents) == 0)
        return;
    const uint8_t flag = buffer.deviceEvents[0];
    for (MacroStream *stream : {&buffer.deviceEvents, &buffer.hostEvents}) {
        (*stream)[0] = static_cast<uint8_t>((flag & kReleaseBit) | kNoDelayCode);
        if (isLongForm(flag))
            removeBytes(*stream, kShortEventSize, kLongEventSize - kShortEventSize);
    }
    refreshUsedBytes(buffer);
}

void fillEditBuffer(MacroEditBuffer &buffer, const MacroStream &deviceEvents, const MacroStream &hostEvents) {
    buffer.clear();
    buffer.deviceEvents = deviceEvents;
    buffer.hostEvents = hostEvents;
    // The macro ends where either stream has no key.
    int end = 0;
    const int deviceEnd = streamEnd(buffer.deviceEvents);
    // Stops at the first event whose host key byte at offset+1 is zero, or at deviceEnd. E.g. with
    // events at 0, 2 and 6 and host byte 7 zero, end stops at 6.
    while (end < deviceEnd && buffer.hostEvents[end + 1] != 0)
        end += eventSize(buffer.deviceEvents[end]);
    std::fill(buffer.deviceEvents.begin() + end, buffer.deviceEvents.end(), uint8_t{0});
    std::fill(buffer.hostEvents.begin() + end, buffer.hostEvents.end(), uint8_t{0});
    // The host stream takes the device stream's flag and, for long events, both delay bytes, so it
    // differs only in key bytes.
    for (int offset = 0; offset < end; offset += eventSize(buffer.deviceEvents[offset])) {
        buffer.hostEvents[offset] = buffer.deviceEvents[offset];
        if (isLongForm(buffer.deviceEvents[offset])) {
            buffer.hostEvents[offset + 2] = buffer.deviceEvents[offset + 2];
            buffer.hostEvents[offset + 3] = buffer.deviceEvents[offset + 3];
        }
    }
    buffer.usedBytes = end;
}

} // namespace quenlar
