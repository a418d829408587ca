/*
 * Lays out, hit-tests and draws the option blocks under the Light section, placing every block at
 * fixed offsets from the folding's optionsTop() or reportBlockTop(), so the blocks follow
 * whichever sections are folded. items() builds the table that the window hit-tests and that
 * draw() also paints through the painter, so what is drawn is what is clicked. The response-time
 * list keeps its open flag and lit row across calls to openList, listMove and listClick. listClick
 * and applyGameMode write straight into the KeyboardState they are given, and followState must run
 * after every change of the image or the folding to move the report slider and read its position.
 */
#include "app/OptionsPanel.h"

#include "app/PanelPainter.h"
#include "controls/ImageSlider.h"
#include "controls/SkinDrawing.h"

#include <algorithm>

namespace quenlar {

// The slider is held by reference, so it must outlive the panel.
OptionsPanel::OptionsPanel(controls::ImageSlider &reportSlider) : report_(reportSlider) {}

namespace {
// The report-rate slider keeps its thumb within 0..205 of the track, and at step 0 draws it two
// pixels further right so that it sits inside the track's rounded end.
void drawReportSlider(const PanelPainter &p, const controls::ImageSlider &slider) {
    // The painter draws on the whole window, so the slider's origin is mapped into window
    // coordinates first.
    const QPoint topLeft = slider.mapTo(&p.window, QPoint(0, 0));
    const int width = slider.width(), height = slider.height();
    const controls::ThumbPlacement placed = slider.placement();
    // For example, a placement of 230 draws the thumb at 205; at value 0 a placement of 0 becomes
    // 2.
    int thumbX = std::clamp(placed.thumbX, 0, 205);
    if (slider.value() == 0)
        thumbX += 2;
    // A negative thumbY is lifted to 0.
    const int thumbY = std::max(0, placed.thumbY);
    // Both track images are cut at thumbX, so the filled part (0..thumbX-1) and the empty part
    // (thumbX..width-1) meet without a gap or an overlap.
    controls::copyOpaque(p.painter, topLeft, slider.filledTrack(), QRect(0, 0, thumbX, height));
    controls::copyOpaque(p.painter, topLeft + QPoint(thumbX, 0), slider.emptyTrack(),
                         QRect(thumbX, 0, width - thumbX, height));
    // The thumb is drawn one pixel lower than its placement says.
    controls::drawSkinImagePart(p.cache, p.painter, p.folder, QStringLiteral("Thumb.png"),
                                QRect(QPoint(0, 0), slider.thumbSize()), topLeft + QPoint(thumbX, thumbY + 1));
}

QString radioImage(bool selected) {
    return selected ? QStringLiteral("Enable.png") : QStringLiteral("Disable.png");
}

// A pair of switches: "ON" at x, "OFF" 54 pixels to its right, on the game-mode block's line.
void addSwitchPair(PanelItems &items, PanelAction on, PanelAction off, bool isOn, int x, int y) {
    // With inclusive corners, "ON" takes 11 x 10 pixels and "OFF" takes 28 x 10 pixels; for x =
    // 34, ON is x 34..44 and OFF is x 88..115, which covers the start of its label drawn at x +
    // 71.
    items.push_back({on, corners(x, y, x + 10, y + 9), radioImage(isOn)});
    items.push_back({off, corners(x + 54, y, x + 81, y + 9), radioImage(!isOn)});
}
} // namespace

PanelItems OptionsPanel::items(const PanelFolding &folding, const KeyboardState &state) {
    // c is 225 with the Light section unfolded and 30 with it folded.
    const int c = folding.optionsTop();
    PanelItems items{
        {PanelAction::MacroManager, corners(19, c + 120, 259, c + 138), QStringLiteral("MacroButton3.png")}};
    // A folded Game block has no switch items, so its switches take no clicks.
    if (!folding.folded(PanelSection::Game)) {
        // Both pairs sit 33 pixels below the Game header at c + 165.
        addSwitchPair(items, PanelAction::GameModeOn, PanelAction::GameModeOff, state.gameMode != 0, 34, c + 198);
        addSwitchPair(items, PanelAction::WinLockOn, PanelAction::WinLockOff, state.winLock != 0, 164, c + 198);
    }
    items.push_back({PanelAction::FoldGame, corners(19, c + 165, 261, c + 185)});
    if (!folding.folded(PanelSection::Response))
        items.push_back(
            {PanelAction::OpenResponseList, corners(28, c + 248, 248, c + 263), QStringLiteral("Light_Item.png")});
    items.push_back({PanelAction::FoldResponse, corners(19, c + 220, 261, c + 240)});
    // For example, with all sections unfolded this is 225 + 220 + 75 = 520; with only Response
    // folded it is 485.
    const int report = folding.reportBlockTop();
    items.push_back({PanelAction::FoldReport, corners(19, report, 261, report + 20)});
    return items;
}

int OptionsPanel::listRowAt(int x, int y, int top) {
    // Columns 27..247 count inclusively; for top = 272 and y = 315 the row is (315 - 272) / 20 =
    // 2.
    if (x < kListLeft || x > kListRight || y < top || y >= top + kRowHeight * kListRows)
        return -1;
    return (y - top) / kRowHeight;
}

bool OptionsPanel::listMove(int x, int y, int top) {
    const int row = listRowAt(x, y, top);
    const bool changed = row != listRow_;
    // -1 is stored too, so moving off the list clears the lit row; the caller repaints only when
    // this returns true.
    listRow_ = row;
    return changed;
}

void OptionsPanel::listClick(int x, int y, int top, KeyboardState &state) {
    // The list closes before the row check, so a click outside it also dismisses it.
    listOpen_ = false;
    const int row = listRowAt(x, y, top);
    if (row < 0)
        return;
    listRow_ = row;
    // Row 0 stores 1, and draw() shows 2 ms per step: row 2 stores 3 and reads "6 ms".
    state.responseTime = static_cast<uint8_t>(row + 1);
}

void OptionsPanel::applyGameMode(PanelAction switchItem, KeyboardState &state) {
    switch (switchItem) {
    case PanelAction::GameModeOn:
        // Game mode only turns on from off, and then the lock turns on with it; pressing ON again
        // leaves a lock the user turned off alone.
        if (state.gameMode == 0) {
            state.gameMode = 1;
            state.winLock = 1;
        }
        break;
    case PanelAction::GameModeOff:
        // Turning game mode off clears the lock too.
        state.gameMode = 0;
        state.winLock = 0;
        break;
    case PanelAction::WinLockOn:
        // The lock ignores "ON" unless gameMode is exactly 1.
        if (state.gameMode == 1)
            state.winLock = 1;
        break;
    case PanelAction::WinLockOff:
        state.winLock = 0;
        break;
    // Any other action leaves the state unchanged.
    default:
        break;
    }
}

void OptionsPanel::followState(KeyboardState &state, const PanelFolding &folding) {
    // While the section is folded, the slider is not read, so reportRate keeps its value.
    if (folding.folded(PanelSection::Report)) {
        report_.hide();
        return;
    }
    const int top = folding.reportBlockTop();
    // reportSliderTop_ starts at 0 and reportBlockTop() is at least 290, so the first unfolded
    // call always places the slider and loads its track.
    if (top != reportSliderTop_) {
        report_.move(28, top + 23);
        report_.loadTrack();
        reportSliderTop_ = top;
    }
    report_.takePositionInto(state.reportRate);
    report_.show();
}

void OptionsPanel::draw(const PanelPainter &p, const KeyboardState &state, const PanelFolding &folding,
                        std::optional<PanelAction> hovered) const {
    const int c = folding.optionsTop();
    const bool gameFolded = folding.folded(PanelSection::Game);
    const bool responseFolded = folding.folded(PanelSection::Response);
    const bool reportFolded = folding.folded(PanelSection::Report);
    const int y0 = c + 165, y1 = c + 220, y2 = folding.reportBlockTop();
    // The blocks' backgrounds, then the items on them, then the labels.
    p.image("MacroManagementBK.png", 19, c + 110);
    p.image(gameFolded ? "gamemode_Close.png" : "gamemode_open.png", 19, y0);
    p.image(responseFolded ? "responsetime_close.png" : "responsetime_open.png", 19, y1);
    p.image(reportFolded ? "reportrate_Close.png" : "reportrate_Open.png", 19, y2);
    // The item images go over the block backgrounds, and the hovered item gets its overImage where
    // it has one.
    p.items(items(folding, state), hovered);

    p.text(tr("Macro Management"), 21, c + 122, 15);
    p.text(tr("Game Mode"), 19, y0, 15);
    if (gameFolded) {
        // Folded, the Chinese block has no room right of its title for the label.
        if (p.language != Language::Chinese)
            p.text(tr("Win Lock"), 149, y0, 15);
    } else {
        p.text(tr("Win Lock"), 149, y0, 15);
        // These are the same x positions that items() gives the two switch pairs.
        for (const int x : {34, 164}) {
            p.text(tr("ON"), x + 17, y0 + 31, 15);
            p.text(tr("OFF"), x + 71, y0 + 31, 15);
        }
    }
    p.text(tr("Response Time"), 19, y1, 15);
    if (!responseFolded)
        p.text(tr("%1 ms").arg(2 * state.responseTime), 100, y1 + 28, 15);
    p.text(tr("USB Report Rate"), 19, y2, 15);
    if (!reportFolded)
        drawReportSlider(p, report_);
}

void OptionsPanel::drawList(const PanelPainter &p, int top) const {
    if (!listOpen_)
        return;
    // The rows use listRowAt's columns and row height, so the lit row is the one the pointer
    // hit-tests on.
    for (int r = 0; r < kListRows; ++r) {
        const QRect row(QPoint(kListLeft, top + kRowHeight * r), QPoint(kListRight, top + kRowHeight + kRowHeight * r));
        p.painter.fillRect(row, r == listRow_ ? QColor(80, 0, 0) : QColor(59, 59, 59));
        // The label 2 * (r + 1) ms matches listClick storing r + 1 and draw() showing twice
        // responseTime.
        p.text(tr("%1ms").arg(2 * (r + 1)), 97, top + kRowHeight * r, 18);
    }
}

} // namespace quenlar
