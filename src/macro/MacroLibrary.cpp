/*
 * Names, appends and removes macros in a MacroTable, keeping the named records packed from record
 * 0. Every function measures the list with namedMacroCount, so appending and removing depend on
 * that packing staying intact.
 */
#include "macro/MacroLibrary.h"

#include <algorithm>
#include <cassert>

namespace quenlar {

namespace {
std::u16string candidateName(int n) {
    // Pads n to three digits: 7 gives "007" and 12 gives "012". Because at most 32 names can be
    // taken, n never passes 33.
    const std::string digits = (n < 10 ? "00" : "0") + std::to_string(n);
    std::u16string name = u"Macro_";
    name.append(digits.begin(), digits.end());
    return name;
}
} // namespace

std::u16string makeNewMacroName(const MacroTable &table) {
    const int count = namedMacroCount(table);
    // Ends by n = count + 1 at the latest, since count names can block at most count candidates.
    for (int n = 1;; ++n) {
        const std::u16string candidate = candidateName(n);
        bool taken = false;
        for (int i = 0; i < count && !taken; ++i)
            taken = table[i].nameView() == candidate;
        if (!taken)
            return candidate;
    }
}

bool isValidMacroName(std::u16string_view name) {
    // Refuses units below 0x20 and 0x7F. An empty name is refused too, because a first unit of 0
    // marks a free record.
    return !name.empty() && name.size() <= static_cast<std::size_t>(kMaxMacroNameLength) &&
           std::none_of(name.begin(), name.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; });
}

void setMacroName(MacroRecord &record, std::u16string_view name) {
    assert(isValidMacroName(name));
    // Zero-filling first leaves a terminator after any name of at most 254 units, since the field
    // has 255.
    record.name.fill(u'\0');
    std::copy(name.begin(), name.end(), record.name.begin());
}

std::optional<int> appendNewMacro(MacroTable &table) {
    const int index = namedMacroCount(table);
    if (index >= kMaxNamedMacros)
        return std::nullopt;
    const std::u16string name = makeNewMacroName(table);
    // Records index..188 move one place up; record 189 is dropped.
    std::copy_backward(table.begin() + index, table.end() - 1, table.end());
    table[index] = MacroRecord{};
    setMacroName(table[index], name);
    return index;
}

void removeMacro(MacroTable &table, int index) {
    const int count = namedMacroCount(table);
    assert(index >= 0 && index < count);
    // After the shift, index count - 1 holds what was record count. Clearing it ends the list at
    // count - 1 macros.
    std::copy(table.begin() + index + 1, table.end(), table.begin() + index);
    table[count - 1] = MacroRecord{};
}

} // namespace quenlar
