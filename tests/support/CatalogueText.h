#pragma once
// The core's texts in Chinese, for the core's tests: the words come from the translation
// catalogue, which needs Qt. A build without Qt (QUENLAR_GUI=OFF) has no catalogue; there
// chinese() is nullopt and the Chinese half of a check is left out.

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

} // namespace quenlar::testing
