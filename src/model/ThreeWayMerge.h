#pragma once
// Two programs changed the same file: this one holds `mine`, the file now holds `theirs`, and
// both started from `base` (the file as this program last read or wrote it). The file is cut into
// units, each one setting (a key action, a macro slot, a key record, a macro); each unit is
// merged on its own:
//
//   only theirs changed    theirs
//   only mine changed      mine
//   both, the same way     that value
//   both, differently      a conflict: mine is kept, and the unit is listed for the caller to
//                          ask about (takeTheirs then puts the file's value in)
//
// Bytes outside every unit follow the same rule as one unit of their own.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quenlar {

struct ByteUnit {
    std::size_t offset = 0;
    std::size_t size = 0;
    bool operator==(const ByteUnit &) const = default;
};

struct MergeOutcome {
    std::vector<uint8_t> merged;
    std::vector<ByteUnit> conflicts;
    bool tookTheirs = false; // some unit came from theirs
};

// base, mine and theirs have the same size (anything else merges nothing and returns mine).
MergeOutcome mergeThreeWay(std::span<const uint8_t> base, std::span<const uint8_t> mine,
                           std::span<const uint8_t> theirs, std::span<const ByteUnit> units);

// Puts theirs into `bytes` in each of `units`.
void takeTheirs(std::vector<uint8_t> &bytes, std::span<const uint8_t> theirs, std::span<const ByteUnit> units);

// count units of `size` bytes one after the other from `offset`.
void appendUnits(std::vector<ByteUnit> &units, std::size_t offset, std::size_t size, std::size_t count);

} // namespace quenlar
