#pragma once
// The main window's names and addresses, and the note that names the virtual keyboard. The
// window's words are written in English and translated through the catalogue (tr()).

#include <QCoreApplication>
#include <QString>

namespace quenlar {

// The home page: shown on the help panel's first line, and opened by a click on it.
inline constexpr const char *kHomePageText = "www.quenlar.example";
inline constexpr const char *kHomePageAddress = "https://www.quenlar.example/";
inline constexpr const char *kWindowTitle = "Pellidor UK";

// The window's caption (and the tray icon's tip) say when the keyboard shown is the virtual one,
// so that nobody takes it for the keyboard on the desk.
// Where the window's drawn caption carries the same note, after the skin's caption text.
inline constexpr int kVirtualNoteEnglishX = 226;
inline constexpr int kVirtualNoteChineseX = 144;
inline constexpr int kVirtualNoteY = 7;

inline QString keyboardSuffix(bool virtualKeyboard) {
    return virtualKeyboard
               ? QStringLiteral(" \u2014 ") + QCoreApplication::translate("quenlar::MainWindow", "virtual keyboard")
               : QString();
}

} // namespace quenlar
