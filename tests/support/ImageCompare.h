#pragma once
// Comparing two keyboard images field by field, driven by the image's own field table, so that
// every field is compared (a field added to the image is compared without touching the tests)
// and a difference names the field, the setting in it and the bytes.

#include "model/KeyboardState.h"
#include "model/KeyboardStateFields.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace quenlar::testing {

// The fields only the computer keeps (carried in keymap.bin and the profiles, never sent): a
// keyboard holds every other field.
inline constexpr std::string_view kFieldsOnlyTheComputerKeeps[] = {"headerReserved", "reservedArea", "spareByte"};

inline bool keptOnlyByTheComputer(std::string_view field) {
    return std::ranges::find(kFieldsOnlyTheComputerKeeps, field) != std::end(kFieldsOnlyTheComputerKeeps);
}

enum class ComparedFields { All, KeptByTheKeyboard };

// One line per field in which `actual` differs from `expected`:
// the field, the first setting (key action, macro slot, layer, colour) and byte that differ, and
// both values. Empty when the images agree, so that a test says EXPECT_EQ(..., "").
inline std::string imageDifferences(const KeyboardState &actual, const KeyboardState &expected,
                                    ComparedFields compared = ComparedFields::All) {
    std::string out;
    const auto a = actual.bytes();
    const auto e = expected.bytes();
    for (const KeyboardStateField &field : keyboardStateFields()) {
        if (compared == ComparedFields::KeptByTheKeyboard && keptOnlyByTheComputer(field.name))
            continue;
        for (std::size_t i = 0; i < field.size; ++i) {
            const std::size_t at = field.offset + i;
            if (a[at] == e[at])
                continue;
            char line[160];
            if (field.unit == field.size && field.size == 1)
                std::snprintf(line, sizeof line, "%.*s is %u, expected %u\n", static_cast<int>(field.name.size()),
                              field.name.data(), a[at], e[at]);
            else
                std::snprintf(line, sizeof line, "%.*s differs first in unit %zu, byte %zu: 0x%02X, expected 0x%02X\n",
                              static_cast<int>(field.name.size()), field.name.data(), i / field.unit, i, a[at], e[at]);
            out += line;
            break;
        }
    }
    return out;
}

} // namespace quenlar::testing
