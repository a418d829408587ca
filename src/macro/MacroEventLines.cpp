/*
 * Turns an edit buffer's device stream into the lines the event list shows. Each event gives an
 * optional delay line and then a key line, and both carry the event's offset.
 */
#include "macro/MacroEventLines.h"

namespace quenlar {

std::string delayLineText(int ms) {
    return std::to_string(ms) + " ms";
}

std::string keyLineText(std::string_view keyName, bool release) {
    return std::string(keyName) + (release ? " up" : " dn");
}

std::vector<EventLine> buildEventLines(const MacroEditBuffer &buffer, const KeyNameTable &keyNames) {
    std::vector<EventLine> lines;
    const int end = streamEnd(buffer.deviceEvents);
    for (int offset = 0; offset < end; offset += eventSize(buffer.deviceEvents[offset])) {
        const uint8_t flag = buffer.deviceEvents[offset];
        if (hasDelayLine(flag))
            lines.push_back({EventLine::Kind::Delay, delayLineText(eventDelayMs(buffer.deviceEvents, offset)), offset});
        // The host stream uses the same framing, so offset + 1 also holds the virtual-key code of
        // this event there. The name therefore comes from the host stream, even though the loop
        // walks the device stream.
        const uint8_t vk = buffer.hostEvents[offset + 1];
        lines.push_back({EventLine::Kind::Key, keyLineText(keyNames.name(vk), isRelease(flag)), offset});
    }
    return lines;
}

} // namespace quenlar
