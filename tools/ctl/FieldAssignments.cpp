/*
 * Turns FIELD=VALUE arguments into checked assignments and writes them into a KeyboardState.
 * parseFieldAssignments checks every argument against the settable-field table before returning
 * any, so one bad argument rejects the whole list. applyFieldAssignments then stores each value
 * through the field's member pointer. The light-effect field also takes an effect's English name
 * in place of its number.
 */
#include "FieldAssignments.h"

#include "model/LightingEffects.h"
#include "model/SettableFields.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace quenlar::ctl {

namespace {

// Comma-separated names of every settable field in table order, used only in the unknown-field
// message, e.g. "a, b, c".
std::string fieldNames() {
    std::string names;
    for (const auto &f : settableFields())
        names += std::string(names.empty() ? "" : ", ") + std::string(f.name);
    return names;
}

// std::ranges::equal also compares lengths, so "wave" matches "Wave" but "Wav" does not.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// An effect by its code or its English name ("Wave", "DIY3").
std::optional<int> effectValue(const std::string &text) {
    // The first effect whose English name matches, ignoring case, gives its code.
    for (const auto &effect : lightingEffects())
        if (equalsIgnoringCase(effect.englishName, text))
            return effect.code;
    return std::nullopt;
}

} // namespace

std::optional<std::vector<FieldAssignment>> parseFieldAssignments(const std::vector<std::string> &args,
                                                                  std::string &error) {
    std::vector<FieldAssignment> assignments;
    for (const auto &arg : args) {
        const auto equals = arg.find('=');
        if (equals == std::string::npos) {
            error = "expected FIELD=VALUE, got \"" + arg + "\"";
            return std::nullopt;
        }
        const std::string name = arg.substr(0, equals), text = arg.substr(equals + 1);
        const SettableField *field = findSettableField(name);
        if (!field) {
            error = "unknown field \"" + name + "\" (fields: " + fieldNames() + ")";
            return std::nullopt;
        }
        int value = -1;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The text counts as a number only when from_chars consumes all of it, so "40x" and "" are
        // not numbers.
        const bool number = ec == std::errc{} && end == text.data() + text.size() && !text.empty();
        if (!number && field->member == &KeyboardState::lightEffect) {
            if (auto code = effectValue(text)) {
                value = *code;
            }
        } else if (!number) {
            // Resets the value for a non-number, so a partly parsed prefix such as 40 from "40x"
            // is not kept for fields other than the light effect.
            value = -1;
        }
        if (!field->accepts(value)) {
            error = "bad value \"" + text + "\" for " + name + " (" + field->rangeText().english();
            if (field->effectCode)
                error += ", or its name such as Wave";
            error += ")";
            return std::nullopt;
        }
        // The narrowing to uint8_t follows the accepts() check on the value.
        assignments.push_back({name, static_cast<uint8_t>(value)});
    }
    return assignments;
}

// Looks each field up again by name, so the list must come from parseFieldAssignments; when a
// field appears twice, the later assignment wins.
void applyFieldAssignments(const std::vector<FieldAssignment> &assignments, KeyboardState &state) {
    for (const auto &a : assignments)
        state.*(findSettableField(a.field)->member) = a.value;
}

} // namespace quenlar::ctl
