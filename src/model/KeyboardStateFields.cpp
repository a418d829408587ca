/*
 * Lists every KeyboardState field with its offset, size and setting unit. Offsets and sizes come
 * from offsetof and sizeof on the struct itself, and the name is the member's own spelling. A
 * compile-time check proves the list tiles the image in order. keyboardStateUnits() cuts each
 * field into its units once, on first use, for the three-way merge.
 */
#include "model/KeyboardStateFields.h"

#include "model/KeyboardState.h"

#include <array>

namespace quenlar {

namespace {
// #f turns the member name into the field's name string, for example "keyMatrix", which
// findKeyboardStateField matches against.
#define QUENLAR_FIELD_IN_UNITS(f, unit)                                                                                \
    KeyboardStateField {                                                                                               \
#f, offsetof(KeyboardState, f), sizeof(KeyboardState::f), unit                                                 \
    }
#define QUENLAR_FIELD(f) QUENLAR_FIELD_IN_UNITS(f, sizeof(KeyboardState::f))
constexpr std::array kFields{
    QUENLAR_FIELD(headerReserved),
    QUENLAR_FIELD(reportRate),
    QUENLAR_FIELD(reservedArea),
    QUENLAR_FIELD_IN_UNITS(keyMatrix, sizeof(KeyAction)),
    QUENLAR_FIELD_IN_UNITS(macroSlots, kMacroSlotSize),
    QUENLAR_FIELD(spareByte),
    QUENLAR_FIELD(responseTime),
    QUENLAR_FIELD(lightEffect),
    QUENLAR_FIELD(lightSpeed),
    QUENLAR_FIELD(lightBrightness),
    QUENLAR_FIELD(lightColour),
    QUENLAR_FIELD(lightDirection),
    QUENLAR_FIELD_IN_UNITS(presetColours, 3),
    QUENLAR_FIELD(gameMode),
    QUENLAR_FIELD(keyEnableMask),
    QUENLAR_FIELD(winLock),
    QUENLAR_FIELD_IN_UNITS(customLayers, kCustomLayerSize),
};
#undef QUENLAR_FIELD
#undef QUENLAR_FIELD_IN_UNITS

// Walks the list with the next expected offset; a gap, an overlap, a zero unit or a size that is
// not a whole number of units fails, and the sizes must add up to 10056.
constexpr bool fieldsCoverImage() {
    std::size_t next = 0;
    for (const auto &f : kFields) {
        if (f.offset != next || f.unit == 0 || f.size % f.unit != 0)
            return false;
        next += f.size;
    }
    return next == sizeof(KeyboardState);
}
static_assert(fieldsCoverImage(), "the field list must cover the image without gaps, each field in whole units");
} // namespace

std::span<const KeyboardStateField> keyboardStateFields() {
    return kFields;
}

const std::vector<ByteUnit> &keyboardStateUnits() {
    // A function-local static, so the list is built once and every caller shares it.
    static const std::vector<ByteUnit> units = [] {
        std::vector<ByteUnit> list;
        for (const KeyboardStateField &field : kFields)
            appendUnits(list, field.offset, field.unit, field.size / field.unit);
        return list;
    }();
    return units;
}

// Linear search by exact name; nullopt when no field has that name.
std::optional<KeyboardStateField> findKeyboardStateField(std::string_view name) {
    for (const auto &f : kFields)
        if (f.name == name)
            return f;
    return std::nullopt;
}

} // namespace quenlar
