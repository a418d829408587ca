/*
 * Lays out, hit-tests and draws the Light section, and applies its clicks to the KeyboardState
 * working image. items() gives the clickable rectangles for the current effect and folding; clicks
 * go to openList, listMove, listClick and applyDirection, and followState then aligns the sliders
 * and lightColour before draw and drawList run. What an effect offers is looked up in the effect
 * table on every call, so the panel itself keeps only the list's open flag and its lit row.
 */
#include "app/LightingPanel.h"

#include "app/PanelPainter.h"
#include "controls/ImageSlider.h"
#include "model/StateSummary.h"
#include "translation/Catalogue.h"

namespace quenlar {

namespace {
// The right end of the speed and brightness sliders' labels: inside the panel, whose frame is at 262.
constexpr int kSliderLabelsEnd = 254;
// The lines of the sliders' titles and of the labels under them: their ink clear of the sliders'
// 17 rows (260 and 303), which cover what lies under them, descenders included.
constexpr int kBrightnessTitleTop = 246, kBrightnessLabelsTop = 276, kSpeedTitleTop = 289, kSpeedLabelsTop = 320;
// The direction buttons, left to right from here, one every 50 pixels.
constexpr int kDirectionButtonsLeft = 29, kDirectionButtonStep = 50, kDirectionButtonsTop = 197;
// The position in this array is the button's place from the left; applyDirection maps an action
// back to that index.
constexpr PanelAction kDirectionButtons[] = {PanelAction::Direction1, PanelAction::Direction2, PanelAction::Direction3,
                                             PanelAction::Direction4};

// Gives the letter used in the arrow image's name; for example, Right selected gives
// Direction-R-Enable.png.
char buttonSide(LightDirection direction) {
    switch (direction) {
    case LightDirection::Up:
        return 'T';
    case LightDirection::Down:
        return 'B';
    case LightDirection::Right:
        return 'R';
    case LightDirection::Left:
        return 'L';
    }
    // Reached only for a value outside the four enumerators, which then shows the left arrow.
    return 'L';
}

// The button drawn selected: the one of lightDirection; an effect that runs one of two ways runs
// the second way whatever else lightDirection holds. -1: none.
int selectedButton(const LightingEffect &effect, uint8_t direction) {
    // Example: for an effect with two directions, Up and Down, a lightDirection matching neither
    // selects button 1 (Down); with three directions and no match, no button is selected.
    const int count = effect.directionCount();
    for (int i = 0; i < count; ++i)
        if (static_cast<uint8_t>(*effect.directions[i]) == direction)
            return i;
    return count == 2 ? 1 : -1;
}

// The image of direction button `button`: its arrow, lit when selected; none for a button the
// effect does not use.
QString directionImage(const KeyboardState &state, int button) {
    const LightingEffect *effect = findLightingEffect(state.lightEffect);
    // Unknown effect codes, and buttons past the effect's direction count, get no image name, yet
    // items() still lists the button.
    if (!effect || button >= effect->directionCount())
        return {};
    const bool selected = button == selectedButton(*effect, state.lightDirection);
    return QStringLiteral("Direction-%1-%2.png")
        .arg(QChar::fromLatin1(buttonSide(*effect->directions[button])),
             selected ? QStringLiteral("Enable") : QStringLiteral("Disable"));
}

QString radioImage(bool selected) {
    return selected ? QStringLiteral("Enable.png") : QStringLiteral("Disable.png");
}

void drawEffectName(const PanelPainter &p, const LightingEffect &effect, int x, int y, int height) {
    p.text(translated(effect.name()), x, y, height);
}
} // namespace

LightingPanel::LightingPanel(controls::ImageSlider &speed, controls::ImageSlider &brightness)
    : speed_(speed), brightness_(brightness) {}

PanelItems LightingPanel::items(const PanelFolding &folding, const KeyboardState &state, bool paintMode) {
    // The header is always the first item, folded or not; a folded section offers nothing else.
    PanelItems items{{PanelAction::FoldLight, corners(19, 110, 261, 129), QStringLiteral("itemBK.png")}};
    if (folding.folded(PanelSection::Light))
        return items;
    // The view switch is offered only for custom effects; Keymap shows selected when paintMode is
    // false and DIY when it is true.
    if (isCustomEffect(state.lightEffect)) {
        items.push_back({PanelAction::KeymapView, corners(28, 199, 38, 208), radioImage(!paintMode)});
        items.push_back({PanelAction::PaintView, corners(130, 199, 140, 208), radioImage(paintMode)});
    }
    items.push_back({PanelAction::OpenEffectList, corners(28, 158, 248, 173), QStringLiteral("Light_Item.png")});
    for (int button = 0; button < 4; ++button) {
        // Button n spans x from 29 + 50n to 64 + 50n; button 2 covers x 129 to 164 and y 197 to
        // 212.
        const int left = kDirectionButtonsLeft + kDirectionButtonStep * button;
        items.push_back({kDirectionButtons[button], corners(left, kDirectionButtonsTop, left + 35, 212),
                         directionImage(state, button)});
    }
    return items;
}

bool LightingPanel::inColourRow(const PanelFolding &folding, QPoint at) {
    // Eight cells of 21 x 21 pixels, one every 25.
    if (folding.folded(PanelSection::Light) || !corners(28, 223, 223, 243).contains(at))
        return false;
    // Cells start every 25 pixels from x 28 and are 21 wide: x 28 to 48 is cell 0 and 49 to 52 a
    // gap; x 78 gives 50 % 25 = 0, the left edge of cell 2.
    return (at.x() - 28) % 25 <= 20;
}

int LightingPanel::listRowAt(int x, int y) {
    // The top is included and the bottom excluded: y 192 is row 0, y 193 row 1, and y 532 row 17.
    if (x < kListLeft || x > kListRight || y < kListTop || y >= kListBottom)
        return -1;
    return (y - kListTop) / kRowHeight;
}

void LightingPanel::openList(const PanelFolding &folding) {
    if (!folding.folded(PanelSection::Light))
        listOpen_ = true;
}

bool LightingPanel::listMove(int x, int y) {
    const int row = listRowAt(x, y);
    // Moving off the list sets -1, which counts as a change when a row was lit.
    const bool changed = row != listRow_;
    listRow_ = row;
    return changed;
}

bool LightingPanel::listClick(int x, int y, KeyboardState &state) {
    // The list closes before the hit test, so a click outside it also dismisses it and changes
    // nothing.
    listOpen_ = false;
    const int row = listRowAt(x, y);
    if (row < 0)
        return false;
    listRow_ = row;
    const LightingEffect &effect = lightingEffects()[row];
    // Only the effect code and lightColour change here; speed, brightness and direction keep their
    // values until followState and the buttons act.
    state.lightEffect = effect.code;
    state.lightColour = colourAfterChoosing(effect, state.lightColour);
    return true;
}

void LightingPanel::applyDirection(PanelAction button, KeyboardState &state) {
    // An action that is no direction button leaves lightDirection as it was; for one that is, the
    // effect table picks the direction, even where the effect draws no arrow there.
    for (int i = 0; i < 4; ++i)
        if (kDirectionButtons[i] == button)
            state.lightDirection = static_cast<uint8_t>(directionForButton(state.lightEffect, i));
}

void LightingPanel::followState(KeyboardState &state, const PanelFolding &folding, bool coveredByList) {
    const bool lightFolded = folding.folded(PanelSection::Light);
    // Speed is taken only for effects with a speed; brightness is not taken while the effect list
    // is open, when draw() leaves its slider out.
    const bool speedOffered = !lightFolded && effectHasSpeed(state.lightEffect);
    const bool brightnessOffered = !lightFolded && !listOpen_;
    if (speedOffered)
        speed_.takePositionInto(state.lightSpeed);
    if (brightnessOffered)
        brightness_.takePositionInto(state.lightBrightness);
    // Runs on every call while the section is unfolded, not only after the effect changes.
    if (!lightFolded)
        state.lightColour = colourForEffect(state.lightEffect, state.lightColour);
    // Both sliders are hidden under either list, but the speed slider still gives its position
    // while only the effect list is open.
    speed_.setVisible(speedOffered && !listOpen_ && !coveredByList);
    brightness_.setVisible(brightnessOffered && !coveredByList);
}

void LightingPanel::draw(const PanelPainter &p, const KeyboardState &state, const PanelFolding &folding, bool paintMode,
                         std::optional<PanelAction> hovered) const {
    const bool folded = folding.folded(PanelSection::Light);
    const bool hasSpeed = effectHasSpeed(state.lightEffect);
    if (!folded) {
        // The backgrounds are drawn first, so the items, texts and sliders land on top of them.
        p.image("LEDEffect_open.png", 19, 130);
        if (hasSpeed)
            p.image("freq.png", 19, 245);
    }
    p.items(items(folding, state, paintMode), hovered);
    p.text(tr("Light"), 19, 110, 15);
    if (folded)
        return;
    p.text(tr("Effect"), 28, 137, 15);
    if (hasSpeed) {
        controls::drawImageSlider(p.painter, p.window, speed_, p.cache, p.folder);
        // While the effect list is open, the speed slider is still drawn but its texts are not;
        // for brightness it is the other way round.
        if (!listOpen_) {
            p.text(tr("Speed"), 28, kSpeedTitleTop, 13);
            p.text(tr("Slow"), 28, kSpeedLabelsTop, 13);
            p.textEndingBy(tr("Fast"), 230, kSpeedLabelsTop, 13, kSliderLabelsEnd);
        }
    }
    p.text(tr("Brightness"), 28, kBrightnessTitleTop, 13);
    p.text(tr("Dark"), 28, kBrightnessLabelsTop, 13);
    p.textEndingBy(tr("Bright"), 230, kBrightnessLabelsTop, 13, kSliderLabelsEnd);
    if (!listOpen_)
        controls::drawImageSlider(p.painter, p.window, brightness_, p.cache, p.folder);
    // Effects with directions get the Direction title, otherwise custom effects get the switch
    // labels; an effect with directions never shows the switch labels.
    if (const LightingEffect *effect = findLightingEffect(state.lightEffect); effect && effect->directionCount() > 0) {
        p.text(tr("Direction"), 29, 177, 15);
    } else if (isCustomEffect(state.lightEffect)) {
        p.text(tr("Keymap"), 45, 197, 15);
        p.text(tr("DIY"), 147, 197, 15);
    }
    // A code the keyboard reports that no effect of the list has is shown as it is.
    p.text(translated(effectDisplayName(state.lightEffect)), 28, 158, 14);
}

void LightingPanel::drawList(const PanelPainter &p) const {
    if (!listOpen_)
        return;
    // Row i spans y from 173 + 20i to 193 + 20i, so neighbouring rows share an edge line; the lit
    // row is dark red, the rest grey.
    for (int i = 0; i < kListRows; ++i) {
        const QRect row(QPoint(kListLeft, kListTop + kRowHeight * i),
                        QPoint(kListRight, kListTop + kRowHeight + kRowHeight * i));
        p.painter.fillRect(row, i == listRow_ ? QColor(80, 0, 0) : QColor(59, 59, 59));
        // The names are drawn 18 high, two pixels less than the row pitch.
        drawEffectName(p, lightingEffects()[i], kListLeft, kListTop + kRowHeight * i, 18);
    }
}

} // namespace quenlar
