/*
 * Finds and installs translation catalogues in two ways. installCatalogue() replaces the
 * application-wide translators used by QCoreApplication::translate, which translated() and
 * translatedUtf8() go through. Catalogue::of() keeps a separate translator per language that is
 * never installed, so Catalogue::text() can give a text in a chosen language whatever the
 * installed one is. Both paths hand Text::filled a function from context and source words to a
 * string.
 */
#include "translation/Catalogue.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include <map>
#include <mutex>

namespace quenlar {

namespace {
// Gives null for a language without a catalogue resource or when loading fails.
std::unique_ptr<QTranslator> loadCatalogue(Language language) {
    const QString resource = catalogueResource(language);
    if (resource.isEmpty())
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(resource))
        return nullptr;
    return translator;
}

// Qt's own texts (the buttons of message boxes, the file choosers, the context menus of text
// fields) come from the translations of the system's Qt (Debian: qt6-translations-l10n). Where
// they are missing those texts stay English; the program's own do not.
std::unique_ptr<QTranslator> loadQtTexts(Language language) {
    const QString locale = catalogueLocale(language);
    if (locale.isEmpty())
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    // QTranslator builds names such as qtbase_zh_CN.qm and falls back to shorter locale forms such
    // as qtbase_zh.qm.
    if (!translator->load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}
} // namespace

QString catalogueLocale(Language language) {
    switch (language) {
    // English needs no catalogue: the source texts are already English.
    case Language::English:
        return {};
    case Language::Chinese:
        return QStringLiteral("zh_CN");
    }
    return {};
}

QString catalogueResource(Language language) {
    const QString locale = catalogueLocale(language);
    // For example, Chinese gives ":/i18n/quenlar_zh_CN.qm".
    return locale.isEmpty() ? QString() : QStringLiteral(":/i18n/quenlar_%1.qm").arg(locale);
}

bool installCatalogue(Language language) {
    // The catalogues installed last; a new language takes their place.
    static std::unique_ptr<QTranslator> installed;
    // QCoreApplication keeps only a pointer to an installed translator, so these statics own the
    // objects for as long as they stay installed.
    static std::unique_ptr<QTranslator> installedQtTexts;
    for (std::unique_ptr<QTranslator> *old : {&installed, &installedQtTexts})
        if (*old) {
            // Removed before reset so the application never holds a pointer to a deleted
            // translator.
            QCoreApplication::removeTranslator(old->get());
            old->reset();
        }
    // For English both have been removed, which leaves the source texts.
    if (catalogueResource(language).isEmpty())
        return true;
    // Qt's texts are optional: failing to load them does not affect the result.
    if (auto qtTexts = loadQtTexts(language); qtTexts && QCoreApplication::installTranslator(qtTexts.get()))
        installedQtTexts = std::move(qtTexts);
    auto translator = loadCatalogue(language);
    // On failure the previous catalogues are already gone, so the program's texts fall back to
    // their English source.
    if (!translator || !QCoreApplication::installTranslator(translator.get()))
        return false;
    installed = std::move(translator);
    return true;
}

QString translated(const Text &text) {
    return QString::fromStdString(translatedUtf8(text));
}

std::string translatedUtf8(const Text &text) {
    return text.filled([](const char *context, const char *words) {
        // QCoreApplication::translate returns the source words when no installed translator has
        // the text.
        return QCoreApplication::translate(context, words).toStdString();
    });
}

Catalogue::Catalogue(Language language) : translator_(loadCatalogue(language)) {}

const Catalogue &Catalogue::of(Language language) {
    static std::mutex guard;
    // Entries are created once per language and never erased, so a returned reference stays valid
    // for the rest of the program.
    static std::map<Language, std::unique_ptr<Catalogue>> loaded;
    const std::lock_guard lock(guard);
    std::unique_ptr<Catalogue> &catalogue = loaded[language];
    if (!catalogue)
        catalogue = std::make_unique<Catalogue>(language);
    return *catalogue;
}

Catalogue::~Catalogue() = default;

std::string Catalogue::text(const Text &text) const {
    return text.filled([this](const char *context, const char *words) {
        const QString translation = translator_ ? translator_->translate(context, words) : QString();
        // An empty translation means none was found; the source words are used instead.
        return translation.isEmpty() ? std::string(words) : translation.toStdString();
    });
}

} // namespace quenlar
