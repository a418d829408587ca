#pragma once
// The main window's items in the order a click finds them: the caption buttons, the Light
// section, the blocks under it and the lower bar, each panel's own table, where the folding of
// the left panel's sections puts them. The folding is the window's; it changes only in the
// window's handlers.

#include "app/PanelFolding.h"
#include "app/PanelItem.h"
#include "model/KeyboardState.h"

#include <optional>

namespace quenlar {

class KeyboardPicture;

class MainLayout {
public:
    // The items follow `state` (which the window's handlers change) and the picture's view.
    MainLayout(const KeyboardState &state, const KeyboardPicture &picture) : state_(state), picture_(picture) {}

    const PanelFolding &folding() const { return folding_; }
    void toggle(PanelSection section) { folding_.toggle(section); }
    void foldAll() { folding_.foldAll(); }

    // Every item of the window, in hit-test order.
    PanelItems items() const;
    // The first item holding `at`.
    std::optional<PanelItem> itemAt(QPoint at) const;
    // Where the item with `action` is now; an empty rectangle while it is not offered.
    QRect rect(PanelAction action) const;
    // The logo and the colour row: the pointer there does nothing, and a drag from there does
    // not move the window.
    bool inStillArea(QPoint at) const;

private:
    const KeyboardState &state_;
    const KeyboardPicture &picture_;
    PanelFolding folding_;
};

} // namespace quenlar
