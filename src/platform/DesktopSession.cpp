/*
 * Decides which window system the window will run on, and describes it. current() takes one
 * snapshot of the environment. windowSystemFor, sessionReport and inputMethodFor read only that
 * snapshot and their other arguments, so they can be checked with made-up environments.
 */
#include "platform/DesktopSession.h"

#include <cstdlib>

namespace quenlar {

namespace {

std::string variable(const char *name) {
    const char *value = std::getenv(name);
    // An unset variable and one set to an empty string read the same.
    return value ? value : "";
}

// The first platform of a list such as "wayland;xcb", without its options ("xcb:nograb").
std::string firstPlatform(const std::string &platforms) {
    // "wayland;xcb" gives "wayland", "xcb:nograb" gives "xcb", and an empty list gives an empty
    // name.
    const std::string first = platforms.substr(0, platforms.find(';'));
    return first.substr(0, first.find(':'));
}

} // namespace

SessionEnvironment SessionEnvironment::current() {
    // The values follow the field order of SessionEnvironment, which this aggregate initialisation
    // relies on.
    return {variable("QT_QPA_PLATFORM"), variable("XDG_SESSION_TYPE"), variable("WAYLAND_DISPLAY"),
            variable("WAYLAND_SOCKET"),  variable("DISPLAY"),          variable("QT_IM_MODULE")};
}

WindowSystem windowSystemFor(const SessionEnvironment &environment, bool waylandPlatform) {
    const bool waylandSession = environment.sessionType == "wayland" || !environment.waylandDisplay.empty() ||
                                !environment.waylandSocket.empty();
    const std::string platform = firstPlatform(environment.qpaPlatform);
    // A named platform beats the session: QT_QPA_PLATFORM=xcb inside a Wayland session gives
    // XWaylandChosen. Any other non-Wayland name gives InMemory.
    if (platform.starts_with("wayland"))
        return WindowSystem::Wayland;
    if (platform == "xcb")
        return waylandSession ? WindowSystem::XWaylandChosen : WindowSystem::X11;
    if (!platform.empty())
        return WindowSystem::InMemory;
    // With no platform named, XDG_SESSION_TYPE=wayland alone is not enough; a Wayland display or
    // socket must be set. Otherwise the DISPLAY check below decides, and with DISPLAY set it
    // reports XWaylandMissing.
    if (waylandSession && (!environment.waylandDisplay.empty() || !environment.waylandSocket.empty()))
        return waylandPlatform ? WindowSystem::Wayland : WindowSystem::XWaylandMissing;
    if (!environment.x11Display.empty())
        return waylandSession ? WindowSystem::XWaylandMissing : WindowSystem::X11;
    return WindowSystem::None;
}

Text sessionReport(WindowSystem system, const SessionEnvironment &environment) {
    switch (system) {
    case WindowSystem::None:
        return QUENLAR_TEXT("quenlar::DesktopSession",
                            "no graphical session here (DISPLAY and WAYLAND_DISPLAY are unset); the window cannot "
                            "open");
    case WindowSystem::X11:
        return QUENLAR_TEXT("quenlar::DesktopSession",
                            "X11; starting the window again brings the running one to the front");
    case WindowSystem::Wayland:
        return QUENLAR_TEXT(
            "quenlar::DesktopSession",
            "Wayland; the desktop decides which window has the focus and where windows open. Starting the "
            "window again shows the running one, which comes to the front only where the desktop allows it "
            "(window activation). Desktops without a tray (GNOME without an extension) show no tray icon: the "
            "window is minimised instead of hidden");
    case WindowSystem::XWaylandChosen:
        return QUENLAR_TEXT("quenlar::DesktopSession",
                            "Wayland, but the window runs on X11 through XWayland, as QT_QPA_PLATFORM asks");
    case WindowSystem::XWaylandMissing:
        return QUENLAR_TEXT("quenlar::DesktopSession",
                            "Wayland, but the window runs on X11 through XWayland: Qt's Wayland platform is not "
                            "installed (Debian package qt6-wayland)");
    case WindowSystem::InMemory:
        return QUENLAR_TEXT("quenlar::DesktopSession",
                            "none: QT_QPA_PLATFORM asks for %1, which draws the window in memory only")
            .arg(firstPlatform(environment.qpaPlatform));
    }
    // Reached only for a value outside the enumeration; gives an empty Text.
    return {};
}

std::optional<std::string> inputMethodFor(WindowSystem system, const SessionEnvironment &environment,
                                          std::optional<bool> compositorHasSeat) {
    // compositorHasSeat != false is also true when the seat is unknown (nullopt). So only a
    // compositor known to lack a seat gets "compose", and a QT_IM_MODULE set by the user always
    // wins.
    if (system != WindowSystem::Wayland || !environment.inputMethod.empty() || compositorHasSeat != false)
        return std::nullopt;
    return "compose";
}

} // namespace quenlar
