/*
 * Returns a text in the given language from the translation catalogue, or its English wording when
 * the build has no catalogue.
 */
#include "CtlTexts.h"

#if QUENLAR_HAVE_CATALOGUE
#include "translation/Catalogue.h"
#endif

namespace quenlar::ctl {

std::string textIn(Language language, const Text &text) {
#if QUENLAR_HAVE_CATALOGUE
    return Catalogue::of(language).text(text);
#else
    (void)language;
    return text.english();
#endif
}

} // namespace quenlar::ctl
