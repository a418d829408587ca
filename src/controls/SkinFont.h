#pragma once
// Fonts of the skinned windows. Heights are given as the font's cell height in pixels
// (ascent plus descent), the way the skin's coordinates were laid out.

#include <QFont>
#include <QString>

#include <future>
#include <thread>

namespace quenlar::controls {

// Families tried in order: the face asked for, then a CJK face for Chinese texts.
QFont skinFont(const QString &face, int cellHeight, int weight);

// The common text style of skinned windows: "Arial", light.
QFont skinTextFont(int cellHeight);

// Reads the system's font configuration on a thread of its own from the program's first moment,
// before any QApplication exists: parsing it is most of the cost of the system's font list, and
// Qt takes the configuration made here.
class FontConfigurationPreload {
public:
    FontConfigurationPreload();
    ~FontConfigurationPreload(); // waits for the thread
    FontConfigurationPreload(const FontConfigurationPreload &) = delete;
    FontConfigurationPreload &operator=(const FontConfigurationPreload &) = delete;

    // Returns once the configuration has been read (from any thread).
    void wait() const { read_.wait(); }

private:
    std::shared_future<void> read_;
};

// Finds and opens the skin's fonts on a thread of its own while the program starts, so that the
// window's first texts do not wait for the system's font list. The Chinese face is opened only
// for a Chinese interface. Lives no longer than the QApplication, `preload` no shorter.
class SkinFontWarmUp {
public:
    SkinFontWarmUp(bool chinese, FontConfigurationPreload &preload);
    ~SkinFontWarmUp(); // waits for the thread
    SkinFontWarmUp(const SkinFontWarmUp &) = delete;
    SkinFontWarmUp &operator=(const SkinFontWarmUp &) = delete;

private:
    std::thread thread_;
};

} // namespace quenlar::controls
