// The main window's skin: background, caption buttons, logo, left-panel sections, lower bar.
#include "SkinCanvas.h"
#include "SkinSet.h"

#include "controls/ProgramBitmaps.h"
#include "controls/SkinPalette.h"

#include <QLinearGradient>
#include <QRadialGradient>

namespace quenlar::skingen {

namespace pal = quenlar::controls::palette;

namespace {

// Size of main.png in pixels. The fixed coordinates below, such as the lower bar from y 596 and
// the frame corners, are laid out inside it.
constexpr int kMainWidth = 1000;
constexpr int kMainHeight = 644;
// The section, logo and body images all take this width. This keeps the images that overlay the
// panel column the same width as the column painted in the background (19 + 243 - 1 = 261).
constexpr int kPanelWidth = 243; // x 19 to 261

} // namespace

// Paints in layers, so later steps overdraw earlier ones. The returned image is also the source
// for the logo, profile, lower-button and help-window crops, and for the caption buttons' bar
// colour. Anything painted here therefore shows through those images at the same window positions.
QImage mainWindowBackground(Language language) {
    QImage image = canvas(kMainWidth, kMainHeight, pal::kWindow);
    QPainter p(&image);
    // Title band with a red rule.
    QLinearGradient band(0, 0, 0, 28);
    // The band fills rows 0 to 27, darkening downward. The red rule below overdraws its last row.
    band.setColorAt(0.0, QColor(0x2A, 0x2A, 0x30));
    band.setColorAt(1.0, QColor(0x1C, 0x1C, 0x20));
    p.fillRect(QRect(0, 0, kMainWidth, 28), band);
    QLinearGradient rule(0, 0, kMainWidth, 0);
    // The rule fades horizontally from bright red at the left to near black at the right edge. It
    // is 2 pixels tall at rows 27 and 28.
    rule.setColorAt(0.0, QColor(pal::kRedBright));
    rule.setColorAt(0.35, QColor(pal::kRed));
    rule.setColorAt(1.0, QColor(0x30, 0x06, 0x08));
    p.fillRect(QRect(0, 27, kMainWidth, 2), rule);
    // skinText makes the title follow the skin's language. It is weight 600 at 11 pixels, in a
    // 400-pixel box starting at the panel's x 19.
    drawText(p, skinText(language, QT_TRANSLATE_NOOP("SkinImages", "QUENLAR  ·  Keyboard Configuration")),
             QRectF(19, 6, 400, 16), 11, QColor(0xB8, 0xB8, 0xC0), Qt::AlignLeft | Qt::AlignVCenter, 600);

    // Left panel column under every section.
    p.setPen(QColor(pal::kPanelLine));
    // With a 1-pixel aliased pen, drawRect outlines x 17 to 263 and y 106 to 594. That leaves one
    // panel-coloured pixel on each side of the 243-wide column at x 19 to 261.
    p.setBrush(QColor(pal::kPanel));
    p.drawRect(17, 106, kPanelWidth + 3, 488);
    // Logo plate.
    p.fillRect(QRect(19, 32, kPanelWidth, 71), QColor(pal::kWindow));

    // The keyboard stands on a faint red glow.
    QRadialGradient glow(620, 470, 360);
    glow.setColorAt(0.0, QColor(150, 14, 20, 90));
    glow.setColorAt(0.55, QColor(90, 8, 12, 35));
    glow.setColorAt(1.0, QColor(0, 0, 0, 0));
    // save/restore confine the vertical scale, pen and brush to the glow. The heading and legend
    // that follow are drawn unscaled.
    p.save();
    p.scale(1.0, 0.22);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    // The centre's y is divided by 0.22 so that, after the 0.22 scale, it lands at device y 470.
    // The 360-radius circle becomes an ellipse 720 wide and about 158 tall.
    p.drawEllipse(QPointF(620, 470 / 0.22), 360, 360);
    p.restore();
    // Heading over the keyboard picture.
    drawText(p, skinText(language, QT_TRANSLATE_NOOP("SkinImages", "KEY ASSIGNMENT")), QRectF(290, 44, 300, 20), 15,
             QColor(0xE8, 0xE8, 0xEC), Qt::AlignLeft | Qt::AlignVCenter, 700);
    // The subtitle takes a 600-pixel box at the same left edge (x 290) as the heading, in a dimmer
    // grey at 12 pixels.
    drawText(
        p,
        skinText(language,
                 QT_TRANSLATE_NOOP("SkinImages", "Click a key to give it a new function. Lit keys have been changed.")),
        QRectF(290, 66, 600, 16), 12, QColor(0x90, 0x90, 0x98), Qt::AlignLeft | Qt::AlignVCenter);
    // A 46-pixel red accent is followed, after a 2-pixel gap, by a 1-pixel grey line from x 338 to
    // 947.
    p.fillRect(QRect(290, 88, 46, 2), QColor(pal::kRed));
    p.fillRect(QRect(338, 88, 610, 1), QColor(pal::kPanelLine));

    // Legend under the keyboard picture: what an unlit and a lit key mean.
    auto swatch = [&p](int x, bool lit) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(lit ? QColor(pal::kRedBright) : QColor(0x08, 0x08, 0x0A), 1.0));
        p.setBrush(lit ? QColor(0x80, 0x10, 0x16) : QColor(0x22, 0x22, 0x27));
        p.drawRoundedRect(QRectF(x + 0.5, 486.5, 21, 19), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(lit ? QColor(0x5C, 0x1A, 0x1E) : QColor(0x3A, 0x3A, 0x41));
        p.drawRoundedRect(QRectF(x + 3, 488, 15, 12), 2, 2);
        p.restore();
    };
    // Each swatch has its label starting 30 pixels to its right: 300 to 330, and 480 to 510.
    swatch(300, false);
    drawText(p, skinText(language, QT_TRANSLATE_NOOP("SkinImages", "Default function")), QRectF(330, 487, 160, 18), 12,
             QColor(0xA8, 0xA8, 0xB0), Qt::AlignLeft | Qt::AlignVCenter);
    swatch(480, true);
    drawText(p,
             skinText(language, QT_TRANSLATE_NOOP("SkinImages", "Changed function (sent to the keyboard with Save)")),
             QRectF(510, 487, 420, 18), 12, QColor(0xA8, 0xA8, 0xB0), Qt::AlignLeft | Qt::AlignVCenter);

