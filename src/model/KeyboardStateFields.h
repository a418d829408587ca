#pragma once
// Every field of the keyboard image by name, for tools that show or set fields by name
// (the command-line tool's dump and set).

#include "model/ThreeWayMerge.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quenlar {

struct KeyboardStateField {
    std::string_view name;
    std::size_t offset;
    std::size_t size;
    // The smallest part of the field that is one setting: a key action (4 bytes) of the key
    // matrix, one macro slot, one custom layer, one preset colour; the whole field otherwise.
    std::size_t unit;
};

// All seventeen fields in image order.
std::span<const KeyboardStateField> keyboardStateFields();
std::optional<KeyboardStateField> findKeyboardStateField(std::string_view name);

// Every setting of the image as a unit of its own (each field cut into its units), in image
// order: what the three-way merge of two keyboard images works on.
const std::vector<ByteUnit> &keyboardStateUnits();

} // namespace quenlar
