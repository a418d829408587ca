#pragma once
// The event list's context menu of the macro manager: its items in both languages, each
// connected to the editing command it stands for.

#include "macro/MacroEditSession.h"
#include "model/Language.h"

#include <QMenu>

#include <functional>

namespace quenlar::dialogs {

// Fills `menu` with the five items and the mouse-key submenus. Choosing an item runs its
// command on `session`, then `edited`. Each action is named for tests ("insertBefore",
// "leftDown", ...).
void fillMacroEventMenu(QMenu &menu, Language language, MacroEditSession &session, const std::function<void()> &edited);

} // namespace quenlar::dialogs
