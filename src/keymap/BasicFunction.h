#pragma once
// The catalogue of basic functions a key can be given: shortcuts, media and window controls
// that the keyboard itself sends. Kind 0 entries list HID keyboard usages pressed together
// (0xE0 left Control, 0xE2 left Alt, 0xE3 left GUI); kind 3 entries carry a 16-bit consumer
// usage in p2 (low byte) and p3 (high byte). The same four bytes go into the key's KeyAction
// and into its HostKeyRecord::keyData, and no two entries share them, so stored bytes name
// their entry. The order is the order of the function tree in the key assignment dialog.

#include "model/KeyboardState.h"
#include "model/Text.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quenlar {

// The catalogue context of the functions' names and groups.
inline constexpr const char *kBasicFunctionContext = "BasicFunction";

struct BasicFunction {
    const char *englishGroup; // empty for the two top-level entries
    const char *englishName;
    KeyAction action;

    // The names as the interface shows them, translated under kBasicFunctionContext.
    Text group() const { return Text(kBasicFunctionContext, englishGroup); }
    Text name() const { return Text(kBasicFunctionContext, englishName); }
};

std::span<const BasicFunction> basicFunctions();

// By the English name (the name an AssignmentRequest carries): exact, case-sensitive.
std::optional<BasicFunction> findBasicFunction(std::string_view englishName);
// By the name as a language shows it, `shown` giving that language's text of a name: exact,
// case-sensitive.
std::optional<BasicFunction> findBasicFunction(std::string_view name,
                                               const std::function<std::string(const Text &)> &shown);
// By the four stored bytes.
std::optional<BasicFunction> findBasicFunction(KeyAction action);

} // namespace quenlar
