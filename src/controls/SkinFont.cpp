#include "controls/SkinFont.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

namespace quenlar::controls {

namespace {
// Arial (and the metric-compatible Liberation Sans): ascent 1854 + descent 434 units per 2048-unit em.
constexpr double kCellPerEm = (1854.0 + 434.0) / 2048.0;
} // namespace

QFont skinFont(const QString &face, int cellHeight, int weight) {
    QFont font;
    font.setFamilies({face, QStringLiteral("Liberation Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(cellHeight / kCellPerEm))));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont skinTextFont(int cellHeight) {
    return skinFont(QStringLiteral("Arial"), cellHeight, 300);
}

FontConfigurationPreload::FontConfigurationPreload() : read_(std::async(std::launch::async, [] { FcInit(); })) {}

FontConfigurationPreload::~FontConfigurationPreload() {
    read_.wait();
}

SkinFontWarmUp::SkinFontWarmUp(bool chinese, FontConfigurationPreload &preload)
    : thread_([chinese, &preload] {
          preload.wait(); // not read twice
          // Text drawn into an image of its own: the font list and the faces are shared by all
          // threads afterwards.
          QImage scratch(64, 32, QImage::Format_RGB32);
          QPainter painter(&scratch);
          painter.setFont(skinTextFont(16));
          painter.drawText(0, 20, QStringLiteral("Apply"));
          if (chinese)
              painter.drawText(0, 20, QStringLiteral("应用"));
      }) {}

SkinFontWarmUp::~SkinFontWarmUp() {
    thread_.join();
}

} // namespace quenlar::controls
