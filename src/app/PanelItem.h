#pragma once
// The main window's items: each button or sensitive area of a panel is one row {rectangle,
// images, action}. The panel draws the row's image at the rectangle's top left and the window
// hit-tests the same rectangle, so what the user sees is what the user clicks.

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace quenlar {

// What a click on an item does.
enum class PanelAction {
    ToggleHelp,
    Minimise,
    Close,
    FoldLight,
    OpenEffectList,
    Direction1,
    Direction2,
    Direction3,
    Direction4,
    KeymapView, // the keyboard picture shows the key assignments
    PaintView,  // the keyboard picture shows the custom lighting layer to paint
    MacroManager,
    FoldGame,
    GameModeOn,
    GameModeOff,
    WinLockOn,
    WinLockOff,
    FoldResponse,
    OpenResponseList,
    FoldReport,
    ProfileManager,
    FactoryReset,
    Revert,
    Apply,
    // The painting view's brush: the keyboard's seven preset colours, then the colour chooser.
    BrushPreset1,
    BrushPreset2,
    BrushPreset3,
    BrushPreset4,
    BrushPreset5,
    BrushPreset6,
    BrushPreset7,
    BrushChooser,
};

struct PanelItem {
    PanelItem(PanelAction action, QRect rect, QString image = {}, QString overImage = {})
        : action(action), rect(rect), image(std::move(image)), overImage(std::move(overImage)) {}

    PanelAction action;
    QRect rect;        // drawn and clicked here, all four edges included
    QString image;     // drawn at rect's top left; none where the section draws around the item
    QString overImage; // drawn instead while the pointer is over the item; none: no change

    const QString &imageFor(bool hovered) const { return hovered && !overImage.isEmpty() ? overImage : image; }
};

using PanelItems = std::vector<PanelItem>;

// A rectangle from its inclusive corners, as the skin's coordinates are given.
constexpr QRect corners(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The first item of `items` holding `at`, in the table's order.
inline std::optional<PanelItem> itemAt(const PanelItems &items, QPoint at) {
    for (const PanelItem &item : items)
        if (item.rect.contains(at))
            return item;
    return std::nullopt;
}

} // namespace quenlar
