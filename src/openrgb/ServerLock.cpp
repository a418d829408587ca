/*
 * Finds the lock file that keeps a keyboard to one OpenRGB server and takes it without waiting. A
 * refusal becomes a message for the user. serverLockFile names the file, and takeServerLock takes
 * its result.
 */
#include "openrgb/ServerLock.h"

#include "device/KeyboardLock.h"

#include <cctype>
#include <unistd.h>

namespace quenlar::openrgb {

std::optional<std::filesystem::path> serverLockFile(bool virtualDevice, const std::string &stateFile,
                                                    const std::string &devicePath) {
    // A virtual keyboard without a state file gets no lock path, so takeServerLock returns an
    // empty text at once.
    if (virtualDevice)
        return stateFile.empty() ? std::nullopt
                                 : std::optional<std::filesystem::path>(stateFile + ".openrgb-server.lock");
    std::string name = devicePath;
    // Every non-alphanumeric byte becomes '_', so "/dev/hidraw3" gives
    // "quenlar-openrgb-server_dev_hidraw3.lock".
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return std::filesystem::path(KeyboardLock::runtimeFolder()) / ("quenlar-openrgb-server" + name + ".lock");
}

std::string takeServerLock(const std::optional<std::filesystem::path> &file, LockFile &lock,
                           const std::string &program) {
    if (!file)
        return {};
    LockFileOptions options;
    // A zero wait makes a busy lock come back at once instead of blocking the program's start.
    options.wait = std::chrono::milliseconds(0);
    const LockAttempt attempt = lock.acquire(*file, options);
    if (attempt.mayGoOn()) {
        // Only a lock actually held gets the "<pid> <program>" line; going on without holding it
        // writes nothing.
        if (attempt.held())
            lock.write(std::to_string(::getpid()) + " " + program + "\n");
        return {};
    }
    if (attempt.busy())
        return "another OpenRGB server (" + attempt.holder.program +
               (attempt.holder.process ? ", process " + std::to_string(attempt.holder.process) : std::string()) +
               ") serves this keyboard already";
    return "the server's lock file " + attempt.file + " cannot be used: " + attempt.reason.english();
}

} // namespace quenlar::openrgb
