#pragma once
// MacroDefine.bin as units for a three-way merge (model/ThreeWayMerge.h): one unit per
// MacroRecord.

#include "macro/MacroRecord.h"
#include "model/ThreeWayMerge.h"

#include <cstdint>
#include <span>
#include <vector>

namespace quenlar {

const std::vector<ByteUnit> &macroLibraryUnits();

// The table a load of MacroDefine.bin's `file` bytes gives: the file's bytes, zero past its end.
std::vector<uint8_t> macroImageAfterLoad(std::span<const uint8_t> file);

} // namespace quenlar
