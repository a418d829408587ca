#include "translation/Catalogue.h"

#include <QCoreApplication>

#include <map>
#include <mutex>

namespace quenlar {

namespace {
std::unique_ptr<QTranslator> loadCatalogue(Language language) {
    const QString resource = catalogueResource(language);
    if (resource.isEmpty())
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(resource))
        return nullptr;
    return translator;
}
} // namespace

QString catalogueResource(Language language) {
    switch (language) {
    case Language::English:
        return {};
    case Language::Chinese:
        return QStringLiteral(":/i18n/quenlar_zh_CN.qm");
    }
    return {};
}

bool installCatalogue(Language language) {
    // The catalogue installed last; a new language takes its place.
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (catalogueResource(language).isEmpty())
        return true;
    auto translator = loadCatalogue(language);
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
        return QCoreApplication::translate(context, words).toStdString();
    });
}

Catalogue::Catalogue(Language language) : translator_(loadCatalogue(language)) {}

const Catalogue &Catalogue::of(Language language) {
    static std::mutex guard;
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
        return translation.isEmpty() ? std::string(words) : translation.toStdString();
    });
}

} // namespace quenlar
