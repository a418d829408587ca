#pragma once
// The event list's context menu of the macro manager: its items (texts from the catalogue, under
// the macro manager's context), each connected to the editing command it stands for.

#include "macro/MacroEditSession.h"

#include <QMenu>

#include <functional>

namespace quenlar::dialogs {

// Fills `menu` with the five items and the mouse-key submenus. Choosing an item runs its
// command on `session`, then `edited`. Each action is named for tests ("insertBefore",
// "leftDown", ...).
void fillMacroEventMenu(QMenu &menu, MacroEditSession &session, const std::function<void()> &edited);

} // namespace quenlar::dialogs
