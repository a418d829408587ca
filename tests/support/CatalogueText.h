#pragma once
// The core's texts in Chinese, for the core's tests: the words come from the translation
// catalogue, which needs Qt. A build without Qt (QUENLAR_GUI=OFF) has no catalogue; there
// chinese() is nullopt and the Chinese half of a check is left out.

#include "model/Language.h"
#include "model/Text.h"

#include <optional>
#include <string>

#if QUENLAR_HAVE_CATALOGUE
#include "translation/Catalogue.h"
#endif

namespace quenlar::testing {

inline std::optional<std::string> chinese(const Text &text) {
#if QUENLAR_HAVE_CATALOGUE
    return Catalogue::of(Language::Chinese).text(text);
#else
    (void)text;
    return std::nullopt;
#endif
}

// Whether this build has the catalogue, so that the Chinese half of a check runs.
#if QUENLAR_HAVE_CATALOGUE
inline constexpr bool kHaveCatalogue = true;
#else
inline constexpr bool kHaveCatalogue = false;
#endif

// A text as a user of `language` reads it (English without a catalogue): what a scripted user
// records (ScriptedPrompts::show).
inline std::string textIn(Language language, const Text &text) {
    if (language == Language::Chinese)
        if (auto words = chinese(text))
            return *words;
    return text.english();
}

} // namespace quenlar::testing
