#pragma once
// The desktop side of the host actions, for the window and for quenlar-ctl alike, with or
// without a graphical session: files, folders and sounds go to the desktop's opener (xdg-open),
// programs start in their own folder, and a desktop entry chosen as a program starts the
// application it describes.
//
// Everything started is detached (its own session, not a child of this process, so nothing is
// left to reap) and gets the path as one argument: no shell ever sees it.

#include "keymap/HostShell.h"

#include <string>
#include <vector>

namespace quenlar {

class DesktopShell final : public HostShell {
public:
    bool openDocument(const std::string &path) override;
    bool openFolder(const std::string &path) override;
    bool startProgram(const std::string &path, const std::string &workingFolder) override;
};

// Starts arguments[0] (looked up in PATH when it holds no "/") with the given arguments in
// folder (unchanged when empty), detached. True once the program is running; false when it
// could not be found or executed.
bool startDetached(const std::vector<std::string> &arguments, const std::string &folder);

} // namespace quenlar
