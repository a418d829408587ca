#pragma once
// Whether Qt's Wayland platform is installed, and whether the Wayland compositor the window is
// about to connect to has a seat (a keyboard and pointer of its own). Both are asked before the
// application object exists, so that the window can choose an input method that works there.

#include <optional>

namespace quenlar {

// Qt's Wayland platform plugin is in Qt's plugin folder (Debian package qt6-wayland).
bool waylandPlatformInstalled();

// Asks the compositor named by WAYLAND_DISPLAY for its list of globals: true when it offers a
// seat, false when it offers none, nothing when it cannot be asked (no Wayland client library,
// no compositor, or a connection handed over in WAYLAND_SOCKET, which only Qt may take).
std::optional<bool> waylandCompositorHasSeat();

// Before the application object is made: where the window would be a Wayland client of a
// compositor without a seat and the user chose no input method, asks Qt for its own (see
// inputMethodFor()).
void chooseInputMethodForSession();

} // namespace quenlar
