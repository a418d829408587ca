#pragma once
// For a data file shared by two programs: the value each program last saved in each merge unit
// (a key action, a key record, a macro ...), so that after any later save every unit the saver
// did not change itself can be checked to still hold it.

#include "model/ThreeWayMerge.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace quenlar::test {

// Indices of the units in which a and b differ (a and b have the same size).
std::vector<std::size_t> changedUnits(std::span<const uint8_t> a, std::span<const uint8_t> b,
                                      std::span<const ByteUnit> units);

class UnitLedger {
public:
    // units: how the file is cut; tracked: which of them the ledger follows.
    UnitLedger(std::string file, const std::vector<ByteUnit> &units,
               std::function<bool(const ByteUnit &)> tracked = {});

    // After a save by `saver`, which changed `changedBySaver` itself, leaving `file`: every unit
    // recorded earlier and not changed by the saver still holds its value (a failure names the
    // unit and who saved the value lost), and the saver's units hold `saverImage` and are
    // recorded as its values.
    void checkAfterSave(const std::string &saver, std::span<const std::size_t> changedBySaver,
                        std::span<const uint8_t> saverImage, std::span<const uint8_t> file);

    // The file was replaced by something neither program saved (a damaged file kept aside).
    void forget() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::vector<uint8_t> value;
        std::string savedBy;
    };
    std::string file_;
    const std::vector<ByteUnit> &units_;
    std::function<bool(const ByteUnit &)> tracked_;
    std::map<std::size_t, Entry> entries_;
};

} // namespace quenlar::test
