#pragma once
// Whether a MacroDefine.bin image is a macro library the program can use, checked before it is
// loaded: exactly 169860 bytes; in every record a delay flag that uses bit 0 alone; in every
// named record event streams whose long delays stay within 60000 ms. Names are taken as they come
// (a name filling all 255 units without a terminator is read whole).

#include "model/Text.h"

#include <cstdint>
#include <optional>
#include <span>

namespace quenlar {

// The first problem in words a user understands; nullopt when sound.
std::optional<Text> macroLibraryProblem(std::span<const uint8_t> image);

} // namespace quenlar
