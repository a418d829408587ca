// MacroDefine.bin of any length and content: its check, then every macro's event lines of the
// table it fills (taken as they come, whatever the check said).
#include "macro/MacroEditBuffer.h"
#include "macro/MacroEventLines.h"
#include "macro/MacroLibraryCheck.h"
#include "macro/MacroSlots.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace quenlar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const KeyNameTable names;
    (void)macroLibraryProblem(std::span<const uint8_t>(data, size));
    static MacroTable table;
    table = MacroTable{};
    if (size > 0)
        std::memcpy(tableBytes(table).data(), data, std::min(size, kMacroTableSize));
    KeyboardState state;
    packMacroSlots(table, state);
    for (const auto &record : table) {
        MacroEditBuffer buffer;
        fillEditBuffer(buffer, record.deviceEvents, record.hostEvents);
        if (buffer.usedBytes < 0 || buffer.usedBytes > kMacroStreamSize)
            std::abort();
        (void)buildEventLines(buffer, names);
    }
    return 0;
}
