#include "model/FileIo.h"

#include "model/PairedWrite.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace quenlar {

std::optional<std::vector<uint8_t>> readWholeFile(const std::filesystem::path &path, std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    // Read straight into a buffer of the file's size and one byte more: a file that grew since the
    // fstat (or whose size the system does not state) fills it, and the buffer grows, up to one
    // byte beyond the bound, so that a file too big shows.
    const std::size_t limit = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
    std::vector<uint8_t> bytes(std::min(static_cast<std::size_t>(info.st_size), maxBytes) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(std::min(bytes.size() * 2, limit));
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
        if (used > maxBytes) { // grew while read
            ::close(fd);
            return std::nullopt;
        }
    }
    bytes.resize(used);
    ::close(fd);
    return bytes;
}

namespace {

// A write's temporary beside its file: "keymap.bin.partial-Ab3dE9", the file's name, a marker no
// user's own file is likely to carry, and the six letters or digits mkstemp() fills in.
constexpr std::string_view kTemporaryMarker = ".partial-";

bool isTemporaryName(const std::string &name) {
    const auto marker = name.rfind(kTemporaryMarker);
    if (marker == std::string::npos || name.size() - marker != kTemporaryMarker.size() + 6)
        return false;
    if (!std::string_view(name).substr(0, marker).ends_with(".bin"))
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(marker + kTemporaryMarker.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

int removeStaleTemporaries(const std::filesystem::path &folder, std::chrono::seconds minimumAge) {
    int removed = 0;
    std::error_code error;
    const auto now = std::filesystem::file_time_type::clock::now();
    const std::vector<std::filesystem::path> kept = journaledTemporaries(folder);
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code entryError;
        if (!isTemporaryName(it->path().filename().string()) || !it->is_regular_file(entryError) ||
            std::find(kept.begin(), kept.end(), std::filesystem::absolute(it->path()).lexically_normal()) != kept.end())
            continue;
        const auto written = it->last_write_time(entryError);
        if (entryError || now - written < minimumAge)
            continue;
        if (std::filesystem::remove(it->path(), entryError))
            ++removed;
    }
    return removed;
}

std::filesystem::path writeTarget(const std::filesystem::path &path) {
    std::filesystem::path target = path;
    std::error_code error;
    // A bounded walk: a loop of links ends the walk where it stands, and the rename then fails
    // with the system's own reason.
    for (int hop = 0; hop < 40 && std::filesystem::is_symlink(target, error); ++hop) {
        const std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error)
            break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

std::optional<std::filesystem::path> keepAside(const std::filesystem::path &file) {
    char stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr || std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local) == 0)
        return std::nullopt;
    const std::string base = file.string() + ".damaged-" + stamp;
    for (int n = 1; n < 1000; ++n) {
        const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0)
            return std::filesystem::path(candidate);
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return std::nullopt;
        // A file system without RENAME_NOREPLACE: a hard link never replaces a name either.
        if (::link(file.c_str(), candidate.c_str()) == 0) {
            if (::unlink(file.c_str()) == 0)
                return std::filesystem::path(candidate);
            ::unlink(candidate.c_str());
            return std::nullopt;
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

bool holdsUnusableFile(const std::filesystem::path &path, std::initializer_list<std::size_t> usableSizes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno != ENOENT; // there, but not even its size can be seen
    if (!S_ISREG(info.st_mode) ||
        std::find(usableSizes.begin(), usableSizes.end(), static_cast<std::size_t>(info.st_size)) == usableSizes.end())
        return true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return true;
    ::close(fd);
    return false;
}

Result writeFileAtomically(const std::filesystem::path &path, std::span<const uint8_t> bytes) {
    return writeFileAtomically(path, bytes, {});
}

Result writeTemporaryFor(const std::filesystem::path &path, std::span<const uint8_t> bytes, std::string &temporary) {
    const std::string target = writeTarget(path).string();
    // The file keeps its permissions; a new file is readable by everyone, like the program's others.
    struct stat existing {};
    const mode_t mode = ::stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    std::string temp = target + std::string(kTemporaryMarker) + "XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return Result::failure("Cannot create a file beside " + target + ": " + std::strerror(errno));

    auto fail = [&](const char *what) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return Result::failure(std::string("Cannot ") + what + " " + target + ": " + std::strerror(err));
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("write");
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        return fail("write");
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        return Result::failure("Cannot write " + target + ": " + std::strerror(errno));
    }
    temporary = temp;
    return Result::success();
}

Result writeFileAtomically(const std::filesystem::path &path, std::span<const uint8_t> bytes,
                           const std::function<void()> &beforeRename) {
    const std::string target = writeTarget(path).string();
    std::string temp;
    if (Result written = writeTemporaryFor(path, bytes, temp); !written)
        return written;
    if (beforeRename)
        beforeRename();
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Result::failure("Cannot replace " + target + ": " + std::strerror(err));
    }
    return Result::success();
}

} // namespace quenlar
