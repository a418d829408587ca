/*
 * Converts one macro between its edit buffer and the text of the manager's event lines. macroText
 * renders buildEventLines and appends a #vk= note to each key line whose name does not lead back
 * to that key alone. parseMacroText reads such text back into events, holding each delay line
 * until the next key line and resolving key names through uniqueKeyNamed. In both directions a
 * name counts only when a single key with a nonzero usage carries it.
 */
#include "MacroText.h"

#include "macro/MacroEventLines.h"

#include <charconv>
#include <sstream>

namespace quenlar::ctl {

namespace {

// The key whose name `name` is, when exactly one key has it.
std::optional<uint8_t> uniqueKeyNamed(std::string_view name, const KeyNameTable &names) {
    // Scans every code from 1 to 255 and skips keys with usage 0. A second match returns nullopt
    // at once, and no match leaves found empty; for example, if two keys are named "- ", the scan
    // stops at the second one.
    std::optional<uint8_t> found;
    for (int vk = 1; vk < 256; ++vk) {
        if (names.usage(static_cast<uint8_t>(vk)) == 0 || names.name(static_cast<uint8_t>(vk)) != name)
            continue;
        if (found)
            return std::nullopt;
        found = static_cast<uint8_t>(vk);
    }
    return found;
}

// Strips trailing spaces, tabs and CRs and leading spaces and tabs; only the view shrinks, and the
// text itself is untouched.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

} // namespace

std::string macroText(const MacroEditBuffer &buffer, const KeyNameTable &names) {
    std::string text;
    for (const EventLine &line : buildEventLines(buffer, names)) {
        text += line.text;
        if (!line.isDelay()) {
            // The byte after the event's offset in the host stream is read as the line's key code.
            const uint8_t vk = buffer.hostEvents[line.eventOffset + 1];
            // Unless the name resolves to this key alone, the note is added so that parseMacroText
            // reads the line back to the same code instead of failing on a shared or empty name.
            if (uniqueKeyNamed(names.name(vk), names) != vk)
                text += "  #vk=" + std::to_string(vk);
        }
        text += '\n';
    }
    return text;
}

std::optional<std::vector<MacroTextEvent>> parseMacroText(const std::string &text, const KeyNameTable &names,
                                                          std::string &error) {
    std::vector<MacroTextEvent> events;
    // A delay line's milliseconds wait here for the next key line; 0 means no delay is pending.
    int pendingDelay = 0;
    std::istringstream lines(text);
    std::string raw;
    for (int number = 1; std::getline(lines, raw); ++number) {
        // Puts the line number, counted from 1, in front of the reason and ends the whole parse
        // with nullopt.
        auto fail = [&](const std::string &why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        std::string_view line = raw;
        // A CR left over from CRLF text is dropped before the comment and key tests see the line.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::optional<int> vkNote;
        // Only a comment that starts with vk= is read, and it must be a whole decimal from 1 to
        // 255; any other text after # is dropped with the comment.
        if (const auto hash = line.find('#'); hash != std::string_view::npos) {
            const std::string_view comment = trimmed(line.substr(hash + 1));
            if (comment.starts_with("vk=")) {
                int vk = 0;
                const auto digits = comment.substr(3);
                const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), vk);
                if (ec != std::errc{} || end != digits.data() + digits.size() || vk < 1 || vk > 255)
                    return fail("bad key code \"" + std::string(comment) + "\"");
                vkNote = vk;
            }
            line = line.substr(0, hash);
        }
        // The key name's own trailing blank is part of the line, so only the ends are trimmed
        // for the delay test and the line's end for the key test.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        // Blank and comment-only lines are skipped, but a #vk note with no key before it is an
        // error.
        if (trimmed(line).empty()) {
            if (vkNote)
                return fail("a key code without a key line");
            continue;
        }
        // A line with a #vk note is never taken as a delay. For example, "120 ms" leaves 120
        // pending, while "1 ms", "x ms" or a second delay line before a key line fails.
        if (line.ends_with(" ms") && !vkNote) {
            const std::string_view digits = trimmed(line.substr(0, line.size() - 3));
            int ms = 0;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), ms);
            if (ec != std::errc{} || end != digits.data() + digits.size() || ms < 2 || ms > kMaxMacroDelayMs)
                return fail("a delay is 2 to 60000 ms");
            if (pendingDelay != 0)
                return fail("two delays in a row");
            pendingDelay = ms;
            continue;
        }
        MacroTextEvent event;
        std::string_view name;
        // For example, "-  up" is "- " plus " up", so name is "- " and release is true; a bare
        // "dn" or "up" gives an empty name.
        if (line == "dn" || line == "up" || line.ends_with(" dn") || line.ends_with(" up")) {
            // "<name> dn": the name (with its own trailing blank), one blank, then dn or up.
            event.release = line.ends_with("up");
            name = line.substr(0, line.size() >= 3 ? line.size() - 3 : 0);
        } else {
            return fail("expected \"<key> dn\", \"<key> up\" or \"<n> ms\"");
        }
        // A #vk note wins over the name. Otherwise the name is tried as written, then trimmed with
        // one blank after it, then trimmed alone, and the first unique match is used.
        if (vkNote) {
            event.vk = static_cast<uint8_t>(*vkNote);
        } else if (auto vk = uniqueKeyNamed(name, names)) {
            event.vk = *vk;
        } else if (auto vk = uniqueKeyNamed(std::string(trimmed(name)) + " ", names)) {
            event.vk = *vk; // typed by hand with the blank left out or doubled
        } else if (auto vk = uniqueKeyNamed(trimmed(name), names)) {
            event.vk = *vk;
        } else {
            return fail("no single key is named \"" + std::string(trimmed(name)) + "\" (add #vk=CODE)");
        }
        // A #vk note can name a code the keyboard has no usage for, and this check rejects it.
        if (names.usage(event.vk) == 0)
            return fail("the keyboard has no code for key " + std::to_string(event.vk));
        // The pending delay moves onto this event and is cleared, so each delay belongs to exactly
        // one key line.
        event.delayMs = pendingDelay;
        pendingDelay = 0;
        events.push_back(event);
    }
    // A delay at the end of the text has no following event to carry it.
    if (pendingDelay != 0) {
        error = "the last delay has no key line after it";
        return std::nullopt;
    }
    return events;
}

} // namespace quenlar::ctl
