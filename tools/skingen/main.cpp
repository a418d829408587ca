// skingen: draws every skin image of the program into <output>/english/ and <output>/chinese/
// (with the dialogs' sub-folders), and the program's own bitmaps into <output>/program/ for
// looking at. Usage: skingen <output folder>   (normally <build>/bin/png)
#include "SkinSet.h"

#include "controls/ProgramBitmaps.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

namespace {

// Converts the image to RGB32, which drops any alpha, and writes it as PNG; on failure it prints
// the path with the writer's error and returns false.
bool writeImage(const QString &path, const QImage &image) {
    // Skin images are opaque: the program copies them without blending.
    QImageWriter writer(path, "png");
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
        std::fprintf(stderr, "skingen: cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

// Creates the folder with any missing parents, then writes each bitmap as PNG without converting
// it, so alpha is kept; it returns false without a message if the folder cannot be made or any
// write fails.
bool writeProgramBitmaps(const QString &folder) {
    using quenlar::controls::ProgramBitmaps;
    if (!QDir().mkpath(folder))
        return false;
    // Every bitmap is drawn while this table is built, before the first file is written.
    const struct {
        const char *name;
        QImage image;
    } bitmaps[] = {
        {"track-filled.png", ProgramBitmaps::filledTrack()},
        {"track-empty.png", ProgramBitmaps::emptyTrack()},
        {"thumb.png", ProgramBitmaps::thumbBitmap()},
        {"list-press.png", ProgramBitmaps::listIconPress()},
        {"list-release.png", ProgramBitmaps::listIconRelease()},
        {"list-delay.png", ProgramBitmaps::listIconDelay()},
        {"list-background.png", ProgramBitmaps::listBackground()},
        {"tree-collapsed.png", ProgramBitmaps::treeCollapsed()},
        {"tree-expanded.png", ProgramBitmaps::treeExpanded()},
        {"icon-16.png", ProgramBitmaps::programIcon(16)},
        {"icon-64.png", ProgramBitmaps::programIcon(64)},
        {"icon-256.png", ProgramBitmaps::programIcon(256)},
    };
    bool ok = true;
    for (const auto &bitmap : bitmaps) {
        QImageWriter writer(folder + QString::fromLatin1(bitmap.name), "png");
        // The write comes before ok in the expression, so one failed file does not skip the later
        // ones.
        ok = writer.write(bitmap.image) && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skingen <output folder>\n");
        return 2;
    }
    // Qt's font and painting code needs a QGuiApplication, so it exists before any skin is drawn.
    QGuiApplication app(argc, argv);
    // The trailing slash lets folder and file names be joined by plain concatenation; a relative
    // argument is resolved against the current directory.
    const QString output = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    bool ok = true;
    for (const auto language : {quenlar::Language::English, quenlar::Language::Chinese}) {
        // Each language gets its own set, so images added for one language never reach the other's
        // folder.
        quenlar::skingen::SkinSet set;
        quenlar::skingen::addMainWindowSkin(set, language);
        quenlar::skingen::addKeyboardSkin(set, language);
        quenlar::skingen::addKeyAssignmentSkin(set, language);
        quenlar::skingen::addMacroManagerSkin(set, language);
        quenlar::skingen::addProfileManagerSkin(set, language);
        const QString root =
            output + (language == quenlar::Language::Chinese ? QStringLiteral("chinese/") : QStringLiteral("english/"));
        for (const auto &image : set) {
            const QString folder = image.folder.isEmpty() ? root : root + image.folder + QLatin1Char('/');
            // A folder that cannot be created ends the run at once with 1, while a failed image
            // write only marks the run as failed.
            if (!QDir().mkpath(folder)) {
                std::fprintf(stderr, "skingen: cannot create %s\n", qPrintable(folder));
                return 1;
            }
            ok = writeImage(folder + image.name, image.image) && ok;
        }
    }
    // The program bitmaps are written once, after both languages.
    ok = writeProgramBitmaps(output + QStringLiteral("program/")) && ok;
    return ok ? 0 : 1;
}
