#include "keymap/DataLocation.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quenlar {

std::optional<std::string> userDataFolder(const std::function<const char *(const char *)> &environment) {
    auto get = [&](const char *name) -> std::string {
        const char *value = environment ? environment(name) : std::getenv(name);
        return value ? std::string(value) : std::string();
    };
    std::string base = get("XDG_DATA_HOME");
    // The base directory rules ignore a relative XDG_DATA_HOME.
    if (base.empty() || base.front() != '/') {
        const std::string home = get("HOME");
        if (home.empty() || home.front() != '/')
            return std::nullopt;
        base = home + (home.back() == '/' ? "" : "/") + ".local/share";
    }
    if (base.back() != '/')
        base += '/';
    return base + "quenlar/";
}

bool folderWritable(const fs::path &folder) {
    // access() says yes to root on a read-only mount's neighbour folders and no to nothing; a
    // real file tells the truth.
    // A new file of its own (O_EXCL): whatever another user put under that name, a link
    // included, is neither followed nor removed.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path probe =
            folder / (".quenlar-write-test-" + std::to_string(::getpid()) + "-" + std::to_string(attempt));
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

DataPaths resolveDataPaths(const std::string &dataDir, const std::string &programFolder, std::string *error) {
    DataPaths paths = dataPathsIn(dataDir, programFolder);
    std::error_code ec;
    if (paths.dataFolder != paths.programFolder) {
        // --data-dir: a folder that does not exist yet is made, as the user's data folder is.
        fs::create_directories(paths.dataFolder, ec);
        if (ec && error)
            *error = "cannot create the data folder " + paths.dataFolder + ": " + ec.message();
        return paths;
    }
    const bool installed = fs::exists(fs::path(paths.programFolder) / kInstalledMarker, ec);
    if (!installed && folderWritable(paths.programFolder))
        return paths;
    const auto user = userDataFolder();
    if (!user) {
        if (error)
            *error = "no folder for the data files: neither XDG_DATA_HOME nor HOME is set";
        return paths;
    }
    fs::create_directories(*user, ec);
    if (ec) {
        if (error)
            *error = "cannot create the data folder " + *user + ": " + ec.message();
        return paths;
    }
    paths.dataFolder = *user;
    return paths;
}

} // namespace quenlar