    // Lower bar.
    QLinearGradient lower(0, 596, 0, kMainHeight);
    lower.setColorAt(0.0, QColor(0x24, 0x24, 0x28));
    lower.setColorAt(1.0, QColor(0x14, 0x14, 0x16));
    p.fillRect(QRect(0, 596, kMainWidth, kMainHeight - 596), lower);
    // A dark line with a faint translucent white line under it gives the bar a bevelled top edge.
    p.fillRect(QRect(0, 596, kMainWidth, 1), QColor(pal::kPanelLine));
    p.fillRect(QRect(0, 597, kMainWidth, 1), QColor(255, 255, 255, 18));
    // Window frame with red corners.
    p.setPen(QColor(0x3C, 0x3C, 0x44));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, kMainWidth - 1, kMainHeight - 1);
    // A 2-pixel red pen draws a 60-pixel stroke along the top-left and an L of about 39-pixel legs
    // in the bottom-right corner.
    p.setPen(QPen(QColor(pal::kRed), 2));
    p.drawLine(1, 1, 60, 1);
    p.drawPolyline(QPolygon({QPoint(kMainWidth - 41, kMainHeight - 2), QPoint(kMainWidth - 2, kMainHeight - 2),
                             QPoint(kMainWidth - 2, kMainHeight - 41)}));
    return image;
}

