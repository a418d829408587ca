// The dialogs' skins: key assignment (Custom/), macro manager (MacroManagement/) and profile
// manager (Config/). Each element is drawn on a copy of its dialog's background at its place.
#include "SkinCanvas.h"
#include "SkinSet.h"

#include "controls/ProgramBitmaps.h"
#include "controls/SkinPalette.h"

#include <QLinearGradient>
#include <QRadialGradient>

namespace quenlar::skingen {

namespace pal = quenlar::controls::palette;

namespace {

// The gradient fills rows 0 to height-1, and the 2-pixel red rule lies just below it, so the title
// takes height+2 rows: with 22 the rule covers rows 22 and 23.
void titleBand(QPainter &p, int width, int height) {
    QLinearGradient band(0, 0, 0, height);
    band.setColorAt(0.0, QColor(0x34, 0x34, 0x3A));
    band.setColorAt(1.0, QColor(0x1E, 0x1E, 0x22));
    p.fillRect(QRect(0, 0, width, height), band);
    QLinearGradient rule(0, 0, width, 0);
    rule.setColorAt(0.0, QColor(pal::kRedBright));
    rule.setColorAt(0.5, QColor(pal::kRed));
    rule.setColorAt(1.0, QColor(pal::kRedDark));
    p.fillRect(QRect(0, height, width, 2), rule);
}

// The grey outline covers the outermost pixel ring. A red accent runs along the top left, and a
// red corner bracket with 23-pixel arms sits at the bottom right. Each background draws this last,
// so it lies above all other fills.
void dialogFrame(QPainter &p, int width, int height) {
    p.setPen(QColor(0x46, 0x46, 0x4E));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, width - 1, height - 1);
    p.setPen(QPen(QColor(pal::kRed), 2));
    p.drawLine(1, 1, 40, 1);
    p.drawPolyline(
        QPolygon({QPoint(width - 25, height - 2), QPoint(width - 2, height - 2), QPoint(width - 2, height - 25)}));
}

// Every element starts as a copy of the background at its place, so its edges blend with the
// dialog behind it.
QImage at(const QImage &background, int x, int y, int w, int h) {
    return background.copy(x, y, w, h);
}

// The button face is drawn over a copy of the background under r, with corner radius 4; accent
// picks the highlighted face.
QImage buttonOn(const QImage &background, const QRect &r, bool hot, bool accent) {
    QImage image = at(background, r.x(), r.y(), r.width(), r.height());
    QPainter p(&image);
    buttonFace(p, QRectF(0, 0, r.width(), r.height()), hot, accent, 4);
    return image;
}

// Unlike the other helpers, this copies no region: only the single background pixel at (x, y) goes
// to radioMark as its backdrop colour.
QImage radioOn(const QImage &background, int x, int y, bool lit) {
    QImage mark = radioMark(lit, background.pixel(x, y));
    return mark;
}

// ---- Key assignment dialog (Custom/) ----------------------------------------------------

constexpr int kCustomWidth = 326, kCustomHeight = 276;

// The rows run as follows: title band 0–21, red rule 22–23, window strip 24–30 (where the tab rail
// sits), tab row 31–57, page well 58–239, two divider rows 240–241, and below that the radios and
// buttons.
QImage customBackground() {
    QImage image = canvas(kCustomWidth, kCustomHeight, pal::kPanel);
    QPainter p(&image);
    titleBand(p, kCustomWidth, 22);
    p.fillRect(QRect(0, 24, kCustomWidth, 7), QColor(pal::kWindow));
    // Page area.
    QLinearGradient well(0, 58, 0, 240);
    well.setColorAt(0.0, QColor(0x19, 0x19, 0x1C));
    well.setColorAt(1.0, QColor(0x22, 0x22, 0x26));
    p.fillRect(QRect(0, 58, kCustomWidth, 182), well);
    p.fillRect(QRect(0, 240, kCustomWidth, 1), QColor(pal::kPanelLine));
    // A faint white line under the dark divider gives the divider a lit lower edge.
    p.fillRect(QRect(0, 241, kCustomWidth, 1), QColor(255, 255, 255, 16));
    dialogFrame(p, kCustomWidth, kCustomHeight);
    return image;
}

// The tab is cut from rows 31–57, exactly the band between the window strip and the well, and gets
// a light left edge, a dark right edge and a dark bottom line.
QImage pageTab(const QImage &background) {
    QImage image = at(background, 0, 31, 82, 27);
    QPainter p(&image);
    QLinearGradient face(0, 0, 0, 27);
    face.setColorAt(0.0, QColor(0x3A, 0x3A, 0x42));
    face.setColorAt(1.0, QColor(0x24, 0x24, 0x29));
    p.fillRect(QRect(0, 0, 82, 27), face);
    p.fillRect(QRect(81, 3, 1, 22), QColor(0x12, 0x12, 0x14));
    p.fillRect(QRect(0, 3, 1, 22), QColor(255, 255, 255, 22));
    p.fillRect(QRect(0, 26, 82, 1), QColor(0x0E, 0x0E, 0x10));
    return image;
}

// The rail is 326 wide to match the dialog and 7 tall to match the window strip at rows 24–30. It
// has a red line on row 5 and a near-black line on row 6.
QImage tabRail() {
    QImage image = canvas(326, 7, 0xFF101012);
    QPainter p(&image);
    p.fillRect(QRect(0, 5, 326, 1), QColor(pal::kRedDark));
    p.fillRect(QRect(0, 6, 326, 1), QColor(0x08, 0x08, 0x0A));
    return image;
}

// The marker is cut from the rail at x 35, so the pixels around its triangle match the rail. The
// triangle runs from the full 11-pixel width at the top down to a point at (5.5, 6).
QImage pageMarker(const QImage &rail) {
    QImage image = rail.copy(35, 0, 11, 7);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(pal::kRedBright));
    p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(11, 0), QPointF(5.5, 6)}));
    p.setBrush(QColor(255, 200, 200, 160));
    p.drawRect(QRectF(2, 0, 7, 1));
    return image;
}

