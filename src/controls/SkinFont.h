#pragma once
// Fonts of the skinned windows. Heights are given as the font's cell height in pixels
// (ascent plus descent), the way the skin's coordinates were laid out.

#include <QFont>
#include <QString>

#include <thread>

namespace quenlar::controls {

// Families tried in order: the face asked for, then a CJK face for Chinese texts.
QFont skinFont(const QString &face, int cellHeight, int weight);

// The common text style of skinned windows: "Arial", light.
QFont skinTextFont(int cellHeight);

// Finds and opens the skin's fonts on a thread of its own while the program starts, so that the
// window's first texts do not wait for the system's font list. The Chinese face is opened only
// for a Chinese interface. Lives no longer than the QApplication.
class SkinFontWarmUp {
public:
    explicit SkinFontWarmUp(bool chinese);
    ~SkinFontWarmUp(); // waits for the thread
    SkinFontWarmUp(const SkinFontWarmUp &) = delete;
    SkinFontWarmUp &operator=(const SkinFontWarmUp &) = delete;

private:
    std::thread thread_;
};

} // namespace quenlar::controls
