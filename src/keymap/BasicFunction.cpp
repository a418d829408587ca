/*
 * Holds the basic-function catalogue as a compile-time table and looks entries up by English name,
 * by shown name or by the four action bytes. Each lookup walks the table in order and returns a
 * copy of the first match, so order decides ties. A static_assert makes sure the byte lookup has
 * none.
 */
#include "keymap/BasicFunction.h"

#include <array>

namespace quenlar {

namespace {
// Group names use the same context string as kBasicFunctionContext, so BasicFunction::group()
// finds their translations.
constexpr const char *kMedia = QUENLAR_NOOP("BasicFunction", "Media");
constexpr const char *kShortcut = QUENLAR_NOOP("BasicFunction", "Shortcut");
constexpr const char *kWindows = QUENLAR_NOOP("BasicFunction", "Windows");

constexpr std::array<BasicFunction, 23> kCatalogue{{
    {"", QUENLAR_NOOP("BasicFunction", "Search"), {0, 0xE3, 0x09, 0}},           // GUI + F
    {"", QUENLAR_NOOP("BasicFunction", "Run"), {0, 0xE3, 0x15, 0}},              // GUI + R
    {kMedia, QUENLAR_NOOP("BasicFunction", "Media Player"), {3, 0, 0x83, 0x01}}, // consumer 0x0183
    {kMedia, QUENLAR_NOOP("BasicFunction", "Prev"), {3, 0, 0xB6, 0}},
    {kMedia, QUENLAR_NOOP("BasicFunction", "Next"), {3, 0, 0xB5, 0}},
    {kMedia, QUENLAR_NOOP("BasicFunction", "Play/Pause"), {3, 0, 0xCD, 0}},
    {kMedia, QUENLAR_NOOP("BasicFunction", "Stop"), {3, 0, 0xB7, 0}},
    {kMedia, QUENLAR_NOOP("BasicFunction", "Vol+"), {3, 0, 0xE9, 0}},
    {kMedia, QUENLAR_NOOP("BasicFunction", "Vol-"), {3, 0, 0xEA, 0}},
    {kMedia, QUENLAR_NOOP("BasicFunction", "Mute"), {3, 0, 0xE2, 0}},
    {kShortcut, QUENLAR_NOOP("BasicFunction", "New"), {0, 0xE0, 0x11, 0}},               // Control + N
    {kShortcut, QUENLAR_NOOP("BasicFunction", "Cut"), {0, 0xE0, 0x1B, 0}},               // Control + X
    {kShortcut, QUENLAR_NOOP("BasicFunction", "Copy"), {0, 0xE0, 0x06, 0}},              // Control + C
    {kShortcut, QUENLAR_NOOP("BasicFunction", "Paste"), {0, 0xE0, 0x19, 0}},             // Control + V
    {kShortcut, QUENLAR_NOOP("BasicFunction", "Save"), {0, 0xE0, 0x16, 0}},              // Control + S
    {kShortcut, QUENLAR_NOOP("BasicFunction", "Print"), {0, 0xE0, 0x13, 0}},             // Control + P
    {kShortcut, QUENLAR_NOOP("BasicFunction", "Select All"), {0, 0xE0, 0x04, 0}},        // Control + A
    {kWindows, QUENLAR_NOOP("BasicFunction", "Max"), {0, 0xE2, 0x2C, 0x1B}},             // Alt + Space + X
    {kWindows, QUENLAR_NOOP("BasicFunction", "Min"), {0, 0xE2, 0x2C, 0x11}},             // Alt + Space + N
    {kWindows, QUENLAR_NOOP("BasicFunction", "Computer"), {3, 0, 0x94, 0x01}},           // consumer 0x0194
    {kWindows, QUENLAR_NOOP("BasicFunction", "Task Management"), {0, 0xE0, 0xE2, 0x4C}}, // Ctrl + Alt + Del
    {kWindows, QUENLAR_NOOP("BasicFunction", "Homepage"), {3, 0, 0x23, 0x02}},           // consumer 0x0223
    {kWindows, QUENLAR_NOOP("BasicFunction", "Close"), {0, 0xE2, 0x3D, 0}},              // Alt + F4
}};

// Compares every pair once at compile time, 253 pairs for 23 entries. A duplicate fails the build
// at the static_assert below instead of making findBasicFunction(KeyAction) ambiguous.
constexpr bool actionsAreDistinct() {
    for (std::size_t i = 0; i < kCatalogue.size(); ++i)
        for (std::size_t j = i + 1; j < kCatalogue.size(); ++j)
            if (kCatalogue[i].action == kCatalogue[j].action)
                return false;
    return true;
}
static_assert(actionsAreDistinct(), "stored bytes must identify their catalogue entry");
} // namespace

std::span<const BasicFunction> basicFunctions() {
    return kCatalogue;
}

// Compared as string_view, so "copy" or a trailing space finds nothing. Every entry has a
// non-empty name, so an empty name matches none.
std::optional<BasicFunction> findBasicFunction(std::string_view englishName) {
    for (const auto &function : kCatalogue)
        if (function.englishName == englishName)
            return function;
    return std::nullopt;
}

std::optional<BasicFunction> findBasicFunction(std::string_view name,
                                               const std::function<std::string(const Text &)> &shown) {
    // shown is called once per entry until a match; if two entries translate to the same text, the
    // earlier one wins.
    for (const auto &function : kCatalogue)
        if (shown(function.name()) == name)
            return function;
    return std::nullopt;
}

// Bytes that match no entry, such as a macro action of kind 4, give nullopt.
std::optional<BasicFunction> findBasicFunction(KeyAction action) {
    for (const auto &function : kCatalogue)
        if (function.action == action)
            return function;
    return std::nullopt;
}

} // namespace quenlar
