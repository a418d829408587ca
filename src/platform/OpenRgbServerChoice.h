#pragma once
// Whether the window serves the keyboard's lights to OpenRGB SDK clients, remembered across starts
// in "$XDG_CONFIG_HOME/quenlar/openrgb-server.conf" (~/.config/... when XDG_CONFIG_HOME is unset
// or not an absolute path). The file holds "key=value" lines:
//
//   on=yes|no              whether the window starts the server (no unless told)
//   port=6742              the TCP port, 0 to 65535 (0: any free port)
//   listen=127.0.0.1       the IPv4 address to listen on
//   direct-layer=5         the custom layer (DIY1 to DIY5) that OpenRGB's "Direct" mode shows
//
// The window writes "on" and "direct-layer" from its menu; "port" and "listen" are there for the
// user to edit. Lines the program does not know and values out of range are left at their
// defaults, so a file written by hand never stops the window. The server itself is
// `quenlar-ctl openrgb-server`, run by the window with the keyboard it talks to.

#include "model/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quenlar {

struct OpenRgbServerChoice {
    bool on = false;
    int port = 6742;
    std::string listen = "127.0.0.1";
    int directLayer = 5; // 1..5
};

std::filesystem::path openRgbServerChoicePath();

// The choice in `file`; the defaults where the file or a line is missing or unusable.
OpenRgbServerChoice readOpenRgbServerChoice(const std::filesystem::path &file = openRgbServerChoicePath());

// Writes the whole choice (through a temporary file renamed into place); the message says why not.
Result writeOpenRgbServerChoice(const OpenRgbServerChoice &choice,
                                const std::filesystem::path &file = openRgbServerChoicePath());

// The keyboard the server is to talk to, as the window's own options name it.
struct ServedKeyboard {
    bool virtualDevice = false;
    std::string stateFile; // the virtual keyboard's; empty: it lives in the window's memory only
    std::string dataDir;   // empty: the data folder the programs choose themselves
    bool chinese = false;  // the server's messages in Chinese
};

// Whether another program can reach the keyboard: a USB keyboard, or a virtual one kept in a file.
// A virtual keyboard in the window's memory only cannot be served by a program of its own.
bool servable(const ServedKeyboard &keyboard);

// The arguments of quenlar-ctl that serve `keyboard` as `choice` says.
std::vector<std::string> openRgbServerArguments(const ServedKeyboard &keyboard, const OpenRgbServerChoice &choice);

} // namespace quenlar