// The panel sits in the well at (15, 66). Separators at y 25, 55 and 85 (30·row−5) split its 112
// rows into four rows of about 30.
QImage advanceRows(const QImage &background) {
    QImage image = at(background, 15, 66, 292, 112);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0x34, 0x34, 0x3A), 1.0));
    p.setBrush(QColor(pal::kPanel));
    p.drawRoundedRect(QRectF(0.5, 0.5, 291, 111), 4, 4);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int row = 1; row < 4; ++row)
        p.fillRect(QRect(6, 30 * row - 5, 280, 1), QColor(0x2C, 0x2C, 0x32));
    return image;
}

// The field is copied from the rows image rather than the background, so its backdrop is the
// panel's first row.
QImage pathField(const QImage &rows) {
    QImage image = rows.copy(70, 2, 159, 16);
    QPainter p(&image);
    sunkenField(p, QRectF(0, 0, 159, 16), 3);
    return image;
}

// The label is translated for the given language; the hot state uses a white label instead of
// light grey.
QImage browseButton(const QImage &rows, Language language, bool hot) {
    QImage image = rows.copy(241, 2, 47, 16);
    QPainter p(&image);
    buttonFace(p, QRectF(0, 0, 47, 16), hot, false, 3);
    drawText(p, skinText(language, QT_TRANSLATE_NOOP("SkinImages", "Browse")), QRectF(0, 0, 47, 16), 10,
             hot ? QColor(Qt::white) : QColor(0xD8, 0xD8, 0xDE), Qt::AlignCenter, 600);
    return image;
}

// ---- Macro manager (MacroManagement/) -----------------------------------------------------

constexpr int kMacroWidth = 410, kMacroHeight = 436;

// Single-pixel columns of the list bitmap are stretched to 120 wide: the header from column 0
// (rows 0–21), then the body and foot from column 3 (rows 22–297 and 298–304). The three heights
// add up to the panel's 305 rows.
QImage optionsPanel() {
    QImage image = canvas(120, 305, pal::kPanel);
    QPainter p(&image);
    const QImage list = controls::ProgramBitmaps::listBackground();
    // The same look as the lists: header band, red rule, dark body.
    p.drawImage(QRect(0, 0, 120, 22), list, QRect(0, 0, 1, 22));
    p.drawImage(QRect(0, 22, 120, 276), list, QRect(3, 22, 1, 276));
    p.drawImage(QRect(0, 298, 120, 7), list, QRect(3, 298, 1, 7));
    p.setPen(QColor(pal::kPanelLine));
    p.drawRect(0, 0, 119, 304);
    // Separators between the option groups.
    p.fillRect(QRect(8, 82, 104, 1), QColor(0x2C, 0x2C, 0x32));
    p.fillRect(QRect(8, 232, 104, 1), QColor(0x2C, 0x2C, 0x32));
    return image;
}

