// The desktop session read from the environment: which window system Qt ends up on, what doctor
// says about it, and when the window asks for Qt's own input method instead of the compositor's.

#include "platform/DesktopSession.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace quenlar;

namespace {

// Environment fields in the order of SessionEnvironment: QT_QPA_PLATFORM, XDG_SESSION_TYPE,
// WAYLAND_DISPLAY, WAYLAND_SOCKET, DISPLAY, QT_IM_MODULE.
SessionEnvironment environment(std::string platform, std::string type, std::string wayland, std::string x11,
                               std::string socket = {}, std::string inputMethod = {}) {
    // The parameters take DISPLAY before WAYLAND_SOCKET, but the braced list follows the struct's
    // order, so the two are swapped here. For example, environment("", "", "", "", "5") yields
    // WAYLAND_SOCKET "5" and an empty DISPLAY.
    return {std::move(platform), std::move(type), std::move(wayland),
            std::move(socket),   std::move(x11),  std::move(inputMethod)};
}

} // namespace

// The second argument to windowSystemFor says whether Qt's Wayland platform is at hand, as the
// case names show. QT_QPA_PLATFORM outranks everything else. Its first entry counts, before any
// ';', and so do its leading letters, before any ':'. So "wayland;xcb" gives Wayland even in an
// X11 session without that platform, and "offscreen" gives InMemory even with a live compositor.
// Without a platform setting, a compositor or a handed-over socket means Wayland, and DISPLAY
// alone means X11.
TEST(DesktopSession, WindowSystemFollowsQtsChoice) {
    struct Case {
        const char *name;
        SessionEnvironment environment;
        bool waylandPlatform;
        WindowSystem expected;
    };
    const Case cases[] = {
        {"GNOME on Wayland", environment("", "wayland", "wayland-0", ":0"), true, WindowSystem::Wayland},
        {"Wayland without Qt's platform", environment("", "wayland", "wayland-0", ":0"), false,
         WindowSystem::XWaylandMissing},
        {"Wayland, told to use X11", environment("xcb", "wayland", "wayland-0", ":0"), true,
         WindowSystem::XWaylandChosen},
        {"told to use X11 with options", environment("xcb:nograb", "wayland", "wayland-0", ":0"), true,
         WindowSystem::XWaylandChosen},
        {"told Wayland first", environment("wayland;xcb", "x11", "wayland-1", ":0"), false, WindowSystem::Wayland},
        {"told wayland-egl", environment("wayland-egl", "", "wayland-1", ""), true, WindowSystem::Wayland},
        {"compositor without a session type", environment("", "", "wayland-1", ""), true, WindowSystem::Wayland},
        {"connection handed over", environment("", "", "", "", "5"), true, WindowSystem::Wayland},
        {"X11 session", environment("", "x11", "", ":0"), true, WindowSystem::X11},
        {"X11 display, no session type", environment("", "", "", ":1"), true, WindowSystem::X11},
        {"Wayland session type but only X11 reachable", environment("", "wayland", "", ":0"), true,
         WindowSystem::XWaylandMissing},
        {"tests", environment("offscreen", "wayland", "wayland-0", ":0"), true, WindowSystem::InMemory},
        {"text console", environment("", "tty", "", ""), true, WindowSystem::None},
    };
    // Each row is checked on its own, and the failure message names it.
    for (const Case &c : cases)
        EXPECT_EQ(windowSystemFor(c.environment, c.waylandPlatform), c.expected) << c.name;
}

// Every report is built for the same environment, so the rows test only the wording for each
// system. The InMemory row also shows that the platform's options, here ":fontengine=freetype",
// are cut from the name the report quotes.
TEST(DesktopSession, DoctorNamesTheSessionAndWhatItMeans) {
    const SessionEnvironment offscreen = environment("offscreen:fontengine=freetype", "", "", "");
    struct Case {
        WindowSystem system;
        std::string words;
    };
    const Case cases[] = {
        {WindowSystem::Wayland, "comes to the front only where the desktop allows it"},
        {WindowSystem::Wayland, "minimised instead of hidden"},
        {WindowSystem::XWaylandMissing, "qt6-wayland"},
        {WindowSystem::XWaylandChosen, "QT_QPA_PLATFORM"},
        {WindowSystem::X11, "X11"},
        {WindowSystem::None, "no graphical session"},
        {WindowSystem::InMemory, "asks for offscreen, which draws the window in memory only"},
    };
    // Wayland appears twice, because its report has to carry two separate phrases.
    for (const Case &c : cases) {
        const std::string text = sessionReport(c.system, offscreen).english();
        EXPECT_NE(text.find(c.words), std::string::npos) << text;
        // A '%' left in the text would mean that a placeholder in the message was never filled.
        EXPECT_EQ(text.find('%'), std::string::npos) << "a placeholder left in: " << text;
    }
}

// Qt's Wayland input method needs the compositor's seat; the window asks for Qt's own only where
// the compositor is known to have none and the user chose nothing.
TEST(DesktopSession, InputMethodWithoutASeatIsQtsOwn) {
    // The two environments differ only in QT_IM_MODULE. The sixth argument needs the empty fifth
    // (the socket) written out before it.
    const SessionEnvironment plain = environment("wayland", "", "wayland-1", "");
    const SessionEnvironment chosen = environment("wayland", "", "wayland-1", "", "", "ibus");
    struct Case {
        const char *name;
        WindowSystem system;
        // This is a reference, which is fine here because plain and chosen outlive the array.
        const SessionEnvironment &environment;
        std::optional<bool> seat;
        std::optional<std::string> expected;
    };
    // Only the first row gets "compose": it needs Wayland, a compositor known to have no seat
    // (false, not unknown) and no QT_IM_MODULE. Every other row keeps Qt's default.
    const Case cases[] = {
        {"headless compositor", WindowSystem::Wayland, plain, false, "compose"},
        {"desktop with a seat", WindowSystem::Wayland, plain, true, std::nullopt},
        {"compositor not asked", WindowSystem::Wayland, plain, std::nullopt, std::nullopt},
        {"user's input method", WindowSystem::Wayland, chosen, false, std::nullopt},
        {"X11 through XWayland", WindowSystem::XWaylandChosen, plain, false, std::nullopt},
        {"X11", WindowSystem::X11, plain, false, std::nullopt},
    };
    // An empty optional means the window leaves Qt's input method alone.
    for (const Case &c : cases)
        EXPECT_EQ(inputMethodFor(c.system, c.environment, c.seat), c.expected) << c.name;
}
