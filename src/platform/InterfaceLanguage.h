#pragma once
// The interface language, read once at start from the setting "Language" of the organisation
// "Mervic" (QSettings: the organisation's settings file, where the user or an installer sets
// it). Exactly "chinese" gives Chinese; anything else, or no setting at all, gives English.

#include "model/Language.h"

#include <QString>

namespace quenlar {

Language languageFromSetting(const QString &value);
Language readInterfaceLanguage();

} // namespace quenlar