QImage macroBackground(Language language) {
    QImage image = canvas(kMacroWidth, kMacroHeight, pal::kPanel);
    QPainter p(&image);
    titleBand(p, kMacroWidth, 34);
    const QImage list = controls::ProgramBitmaps::listBackground();
    // Two lists start at x 13 and 143, and the options panel at x 283, so the panel covers x
    // 283–402 and y 58–362.
    p.drawImage(13, 58, list);
    p.drawImage(143, 58, list);
    p.drawImage(283, 58, optionsPanel());
    // Loop count field under the child edit control.
    sunkenField(p, QRectF(295, 330, 86, 20), 3);
    // This divider at y 396 separates the lists and panel from the bottom row, where the New
    // button's rectangle starts at y 368.
    p.fillRect(QRect(0, 396, kMacroWidth, 1), QColor(pal::kPanelLine));
    // Hint in the corner of the title band.
    drawText(p, skinText(language, QT_TRANSLATE_NOOP("SkinImages", "Record  ·  Edit  ·  Loop")),
             QRectF(220, 9, 176, 18), 11, QColor(0x88, 0x88, 0x90), Qt::AlignRight | Qt::AlignVCenter);
    dialogFrame(p, kMacroWidth, kMacroHeight);
    return image;
}

// The 90×25 accent button at (290, 100) falls inside the options panel, above its first separator
// (58 + 82 = 140).
QImage recordButton(const QImage &background, bool hot) {
    QImage image = at(background, 290, 100, 90, 25);
    QPainter p(&image);
    buttonFace(p, QRectF(0, 0, 90, 25), hot, true, 5);
    return image;
}

// A ticked box has a red outline and a dark red fill with a white tick; an unticked box is grey on
// near-black.
QImage tickBox(const QImage &background, int x, int y, bool ticked) {
    QImage image = at(background, x, y, 15, 15);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(ticked ? QColor(pal::kRedBright) : QColor(0x70, 0x70, 0x78), 1.0));
    p.setBrush(ticked ? QColor(0x3A, 0x08, 0x0C) : QColor(0x10, 0x10, 0x12));
    p.drawRoundedRect(QRectF(0.5, 0.5, 14, 14), 3, 3);
    if (ticked)
        drawGlyph(p, Glyph::Tick, QRectF(3, 3.5, 9, 8), QColor(Qt::white), 2.0);
    return image;
}

// ---- Profile manager (Config/) ------------------------------------------------------------

constexpr int kConfigWidth = 264, kConfigHeight = 628;

// The rows are laid out as: title band 0–30 with its rule at 31–32, the list well 34–573, a
// divider at 574, and the tile buttons at 575–624.
QImage configBackground() {
    QImage image = canvas(kConfigWidth, kConfigHeight, pal::kPanel);
    QPainter p(&image);
    titleBand(p, kConfigWidth, 31);
    // The profile list's well (x 1 to 260, y 34 to 573); the list shows these pixels.
    QLinearGradient well(0, 34, 0, 574);
    well.setColorAt(0.0, QColor(0x1A, 0x1A, 0x1E));
    well.setColorAt(1.0, QColor(0x10, 0x10, 0x12));
    p.fillRect(QRect(1, 34, 260, 540), well);
    // A faint red glow with a 90-pixel radius is centred at (131, 470), the same centre as the
    // 50×36 folder glyph drawn at (106, 452).
    QRadialGradient mark(131, 470, 90);
    mark.setColorAt(0.0, QColor(160, 16, 22, 40));
    mark.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    p.drawEllipse(QPointF(131, 470), 90, 90);
    drawGlyph(p, Glyph::Folder, QRectF(106, 452, 50, 36), QColor(255, 255, 255, 22), 2.0);
    p.fillRect(QRect(1, 574, 260, 1), QColor(pal::kPanelLine));
    dialogFrame(p, kConfigWidth, kConfigHeight);
    return image;
}

