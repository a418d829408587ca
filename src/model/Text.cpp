/*
 * Builds and fills user-facing texts. arg appends either plain words or a nested Text. filled
 * walks that tree: it fills each nested Text first with the same lookup, then looks up this text's
 * own words and fills them with fillPlaceholders. english is filled with a lookup that returns the
 * words unchanged.
 */
#include "model/Text.h"

#include <cstring>
#include <ostream>

namespace quenlar {

// The const & overloads copy the text. The && overloads move out of a temporary, so a chain like
// QUENLAR_TEXT(...).arg(a).arg(b) never copies the argument list.
Text Text::arg(std::string value) const & {
    Text copy = *this;
    copy.arguments_.push_back({std::move(value), nullptr});
    return copy;
}

Text Text::arg(std::string value) && {
    arguments_.push_back({std::move(value), nullptr});
    return std::move(*this);
}

Text Text::arg(Text value) const & {
    Text copy = *this;
    copy.arguments_.push_back({{}, std::make_shared<const Text>(std::move(value))});
    return copy;
}

Text Text::arg(Text value) && {
    arguments_.push_back({{}, std::make_shared<const Text>(std::move(value))});
    return std::move(*this);
}

Text Text::withoutTrailingLineBreaks() const {
    Text copy = *this;
    copy.trimEnd_ = true;
    return copy;
}

std::string Text::english() const {
    return filled([](const char *, const char *words) { return std::string(words); });
}

std::string Text::filled(const Lookup &lookup) const {
    // An empty text stays empty even when values were given to it.
    if (empty())
        return {};
    std::vector<std::string> values;
    values.reserve(arguments_.size());
    for (const Argument &argument : arguments_)
        values.push_back(argument.text ? argument.text->filled(lookup) : argument.value);
    std::string text = fillPlaceholders(lookup(context_, words_), values);
    // Trimming comes after filling, so line breaks at the end of the last value are cut too.
    while (trimEnd_ && !text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

bool operator==(const Text &a, const Text &b) {
    // Equal means the same context, the same words and the same English result, so the same words
    // with different values are not equal.
    return std::strcmp(a.context_, b.context_) == 0 && std::strcmp(a.words_, b.words_) == 0 &&
           a.english() == b.english();
}

Text untranslated(std::string words) {
    return QUENLAR_TEXT("Text", "%1").arg(std::move(words));
}

Text joined(Text first, Text second) {
    if (first.empty())
        return second;
    if (second.empty())
        return first;
    return QUENLAR_TEXT("Text", "%1%2").arg(std::move(first)).arg(std::move(second));
}

std::ostream &operator<<(std::ostream &out, const Text &text) {
    return out << text.english();
}

std::string fillPlaceholders(std::string_view pattern, const std::vector<std::string> &arguments) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (index < arguments.size()) {
                out += arguments[index];
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

} // namespace quenlar
