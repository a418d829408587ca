#pragma once
// One OpenRGB server per keyboard: two servers would fight over the direct layer. A server holds a
// lock file named after its keyboard for as long as it serves: beside a virtual keyboard's state
// file ("<STATE_FILE>.openrgb-server.lock"), or in the user's runtime folder for a USB keyboard
// (named by the path of its configuration interface). A virtual keyboard without a state file
// lives in one process and needs none. Any program that serves the keyboard (quenlar-ctl
// openrgb-server, the window) takes the same lock.

#include "model/LockFile.h"

#include <filesystem>
#include <optional>
#include <string>

namespace quenlar::openrgb {

// The lock file of the keyboard the options name; nullopt when none is needed.
std::optional<std::filesystem::path> serverLockFile(bool virtualDevice, const std::string &stateFile,
                                                    const std::string &devicePath);

// Takes the lock without waiting and writes "<pid> <program>" into it. Returns an empty text
// when this program may serve, otherwise why not (another server, naming it, or a lock file that
// cannot be used safely).
std::string takeServerLock(const std::optional<std::filesystem::path> &file, LockFile &lock,
                           const std::string &program);

} // namespace quenlar::openrgb
