/*
 * Records each merge unit's last saved bytes and who saved them, and checks every later save
 * against that record. changedUnits finds the units in which two same-sized images differ.
 * checkAfterSave first checks recorded units outside the saver's set against the file, then checks
 * and records the saver's own tracked units.
 */
#include "UnitLedger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace quenlar::test {

namespace {
std::span<const uint8_t> unitBytes(std::span<const uint8_t> image, const ByteUnit &unit) {
    return image.subspan(unit.offset, unit.size);
}

bool sameUnit(std::span<const uint8_t> a, std::span<const uint8_t> b, const ByteUnit &unit) {
    return std::ranges::equal(unitBytes(a, unit), unitBytes(b, unit));
}
} // namespace

std::vector<std::size_t> changedUnits(std::span<const uint8_t> a, std::span<const uint8_t> b,
                                      std::span<const ByteUnit> units) {
    std::vector<std::size_t> changed;
    // Images of different sizes yield no changed units at all.
    if (a.size() != b.size())
        return changed;
    for (std::size_t i = 0; i < units.size(); ++i)
        if (!sameUnit(a, b, units[i]))
            changed.push_back(i);
    return changed;
}

// units_ is a reference, so the caller's vector must outlive the ledger.
UnitLedger::UnitLedger(std::string file, const std::vector<ByteUnit> &units,
                       std::function<bool(const ByteUnit &)> tracked)
    : file_(std::move(file)), units_(units), tracked_(std::move(tracked)) {}

void UnitLedger::checkAfterSave(const std::string &saver, std::span<const std::size_t> changedBySaver,
                                std::span<const uint8_t> saverImage, std::span<const uint8_t> file) {
    // On a size mismatch ASSERT_EQ returns from the method, leaving entries_ unchanged.
    ASSERT_EQ(saverImage.size(), file.size()) << file_ << " saved by " << saver;
    const std::set<std::size_t> own(changedBySaver.begin(), changedBySaver.end());
    // This check runs before recording, so a unit the saver rewrote is not compared with its older
    // value.
    for (const auto &[index, entry] : entries_) {
        if (own.contains(index))
            continue;
        EXPECT_TRUE(std::ranges::equal(unitBytes(file, units_[index]), entry.value))
            << file_ << ": the unit at offset " << units_[index].offset << " saved by " << entry.savedBy
            << " was lost when " << saver << " saved";
    }
    for (const std::size_t index : own) {
        const ByteUnit &unit = units_[index];
        // An empty tracked_ follows every unit; an untracked unit is neither checked nor recorded.
        if (tracked_ && !tracked_(unit))
            continue;
        EXPECT_TRUE(sameUnit(saverImage, file, unit))
            << file_ << ": " << saver << "'s own change at offset " << unit.offset << " is not in the file";
        const auto value = unitBytes(file, unit);
        entries_[index] = Entry{{value.begin(), value.end()}, saver};
    }
}

} // namespace quenlar::test
