/*
 * Builds the paths of the skin image folders below the program folder: png/, then a language
 * folder, then a subfolder for each window kind. Each path ends in a slash, so file names can be
 * appended to it. For example, Chinese with ProfileManager gives programFolder +
 * "png/chinese/Config/".
 */
#include "controls/SkinFolders.h"

#include <QCoreApplication>

namespace quenlar::controls {

QString languageFolderName(Language language) {
    // Every language other than Chinese uses the english folder.
    return language == Language::Chinese ? QStringLiteral("chinese") : QStringLiteral("english");
}

QString skinFolder(const QString &programFolder, Language language, SkinWindow window) {
    QString folder = programFolder + QStringLiteral("png/") + languageFolderName(language) + QLatin1Char('/');
    switch (window) {
    case SkinWindow::Main:
        break;
    case SkinWindow::ProfileManager:
        folder += QStringLiteral("Config/");
        break;
    case SkinWindow::KeyAssignment:
        folder += QStringLiteral("Custom/");
        break;
    case SkinWindow::MacroManager:
        folder += QStringLiteral("MacroManagement/");
        break;
    }
    return folder;
}

QString executableFolder() {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

} // namespace quenlar::controls
