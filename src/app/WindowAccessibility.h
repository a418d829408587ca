#pragma once
// The main window as assistive technology sees it: every item of the panels' tables, the open
// drop-down lists' rows, the help panel's lines and every key of the keyboard picture become
// accessible children of the window with their role, name, state and press; the sliders keep
// Qt's own slider interface and carry the panel's labels as their names.

#include "app/PanelItem.h"
#include "controls/DrawnAccessibility.h"

#include <vector>

namespace quenlar {

class MainWindow;

// Installs, once, the interface through which assistive technology reads the main window.
void installWindowAccessibility();

// After the window changed what it shows: what changed is told to assistive technology (only
// once assistive technology has read the window).
void announceWindowChanges(MainWindow &window);

// The ids of the window's drawn controls: an item's is its action's number; the others start here.
inline constexpr int kKeyControlBase = 1000;       // + the key's index in the key table
inline constexpr int kEffectRowControlBase = 2000; // + the row of the open effect list
inline constexpr int kResponseRowControlBase = 3000;
inline constexpr int kHelpLineControlBase = 4000;
constexpr int controlId(PanelAction action) {
    return static_cast<int>(action);
}

// The drawn controls the window offers now, in the order a click finds them.
std::vector<controls::DrawnControl> windowControls(MainWindow &window);

} // namespace quenlar
