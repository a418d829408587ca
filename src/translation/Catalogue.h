#pragma once
// The program's texts in the interface language, from the translation catalogue: one .ts file
// per language under translations/, compiled into the program (resource :/i18n/). English is the
// language the texts are written in, so English needs no catalogue; any other language is a
// QTranslator installed for the whole program, which tr() and QCoreApplication::translate() use.

#include "model/Language.h"
#include "model/Text.h"

#include <QString>
#include <QTranslator>

#include <memory>
#include <string>

namespace quenlar {

// The compiled catalogue of a language inside the program (empty for English).
QString catalogueResource(Language language);
// The language's locale name, as the catalogue files and Qt's translations are named ("zh_CN";
// empty for English).
QString catalogueLocale(Language language);

// Installs the catalogue of `language` for the whole program (a QCoreApplication must exist),
// with Qt's own translations for it where the system has them, in place of those installed
// before; English installs none. False when the program's catalogue cannot be loaded (the texts
// stay English).
bool installCatalogue(Language language);

// A text of the core in the installed language: its words looked up under its context, then its
// placeholders filled in.
QString translated(const Text &text);
std::string translatedUtf8(const Text &text);

// One language's catalogue, loaded without installing it: for matching what the user typed
// against the texts of a language other than the interface's.
class Catalogue {
public:
    explicit Catalogue(Language language);
    // The catalogue of a language, loaded the first time it is asked for and kept for the life of
    // the program (English: the words as written).
    static const Catalogue &of(Language language);
    Catalogue(const Catalogue &) = delete;
    Catalogue &operator=(const Catalogue &) = delete;
    ~Catalogue();

    std::string text(const Text &text) const;

private:
    std::unique_ptr<QTranslator> translator_;
};

} // namespace quenlar
