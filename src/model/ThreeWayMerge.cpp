/*
 * Merges unit by unit. coveringUnits tiles the whole buffer with the given units plus the gaps
 * between them. mergeThreeWay starts from a copy of mine and overwrites only the units that theirs
 * alone changed. takeTheirs later overwrites the units the caller picks, and appendUnits builds
 * runs of equal-sized units.
 */
#include "model/ThreeWayMerge.h"

#include <algorithm>

namespace quenlar {

namespace {

bool same(std::span<const uint8_t> a, std::span<const uint8_t> b, ByteUnit unit) {
    return std::equal(a.begin() + unit.offset, a.begin() + unit.offset + unit.size, b.begin() + unit.offset);
}

void copyUnit(std::vector<uint8_t> &to, std::span<const uint8_t> from, ByteUnit unit) {
    std::copy_n(from.begin() + unit.offset, unit.size, to.begin() + unit.offset);
}

// The units in offset order, with every gap between them (and after the last) as a unit of its own.
std::vector<ByteUnit> coveringUnits(std::span<const ByteUnit> units, std::size_t total) {
    std::vector<ByteUnit> sorted(units.begin(), units.end());
    std::sort(sorted.begin(), sorted.end(), [](ByteUnit a, ByteUnit b) { return a.offset < b.offset; });
    std::vector<ByteUnit> covering;
    std::size_t at = 0;
    for (const ByteUnit &unit : sorted) {
        // A unit that starts before the end of the last kept unit, or reaches past the total, is
        // dropped, and its bytes fall into gap units. With units {0,4} and {2,4} over 8 bytes,
        // {2,4} is dropped and the gap {4,4} closes the list.
        if (unit.offset < at || unit.offset + unit.size > total)
            continue; // overlapping or outside: the gaps cover it
        if (unit.offset > at)
            covering.push_back({at, unit.offset - at});
        covering.push_back(unit);
        at = unit.offset + unit.size;
    }
    if (at < total)
        covering.push_back({at, total - at});
    return covering;
}

} // namespace

MergeOutcome mergeThreeWay(std::span<const uint8_t> base, std::span<const uint8_t> mine,
                           std::span<const uint8_t> theirs, std::span<const ByteUnit> units) {
    MergeOutcome outcome;
    outcome.merged.assign(mine.begin(), mine.end());
    // Only inputs of equal size can be compared byte for byte; otherwise merged is mine, with no
    // conflicts and tookTheirs false.
    if (base.size() != mine.size() || theirs.size() != mine.size())
        return outcome;
    for (const ByteUnit &unit : coveringUnits(units, mine.size())) {
        if (same(base, theirs, unit))
            continue; // they changed nothing here
        if (same(base, mine, unit)) {
            copyUnit(outcome.merged, theirs, unit);
            outcome.tookTheirs = true;
        } else if (!same(mine, theirs, unit)) {
            outcome.conflicts.push_back(unit);
        }
    }
    return outcome;
}

void takeTheirs(std::vector<uint8_t> &bytes, std::span<const uint8_t> theirs, std::span<const ByteUnit> units) {
    // A unit that reaches past either buffer is skipped.
    for (const ByteUnit &unit : units)
        if (unit.offset + unit.size <= std::min(bytes.size(), theirs.size()))
            copyUnit(bytes, theirs, unit);
}

void appendUnits(std::vector<ByteUnit> &units, std::size_t offset, std::size_t size, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        units.push_back({offset + i * size, size});
}

} // namespace quenlar
