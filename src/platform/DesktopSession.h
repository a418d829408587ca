#pragma once
// The desktop session the window runs in, as the environment tells it, and what that means for
// the window. On Wayland the desktop decides which window has the focus and where windows open:
// a second start shows the running window, which comes to the front only where the desktop hands
// out window activation (a token the second start passes on), and many Wayland desktops show no
// tray icons. Standard library only: the window and quenlar-ctl doctor share it.

#include "model/Text.h"

#include <optional>
#include <string>

namespace quenlar {

// The variables that choose the window system, as they are set (empty when unset).
struct SessionEnvironment {
    std::string qpaPlatform;    // QT_QPA_PLATFORM: the window system the program was told to use
    std::string sessionType;    // XDG_SESSION_TYPE: "wayland", "x11", "tty", ...
    std::string waylandDisplay; // WAYLAND_DISPLAY
    std::string waylandSocket;  // WAYLAND_SOCKET: a connection handed over by the desktop
    std::string x11Display;     // DISPLAY
    std::string inputMethod;    // QT_IM_MODULE

    static SessionEnvironment current();
};

enum class WindowSystem {
    None,            // no graphical session is reachable from here
    X11,             // an X11 session
    Wayland,         // a Wayland session, the window a Wayland client
    XWaylandChosen,  // a Wayland session, the window told to use X11 (through XWayland)
    XWaylandMissing, // a Wayland session, the window on X11 because Qt's Wayland platform is missing
    InMemory,        // drawn in memory only (offscreen, minimal): tests and screenshots
};

// The window system the window uses here, as Qt chooses it: QT_QPA_PLATFORM first, then a
// Wayland session when Qt's Wayland platform (`waylandPlatform`) is installed, then X11.
WindowSystem windowSystemFor(const SessionEnvironment &environment, bool waylandPlatform);

// One line for quenlar-ctl doctor: the session and what it means for the window.
Text sessionReport(WindowSystem system, const SessionEnvironment &environment);

// Qt's Wayland input method follows the compositor's seat (its keyboard and pointer); a compositor
// without one (a headless one) has no input method to offer, and Qt's Wayland input method then
// fails at the first focus change. The input method the window asks for instead: "compose"
// (Qt's own, which needs no seat) for a Wayland window on a compositor known to have no seat and
// no input method chosen by the user; nothing otherwise.
std::optional<std::string> inputMethodFor(WindowSystem system, const SessionEnvironment &environment,
                                          std::optional<bool> compositorHasSeat);

} // namespace quenlar
