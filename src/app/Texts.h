#pragma once
// Every text of the main window exists in English and in Chinese; pick() chooses by the
// interface language.

#include "model/Language.h"

#include <QString>

namespace quenlar {

inline QString pick(Language language, const char *english, const char *chinese) {
    return QString::fromUtf8(language == Language::Chinese ? chinese : english);
}

// The home page: shown on the help panel's first line, and opened by a click on it.
inline constexpr const char *kHomePageText = "www.quenlar.example";
inline constexpr const char *kHomePageAddress = "https://www.quenlar.example/";
inline constexpr const char *kWindowTitle = "Pellidor UK";
inline constexpr const char *kTrayTip = "Quenlar Keyboard";

// The window's caption (and the tray icon's tip) say when the keyboard shown is the virtual one,
// so that nobody takes it for the keyboard on the desk.
// Where the window's drawn caption carries the same note, after the skin's caption text.
inline constexpr int kVirtualNoteEnglishX = 226;
inline constexpr int kVirtualNoteChineseX = 144;
inline constexpr int kVirtualNoteY = 7;

inline QString keyboardSuffix(Language language, bool virtualKeyboard) {
    return virtualKeyboard ? QStringLiteral(" \u2014 ") + pick(language, "virtual keyboard", "虚拟键盘") : QString();
}

} // namespace quenlar
