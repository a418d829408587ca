#pragma once
// Where the window goes when the user sends it away. It hides in the notification area only
// where a tray icon is there to bring it back; without one it is minimised like any window
// (minimise) or stays as it is (Cancel).

namespace quenlar {

enum class WindowLeave { Minimise, Cancel };
enum class WindowPlacement { HideToTray, Minimise, StayShown };

constexpr WindowPlacement placementAfter(WindowLeave leave, bool trayIcon) {
    if (trayIcon)
        return WindowPlacement::HideToTray;
    return leave == WindowLeave::Minimise ? WindowPlacement::Minimise : WindowPlacement::StayShown;
}

} // namespace quenlar
