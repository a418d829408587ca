#include "app/LightingPanel.h"

#include "app/MainLayout.h"
#include "app/PanelPainter.h"
#include "app/Texts.h"
#include "controls/ImageSlider.h"
#include "model/LightingEffects.h"
#include "model/StateSummary.h"
#include "translation/Catalogue.h"

namespace quenlar {

namespace {
// The right end of the speed and brightness sliders' labels: inside the panel, whose frame is at 262.
constexpr int kSliderLabelsEnd = 254;
// The direction buttons, left to right from here, one every 50 pixels (regions 4 to 7).
constexpr int kDirectionButtonsLeft = 29, kDirectionButtonStep = 50, kDirectionButtonsTop = 197;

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
    return 'L';
}

// The button drawn selected: the one of lightDirection; an effect that runs one of two ways runs
// the second way whatever else lightDirection holds. -1: none.
int selectedButton(const LightingEffect &effect, uint8_t direction) {
    const int count = effect.directionCount();
    for (int i = 0; i < count; ++i)
        if (static_cast<uint8_t>(*effect.directions[i]) == direction)
            return i;
    return count == 2 ? 1 : -1;
}

void drawEffectName(PanelPainter &p, const LightingEffect &effect, int x, int y, int height) {
    p.text(translated(effect.name()), x, y, height);
}
} // namespace

LightingPanel::LightingPanel(controls::ImageSlider &speed, controls::ImageSlider &brightness)
    : speed_(speed), brightness_(brightness) {}

int LightingPanel::listRowAt(int x, int y) {
    if (x < kListLeft || x > kListRight || y < kListTop || y >= kListBottom)
        return -1;
    return (y - kListTop) / kRowHeight;
}

void LightingPanel::openList(bool lightFolded) {
    if (!lightFolded)
        effectListOpen = true;
}

void LightingPanel::listMove(int x, int y) {
    const int row = listRowAt(x, y);
    effectListRow = row < 0 ? 255 : static_cast<uint8_t>(row);
}

void LightingPanel::listClick(int x, int y, KeyboardState &state, bool &paintMode) {
    effectListOpen = false;
    const int row = listRowAt(x, y);
    if (row < 0)
        return;
    effectListRow = static_cast<uint8_t>(row);
    const LightingEffect &effect = lightingEffects()[row];
    state.lightEffect = effect.code;
    paintMode = isCustomEffect(effect.code);
    state.lightColour = colourAfterChoosing(effect, state.lightColour);
}

void LightingPanel::applyDirection(int regionCode, KeyboardState &state) {
    const int button = regionCode - region::kDirection1; // 0..3
    if (button < 0 || button > 3)
        return;
    state.lightDirection = static_cast<uint8_t>(directionForButton(state.lightEffect, button));
}

void LightingPanel::followState(KeyboardState &state, bool lightFolded, bool coveredByList) {
    const bool speedOffered = !lightFolded && effectHasSpeed(state.lightEffect);
    const bool brightnessOffered = !lightFolded && !effectListOpen;
    if (speedOffered)
        speed_.takePositionInto(state.lightSpeed);
    if (brightnessOffered)
        brightness_.takePositionInto(state.lightBrightness);
    if (!lightFolded)
        state.lightColour = colourForEffect(state.lightEffect, state.lightColour);
    speed_.setVisible(speedOffered && !effectListOpen && !coveredByList);
    brightness_.setVisible(brightnessOffered && !coveredByList);
}

void LightingPanel::drawDirections(PanelPainter &p, const KeyboardState &state, bool paintMode) const {
    const LightingEffect *effect = findLightingEffect(state.lightEffect);
    if (effect && effect->directionCount() > 0) {
        p.text("Direction", "方向", 29, 177, 15);
        const int selected = selectedButton(*effect, state.lightDirection);
        for (int i = 0; i < effect->directionCount(); ++i) {
            const QByteArray name = QByteArray("Direction-") + buttonSide(*effect->directions[i]) +
                                    (i == selected ? "-Enable.png" : "-Disable.png");
            p.image(name.constData(), kDirectionButtonsLeft + kDirectionButtonStep * i, kDirectionButtonsTop);
        }
    } else if (isCustomEffect(state.lightEffect)) {
        p.image(paintMode ? "Disable.png" : "Enable.png", 28, 199);
        p.image(paintMode ? "Enable.png" : "Disable.png", 130, 199);
        p.text(QStringLiteral("Keymap"), 45, 197, 15);
        p.text(QStringLiteral("DIY"), 147, 197, 15);
    }
}

void LightingPanel::draw(PanelPainter &p, const KeyboardState &state, bool lightFolded, bool paintMode) const {
    p.image("itemBK.png", 19, 110);
    p.text("Light", "灯光", 19, 110, 15);
    if (lightFolded)
        return;
    p.image("LEDEffect_open.png", 19, 130);
    p.text("Effect", "效果", 28, 137, 15);
    p.image("Light_Item.png", 28, 158);
    if (effectHasSpeed(state.lightEffect)) {
        p.image("freq.png", 19, 245);
        controls::drawImageSlider(p.painter, p.window, speed_, p.cache, p.folder);
        if (!effectListOpen) {
            p.text("Speed", "速度", 28, 290, 13);
            p.text("Slow", "慢", 28, 317, 13);
            p.textEndingBy("Fast", "快", 230, 317, 13, kSliderLabelsEnd);
        }
    }
    p.text("Brightness", "亮度", 28, 247, 13);
    p.text("Dark", "黑", 28, 274, 13);
    p.textEndingBy("Bright", "亮", 230, 274, 13, kSliderLabelsEnd);
    if (!effectListOpen)
        controls::drawImageSlider(p.painter, p.window, brightness_, p.cache, p.folder);
    drawDirections(p, state, paintMode);
    // A code the keyboard reports that no effect of the list has is shown as it is.
    p.text(translated(effectDisplayName(state.lightEffect)), 28, 158, 14);
}

void LightingPanel::drawList(PanelPainter &p) const {
    if (!effectListOpen)
        return;
    for (int i = 0; i < kListRows; ++i) {
        const QRect row(QPoint(kListLeft, kListTop + kRowHeight * i),
                        QPoint(kListRight, kListTop + kRowHeight + kRowHeight * i));
        p.painter.fillRect(row, i == effectListRow ? QColor(80, 0, 0) : QColor(59, 59, 59));
        drawEffectName(p, lightingEffects()[i], kListLeft, kListTop + kRowHeight * i, 18);
    }
}

} // namespace quenlar
