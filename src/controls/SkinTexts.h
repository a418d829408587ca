#pragma once
// The skin's texts as the main window draws them.
//
// A thread's first texts make its font engines and render their glyphs, which costs a start a
// few milliseconds before the window's first paint. So the texts of the first paint are also
// kept rendered, in a file in the user's cache folder. The next start's first paint copies them
// from there and opens no font. Right after that paint the same texts are rendered from the
// fonts; the file is brought up to date where they differ (fonts installed or removed, another
// scale, other words) and the window is drawn again, from the fonts. So the window shows its
// texts from the fonts, as it always did, a moment after the first paint; and a text that changed
// since the last start shows as it was for that moment only.
//
// The file is a cache: a missing, damaged or foreign one is ignored (the first paint draws from
// the fonts) and replaced. It is written whole under another name and renamed, on a thread of
// its own.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSet>
#include <QString>

#include <future>

namespace quenlar::controls {

// What a rendered text depends on: its words, the skin's text style at a cell height, the colour,
// and the surface's device pixel ratio (in hundredths).
struct TextImageKey {
    QString text;
    int height = 0;
    QRgb colour = 0;
    int scale = 100;
    bool operator==(const TextImageKey &) const = default;
};
size_t qHash(const TextImageKey &key, size_t seed = 0);

// One text rendered: premultiplied pixels at the key's device pixel ratio, where their top-left
// corner lies from the text's top-left corner, and the width the text advances.
struct TextImage {
    QImage image;
    QPoint offset;
    int advance = 0;
    bool operator==(const TextImage &) const = default;
};

// Renders the text from the fonts, as drawSkinText draws it.
TextImage renderTextImage(const TextImageKey &key);

class SkinTexts {
public:
    SkinTexts() = default; // every text from the fonts
    ~SkinTexts();          // waits for the file being written
    SkinTexts(const SkinTexts &) = delete;
    SkinTexts &operator=(const SkinTexts &) = delete;

    // The first paint takes its texts from `file` where it has them, and keeps them there.
    void useStore(const QString &file);

    // One line of text in the skin's text style, top-left corner at (x, y), as drawSkinText.
    void draw(QPainter &target, const QString &text, int x, int y, const QColor &colour, int height);
    // The width `text` advances when drawn so.
    int advance(const QPainter &target, const QString &text, const QColor &colour, int height);

    // The first paint is over: from now on every text comes from the fonts. Renders the texts it
    // drew and keeps them for the next start when they differ from the file. True when one of
    // them was drawn from the file, so that the window is to be drawn again.
    bool finishFirstPaint();

    // Waits until the file is written (for tests and the program's end).
    void waitForStore();

private:
    TextImageKey keyFor(const QPainter &target, const QString &text, const QColor &colour, int height) const;
    const TextImage *firstPaintImage(const TextImageKey &key);

    QString file_;
    bool firstPaint_ = false; // and a file to keep them in
    bool drewStored_ = false;
    QHash<TextImageKey, TextImage> stored_;
    QSet<TextImageKey> used_; // by the first paint
    std::future<void> write_;
};

// The store's file: the texts read back exactly as written; empty for a missing, damaged or
// foreign file. Writing returns false when the file could not be written.
QHash<TextImageKey, TextImage> readTextImages(const QString &file);
bool writeTextImages(const QString &file, const QHash<TextImageKey, TextImage> &texts);

} // namespace quenlar::controls
