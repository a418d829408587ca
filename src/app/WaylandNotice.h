#pragma once
// What the window says when it runs as a Wayland client: there the desktop decides which window
// has the focus and where windows open, so a second start shows the running window but brings it
// to the front only where the desktop allows it, and desktops without a tray show no tray icon.
// Said once per user (remembered in the organisation's settings beside "Language").

#include <QString>

namespace quenlar {

// Whether the window is a Wayland client (Qt's Wayland platform).
bool runsOnWayland();

// The notice; `systemTray`: whether the desktop has a system tray.
QString waylandNotice(bool systemTray);

// Whether the notice is still to be shown to this user, and remembering that it was.
bool waylandNoticeDue();
void rememberWaylandNoticeShown();

} // namespace quenlar