namespace {

QImage crop(const QImage &from, int x, int y, int w, int h) {
    return from.copy(x, y, w, h);
}

// Crops 243 by 64 pixels from the background's logo plate at (19, 35). The badge, word mark and
// subtitle are then painted over that window-coloured patch in the crop's own coordinates.
QImage logo(const QImage &main, Language language) {
    QImage image = crop(main, 19, 35, kPanelWidth, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A slanted red badge and the word mark.
    QLinearGradient badge(0, 6, 0, 44);
    badge.setColorAt(0.0, QColor(pal::kRedBright));
    badge.setColorAt(1.0, QColor(pal::kRedDark));
    p.setPen(Qt::NoPen);
    p.setBrush(badge);
    // Two parallelograms slanting right: a red gradient badge and a narrower near-white stripe 3
    // pixels after it.
    p.drawPolygon(QPolygonF({QPointF(6, 44), QPointF(20, 6), QPointF(38, 6), QPointF(24, 44)}));
    p.setBrush(QColor(0xF0, 0xF0, 0xF4));
    p.drawPolygon(QPolygonF({QPointF(27, 44), QPointF(41, 6), QPointF(47, 6), QPointF(33, 44)}));
    // The word mark is italic, at 34 pixels and weight 800, with 1.5 pixels of extra letter
    // spacing.
    QFont word = generatorFont(34, 800);
    word.setItalic(true);
    word.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(word);
    QLinearGradient metal(0, 8, 0, 44);
    metal.setColorAt(0.0, QColor(0xFF, 0xFF, 0xFF));
    metal.setColorAt(0.6, QColor(0xC8, 0xC8, 0xD0));
    metal.setColorAt(1.0, QColor(0x88, 0x88, 0x92));
    // A pen built from a gradient brush fills the glyphs with a vertical metallic ramp. The ramp
    // spans y 8 to 44, roughly the word's height.
    p.setPen(QPen(QBrush(metal), 1));
    p.drawText(QRectF(54, 2, 189, 46), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QUENLAR"));
    p.fillRect(QRectF(54, 47, 150, 1.5), QColor(pal::kRed));
    QFont sub = generatorFont(11, 600);
    // Chinese text gets wider spacing (3.0 against 2.2 pixels).
    sub.setLetterSpacing(QFont::AbsoluteSpacing, language == Language::Chinese ? 3.0 : 2.2);
    p.setFont(sub);
    p.setPen(QColor(0xB0, 0xB0, 0xB8));
    p.drawText(QRectF(54, 49, 189, 15), Qt::AlignLeft | Qt::AlignVCenter,
               skinText(language, QT_TRANSLATE_NOOP("SkinImages", "RGB GAMING KEYBOARD")));
    return image;
}

// A blank body in the panel colour and panel width. The section and body images start from it.
QImage panelImage(int height) {
    return canvas(kPanelWidth, height, pal::kPanel);
}

// A section: header bar on top, body below in the panel colour with a soft bottom edge.
QImage section(int height, int chevron, bool split, Glyph icon) {
    // headerBar paints the top 21 rows. Any rows beyond that stay plain panel colour as the
    // section's body.
    QImage image = panelImage(height);
    QPainter p(&image);
    headerBar(p, kPanelWidth, chevron, split);
    // Without a chevron (0), the icon takes the chevron's place at the bar's right end, x 225 to
    // 235.
    if (chevron == 0)
        drawGlyph(p, icon, QRectF(kPanelWidth - 18, 3, 11, 13), QColor(pal::kRedBright), 1.5);
    // Only images taller than the 21-pixel header have a body. The 20- and 21-pixel header-only
    // images get no bottom line.
    if (height > 21) {
        p.setPen(QColor(0x26, 0x26, 0x2A));
        p.drawLine(8, height - 1, kPanelWidth - 9, height - 1);
    }
    return image;
}

// A 221 by 16 sunken field with a 1-pixel divider at x 203. The down arrow sits in the 18 pixels
// to the divider's right.
QImage selectorBox() {
    QImage image = canvas(221, 16, pal::kPanel);
    QPainter p(&image);
    sunkenField(p, QRectF(0, 0, 221, 16), 3);
    p.fillRect(QRect(203, 2, 1, 12), QColor(0x38, 0x38, 0x3E));
    drawGlyph(p, Glyph::Down, QRectF(208, 4, 9, 8), QColor(pal::kRedBright), 1.7);
    return image;
}

// Enabled buttons get a red raised face and white arrow; disabled ones get grey. Vertical arrows
// take a 10 by 8 box and horizontal ones an 8 by 10 box. Both are centred on (18, 8) of the 36 by
// 16 button.
QImage directionButton(Glyph arrow, bool enabled) {
    QImage image = canvas(36, 16, pal::kPanel);
    QPainter p(&image);
    if (enabled)
        raisedBox(p, QRectF(0, 0, 36, 16), QColor(pal::kRedBright), QColor(pal::kRedDark), QColor(0xFF, 0x8A, 0x8C), 4);
    else
        raisedBox(p, QRectF(0, 0, 36, 16), QColor(0x3A, 0x3A, 0x40), QColor(0x22, 0x22, 0x26), QColor(0x0C, 0x0C, 0x0E),
                  4);
    const bool vertical = arrow == Glyph::Up || arrow == Glyph::Down;
    const QRectF box = vertical ? QRectF(13, 4, 10, 8) : QRectF(14, 3, 8, 10);
    drawGlyph(p, arrow, box, enabled ? QColor(Qt::white) : QColor(0x84, 0x84, 0x8C), 2.0);
    return image;
}

// The Light section's body: the effect selector, direction row and brightness slider area.
QImage lightBody() {
    QImage image = panelImage(205); // y 130 to 334
    QPainter p(&image);
    p.setPen(QColor(0x2C, 0x2C, 0x32));
    p.drawLine(9, 110, kPanelWidth - 10, 110); // between the direction row and the sliders (y 240)
    // A 24-pixel dark-red accent overdraws the separator's left end.
    p.fillRect(QRect(9, 110, 24, 1), QColor(pal::kRedDark));
    p.setPen(QColor(0x26, 0x26, 0x2A));
    // The body's last row carries the same soft bottom line as section().
    p.drawLine(8, 204, kPanelWidth - 9, 204);
    return image;
}

// The speed area (y 245 to 334) over the Light body: tick marks under the speed track, one per step.
QImage speedArea(const QImage &body) {
    QImage image = body.copy(0, 115, kPanelWidth, 90);
    QPainter p(&image);
    for (int step = 0; step <= 9; ++step) {
        const int x = 9 + 7 + step * 205 / 9; // thumb centre over the track at x 28
        p.fillRect(QRect(x, 76, 1, step % 9 == 0 ? 4 : 3),
                   step % 9 == 0 ? QColor(pal::kRed) : QColor(0x5A, 0x5A, 0x62));
    }
    return image;
}

// A 55-pixel body whose top row carries the divider line, separating it from the Light body above.
QImage macroBlockBackground() {
    QImage image = panelImage(55);
    QPainter p(&image);
    p.setPen(QColor(0x26, 0x26, 0x2A));
    p.drawLine(8, 0, kPanelWidth - 9, 0);
    return image;
}

// A 241 by 19 red raised bar with a gear in its right end.
QImage macroButton() {
    QImage image = canvas(241, 19, pal::kPanel);
    QPainter p(&image);
    raisedBox(p, QRectF(0, 0, 241, 19), QColor(0xB4, 0x18, 0x1E), QColor(0x5E, 0x08, 0x0C), QColor(0x24, 0x02, 0x04),
              4);
    drawGlyph(p, Glyph::Gear, QRectF(219, 3, 13, 13), QColor(0xFF, 0xD0, 0xD0), 1.3);
    return image;
}

QImage gameModeOpen() {
    // An open section 50 pixels high, with the header split at x 126 and 127.
    QImage image = section(50, 2, true, Glyph::Gear);
    return image;
}

// Ticks at x 16 + step * 205 / 3, that is 16, 84, 152 and 221, at rows 41 to 44. The end ticks are
// red.
QImage reportRateOpen() {
    QImage image = section(48, 2, false, Glyph::Gear);
    QPainter p(&image);
    for (int step = 0; step <= 3; ++step) {
        const int x = 9 + 7 + step * 205 / 3;
        p.fillRect(QRect(x, 41, 1, 4), step == 0 || step == 3 ? QColor(pal::kRed) : QColor(0x5A, 0x5A, 0x62));
    }
    return image;
}

QImage profileButton(const QImage &main) {
    // Crops the lower bar at (17, 603) so the button's rounded corners blend into it. The face is
    // then inset 2 pixels on every side.
    QImage image = crop(main, 17, 603, 75, 33);
    QPainter p(&image);
    buttonFace(p, QRectF(2, 2, 71, 29), false, false, 4);
    drawGlyph(p, Glyph::Folder, QRectF(9, 9, 16, 13), QColor(pal::kRedBright), 1.5);
    return image;
}

// Crops 58 by 31 pixels at (x, 605) from the lower bar as the backdrop, then paints a full-size
// face. hot selects the red pointer-over face.
QImage lowerButton(const QImage &main, int x, bool hot) {
    QImage image = crop(main, x, 605, 58, 31);
    QPainter p(&image);
    buttonFace(p, QRectF(0, 0, 58, 31), hot, false, 4);
    return image;
}

QImage helpWindow(const QImage &main) {
    // Crops the title area at (830, 22) and paints a 167 by 78 box with a red border over it.
    // Three bullets sit at y 9, 34 and 59, and dividers at y 25 and 50 split the box into three
    // rows.
    QImage image = crop(main, 830, 22, 167, 78);
    QPainter p(&image);
    raisedBox(p, QRectF(0, 0, 167, 78), QColor(0x30, 0x30, 0x36), QColor(0x1A, 0x1A, 0x1E), QColor(pal::kRed), 3);
    for (int line = 0; line < 3; ++line) {
        p.fillRect(QRect(9, 9 + 25 * line, 4, 4), QColor(pal::kRedBright));
        if (line > 0)
            p.fillRect(QRect(8, 25 * line, 151, 1), QColor(0x3A, 0x3A, 0x42));
    }
    return image;
}

} // namespace

// Renders the background once and derives every crop from it. Each entry is appended to set with
// an empty first field, the file name the program loads, and the image.
void addMainWindowSkin(SkinSet &set, Language language) {
    const QImage main = mainWindowBackground(language);
    auto add = [&set](const char *name, const QImage &image) {
        set.push_back({QString(), QString::fromLatin1(name), image});
    };
    add("main.png", main);
    // The caption buttons are filled with one colour, sampled from row 12 of the title band near
    // where they sit. The band itself is a vertical gradient.
    const QRgb bar = main.pixel(940, 12);
    add("button-help-normal.png", captionButton(Glyph::Question, false, false, 17, 16, bar));
    add("button-help-over.png", captionButton(Glyph::Question, true, false, 17, 16, bar));
    add("button-min-normal.png", captionButton(Glyph::Minus, false, false, 17, 16, bar));
    add("button-min-over.png", captionButton(Glyph::Minus, true, false, 17, 16, bar));
    add("button-close-normal.png", captionButton(Glyph::Cross, false, true, 17, 16, bar));
    add("button-close-over.png", captionButton(Glyph::Cross, true, true, 17, 16, bar));
    add("logo.png", logo(main, language));

    // This header-only image is 20 pixels tall, one less than the 21-pixel bar, so the bar's last
    // rule row is cut off. It has a bulb icon and no chevron.
    add("itemBK.png", section(20, 0, false, Glyph::Bulb));
    const QImage body = lightBody();
    add("LEDEffect_open.png", body);
    // freq.png is cut from the same body object, so its rows match LEDEffect_open.png exactly.
    add("freq.png", speedArea(body));
    add("Light_Item.png", selectorBox());
    add("Direction-T-Enable.png", directionButton(Glyph::Up, true));
    add("Direction-T-Disable.png", directionButton(Glyph::Up, false));
    add("Direction-B-Enable.png", directionButton(Glyph::Down, true));
    add("Direction-B-Disable.png", directionButton(Glyph::Down, false));
    add("Direction-L-Enable.png", directionButton(Glyph::Left, true));
    add("Direction-L-Disable.png", directionButton(Glyph::Left, false));
    add("Direction-R-Enable.png", directionButton(Glyph::Right, true));
    add("Direction-R-Disable.png", directionButton(Glyph::Right, false));
    add("Enable.png", radioMark(true, pal::kPanel));
    add("Disable.png", radioMark(false, pal::kPanel));
    // The thumb canvas is filled with the panel colour before paintSliderThumb paints on it, so
    // the thumb is opaque on the panel.
    QImage thumb = canvas(15, 14, pal::kPanel);
    controls::paintSliderThumb(thumb);
    add("Thumb.png", thumb);

    add("MacroManagementBK.png", macroBlockBackground());
    add("MacroButton3.png", macroButton());
    // The folded Game Mode header shows the split only in the English skin.
    add("gamemode_Close.png", section(21, 1, language == Language::English, Glyph::Gear));
    add("gamemode_open.png", gameModeOpen());
    // Folded sections are header-only, 21 pixels, with the right-pointing chevron.
    add("responsetime_close.png", section(21, 1, false, Glyph::Gear));
    add("responsetime_open.png", section(50, 2, false, Glyph::Gear));
    add("reportrate_Close.png", section(21, 1, false, Glyph::Gear));
    add("reportrate_Open.png", reportRateOpen());

    add("Config.png", profileButton(main));
    add("button-cancel-normal.png", lowerButton(main, 800, false));
    add("button-cancel-over.png", lowerButton(main, 800, true));
    add("HelpWindow.png", helpWindow(main));
}

} // namespace quenlar::skingen