// Tiles always sit at y 575 under the well divider, and only x varies. The glyph's box, x 25–42,
// is centred in the 67-pixel width, and it sits below the groove at y 21.
QImage tileButton(const QImage &background, int x, Glyph glyph) {
    QImage image = at(background, x, 575, 67, 50);
    QPainter p(&image);
    buttonFace(p, QRectF(0, 0, 67, 50), false, false, 5);
    p.fillRect(QRect(6, 21, 55, 1), QColor(0x16, 0x16, 0x1A));
    drawGlyph(p, glyph, QRectF(25, 27, 17, 17), QColor(pal::kRedBright), 2.2);
    return image;
}

} // namespace

// The file names are the names under which the key assignment dialog's images are added to the
// set.
void addKeyAssignmentSkin(SkinSet &set, Language language) {
    const QString folder = QStringLiteral("Custom");
    auto add = [&](const char *name, const QImage &image) {
        set.push_back({folder, QString::fromLatin1(name), image});
    };
    const QImage background = customBackground();
    add("Custom_BK.png", background);
    // The close button's backdrop colour is sampled from the title band at (305, 8), so the button
    // matches the gradient at that height.
    const QRgb band = background.pixel(305, 8);
    add("button-close-normal.png", captionButton(Glyph::Cross, false, true, 16, 16, band));
    add("button-close-over.png", captionButton(Glyph::Cross, true, true, 16, 16, band));
    add("large_button.png", pageTab(background));
    const QImage rail = tabRail();
    add("single_combine_option.png", rail);
    // The marker is cut from the rail, so the rail must be built first.
    add("cursor.png", pageMarker(rail));
    // Both radio states sample the same backdrop pixel at (19, 251); only lit differs between
    // them.
    add("Disable.png", radioOn(background, 19, 251, false));
    add("Enable.png", radioOn(background, 19, 251, true));
    // Cancel and Save use rectangles of the same size on the bottom row; Save alone gets the
    // accent face.
    add("button-cancel-normal.png", buttonOn(background, QRect(156, 246, 42, 23), false, false));
    add("button-cancel-over.png", buttonOn(background, QRect(156, 246, 42, 23), true, false));
    add("button-save-normal.png", buttonOn(background, QRect(264, 246, 42, 23), false, true));
    add("button-save-over.png", buttonOn(background, QRect(264, 246, 42, 23), true, true));
    const QImage rows = advanceRows(background);
    add("Macro_BK.png", rows);
    add("Advanced.png", pathField(rows));
    add("view.png", browseButton(rows, language, false));
    add("view02.png", browseButton(rows, language, true));
}

void addMacroManagerSkin(SkinSet &set, Language language) {
    const QString folder = QStringLiteral("MacroManagement");
    auto add = [&](const char *name, const QImage &image) {
        set.push_back({folder, QString::fromLatin1(name), image});
    };
    const QImage background = macroBackground(language);
    add("MacroManagement.png", background);
    add("Record-normal.png", recordButton(background, false));
    add("Record-over.png", recordButton(background, true));
    // Both tick-box states are cut from the same 15×15 place at (368, 168).
    add("Pane.png", tickBox(background, 368, 168, false));
    add("PaneMakingTick.png", tickBox(background, 368, 168, true));
    add("button-new-normal.png", buttonOn(background, QRect(20, 368, 58, 25), false, false));
    add("button-new-over.png", buttonOn(background, QRect(20, 368, 58, 25), true, false));
}

// The profile manager has no translated text, so the language parameter goes unused.
void addProfileManagerSkin(SkinSet &set, Language) {
    const QString folder = QStringLiteral("Config");
    auto add = [&](const char *name, const QImage &image) {
        set.push_back({folder, QString::fromLatin1(name), image});
    };
    const QImage background = configBackground();
    add("Config.png", background);
    // This close button is 16×15 and takes its backdrop colour from the title band at (250, 12).
    add("button-close-normal.png", captionButton(Glyph::Cross, false, true, 16, 15, background.pixel(250, 12)));
    add("New.png", tileButton(background, 13, Glyph::Plus));
    add("Delete.png", tileButton(background, 183, Glyph::Trash));
}

} // namespace quenlar::skingen
