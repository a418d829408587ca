#include "keymap/ProgramFolder.h"

#include "model/DataFolderLock.h"
#include "model/FileIo.h"

#include <system_error>

namespace quenlar {

namespace {
std::string withTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}
} // namespace

std::string folderOfExecutable(const std::filesystem::path &executable) {
    return withTrailingSlash(executable.parent_path().string());
}

std::string programFolder() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && executable.has_parent_path())
        return folderOfExecutable(executable);
    const auto current = std::filesystem::current_path(error);
    return withTrailingSlash(error ? std::string(".") : current.string());
}

DataPaths dataPathsIn(const std::string &dataFolder, const std::string &programFolder) {
    return {withTrailingSlash(programFolder), withTrailingSlash(dataFolder.empty() ? programFolder : dataFolder)};
}

Text DataPaths::removeStaleTemporaries() const {
    // A paired write that a crash stopped is finished first (taking the lock does it), so that
    // its temporaries are files again. The lock is tried once, without waiting: a folder busy with
    // another program is left to it, and its temporaries to the next start (they are only a
    // crash's leftovers), so that a command waits for the folder once, with its own lock, and no
    // longer than that lock's bound. A lock that cannot be used is reported by the command's own.
    DataFolderLock lock(dataFolder, "quenlar", std::chrono::milliseconds(0));
    if (!lock.acquire())
        return {};
    quenlar::removeStaleTemporaries(dataFolder);
    quenlar::removeStaleTemporaries(profileFolder());
    return lock.journalProblem();
}

} // namespace quenlar
