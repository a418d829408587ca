#pragma once
// A text the user reads, as the core gives it: the English words with %1 %2 ... placeholders,
// the context they are filed under in the translation catalogue, and the values of the
// placeholders. The core never chooses a language: english() fills in the English words, and the
// window and quenlar-ctl look the same words up in the catalogue (translations/*.ts) and fill in
// the translation instead.
//
// Texts are marked where they are written, with QUENLAR_TEXT(context, words) for a Text and
// QUENLAR_NOOP(context, words) for the bare words (tables of names). Both leave the words as they
// are; lupdate reads them as it reads QT_TRANSLATE_NOOP, so every marked text lands in the
// catalogue under its context.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#define QUENLAR_NOOP(context, words) words
#define QUENLAR_TEXT(context, words) ::quenlar::Text(context, words)

namespace quenlar {

class Text {
public:
    Text() = default;
    Text(const char *context, const char *words) : context_(context), words_(words) {}

    // The same text with the next placeholder (%1, then %2, ...) given a value: words that are
    // not translated (a number, a name), or a text of its own, translated with this one.
    Text arg(std::string value) const &;
    Text arg(std::string value) &&;
    Text arg(Text value) const &;
    Text arg(Text value) &&;

    // The same text without the line breaks it ends with once filled in (a message that goes
    // inside another one's sentence).
    Text withoutTrailingLineBreaks() const;

    const char *context() const { return context_; }
    const char *words() const { return words_; }
    bool empty() const { return words_[0] == '\0'; }

    // The English text with its placeholders filled in.
    std::string english() const;
    // The text in another language: `lookup` gives the words of a text (this one and those given
    // as values) in that language, with their placeholders, which are then filled in.
    using Lookup = std::function<std::string(const char *context, const char *words)>;
    std::string filled(const Lookup &lookup) const;

    friend bool operator==(const Text &a, const Text &b);

private:
    struct Argument {
        std::string value;
        std::shared_ptr<const Text> text; // set for a text of its own
    };

    const char *context_ = "";
    const char *words_ = "";
    std::vector<Argument> arguments_;
    bool trimEnd_ = false;
};

// Words shown as they are in every language: a name, a path, a reason the system gave, or a
// text the window has translated already.
Text untranslated(std::string words);

// Two texts shown one after the other, as one message (each ends its own sentence or line).
Text joined(Text first, Text second);

// The English text, for traces and test output.
std::ostream &operator<<(std::ostream &out, const Text &text);

// Fills %1 ... %9 of pattern with arguments in one pass: a value that itself holds "%2" stays as
// it is, a placeholder without a value and a "%" before anything but a digit 1 to 9 stay too.
std::string fillPlaceholders(std::string_view pattern, const std::vector<std::string> &arguments);

} // namespace quenlar
