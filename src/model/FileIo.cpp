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

namespace {
// A write that the system refused: the file and the system's reason, in English in every
// language, as the system's own messages are.
Result systemFailure(std::string message) {
    return Result::failure(untranslated(std::move(message)));
}
} // namespace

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

int openOwnFileForReading(const std::filesystem::path &path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool ownFolder(const std::filesystem::path &folder) {
    std::filesystem::path clean = folder.lexically_normal();
    if (!clean.has_filename()) // "a/b/": a trailing slash would make lstat follow a link
        clean = clean.parent_path();
    std::filesystem::path made;
    for (const auto &part : clean) {
        made /= part;
        if (made == made.root_path())
            continue;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info {};
    return ::lstat(clean.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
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
    // The journal's temporaries, known by their files (a link's target may name this folder by
    // another path than `folder`).
    std::vector<std::pair<dev_t, ino_t>> kept;
    for (const auto &temporary : journaledTemporaries(folder)) {
        struct stat info {};
        if (::lstat(temporary.c_str(), &info) == 0)
            kept.emplace_back(info.st_dev, info.st_ino);
    }
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code entryError;
        struct stat info {};
        if (!isTemporaryName(it->path().filename().string()) || !it->is_regular_file(entryError) ||
            ::lstat(it->path().c_str(), &info) != 0 ||
            std::find(kept.begin(), kept.end(), std::pair(info.st_dev, info.st_ino)) != kept.end())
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

namespace {

constexpr std::string_view kKeptAsideMarker = ".damaged-";

// Where a kept copy stands in time: its stamp, then the number a second copy of the same second
// got ("-2", "-3" ...; none is 1).
std::optional<std::pair<std::string, int>> keptCopyOrder(const std::string &name, const std::string &file) {
    const std::string prefix = file + std::string(kKeptAsideMarker);
    if (!name.starts_with(prefix))
        return std::nullopt;
    const std::string rest = name.substr(prefix.size()); // YYYYMMDD-HHMMSS[-N]
    if (rest.size() < 15)
        return std::nullopt;
    int number = 1;
    if (rest.size() > 15) {
        if (rest[15] != '-' || rest.size() > 20 ||
            !std::all_of(rest.begin() + 16, rest.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            rest.size() == 16)
            return std::nullopt;
        number = std::stoi(rest.substr(16));
    }
    return std::pair{rest.substr(0, 15), number};
}

} // namespace

std::vector<std::filesystem::path> keptAsideCopies(const std::filesystem::path &file) {
    std::vector<std::pair<std::pair<std::string, int>, std::filesystem::path>> copies;
    std::error_code error;
    const std::string name = file.filename().string();
    for (std::filesystem::directory_iterator it(file.parent_path().empty() ? "." : file.parent_path(), error), end;
         !error && it != end; it.increment(error)) {
        std::error_code entryError;
        if (!it->is_regular_file(entryError) || it->is_symlink(entryError))
            continue;
        if (const auto order = keptCopyOrder(it->path().filename().string(), name))
            copies.emplace_back(*order, it->path());
    }
    std::sort(copies.begin(), copies.end());
    std::vector<std::filesystem::path> paths;
    for (auto &copy : copies)
        paths.push_back(std::move(copy.second));
    return paths;
}

std::optional<std::filesystem::path> keepAside(const std::filesystem::path &linkOrFile) {
    // A data file the user links to elsewhere is kept aside there: the link stays, and the file
    // made anew lands where the link points.
    return keepOwnFileAside(writeTarget(linkOrFile));
}

std::optional<std::filesystem::path> keepOwnFileAside(const std::filesystem::path &file) {
    char stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr || std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local) == 0)
        return std::nullopt;
    const std::string base = file.string() + std::string(kKeptAsideMarker) + stamp;
    // Numbers go on from the newest copy of this second, so that a name freed by the bound below
    // is not taken again for a newer copy that would then sort as the oldest.
    int first = 1;
    const std::string name = file.filename().string();
    for (const auto &copy : keptAsideCopies(file))
        if (const auto order = keptCopyOrder(copy.filename().string(), name); order && order->first == stamp)
            first = std::max(first, order->second + 1);
    std::optional<std::filesystem::path> kept;
    for (int n = first; n < first + 1000 && !kept; ++n) {
        const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
            kept = candidate;
            break;
        }
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return std::nullopt;
        // A file system without RENAME_NOREPLACE: a hard link never replaces a name either.
        if (::link(file.c_str(), candidate.c_str()) == 0) {
            if (::unlink(file.c_str()) != 0) {
                ::unlink(candidate.c_str());
                return std::nullopt;
            }
            kept = candidate;
            break;
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
    if (!kept)
        return std::nullopt;
    const std::vector<std::filesystem::path> copies = keptAsideCopies(file);
    for (std::size_t i = 0; i + kKeptAsideCopies < copies.size(); ++i) {
        std::error_code ignored;
        if (copies[i] != *kept)
            std::filesystem::remove(copies[i], ignored);
    }
    return kept;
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

namespace {

const char *kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// The new content of `target` in a flushed temporary beside it, with `mode`.
Result writeTemporaryBeside(const std::string &target, mode_t mode, std::span<const uint8_t> bytes,
                            std::string &temporary) {
    std::string temp = target + std::string(kTemporaryMarker) + "XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return systemFailure("Cannot create a file beside " + target + ": " + std::strerror(errno));

    auto fail = [&](const char *what) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return systemFailure(std::string("Cannot ") + what + " " + target + ": " + std::strerror(err));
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
        return systemFailure("Cannot write " + target + ": " + std::strerror(errno));
    }
    temporary = temp;
    return Result::success();
}

Result renameInto(const std::string &temporary, const std::string &target) {
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        return systemFailure("Cannot replace " + target + ": " + std::strerror(err));
    }
    return Result::success();
}

} // namespace

Result replaceableFile(const std::filesystem::path &path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return Result::success(); // missing, or the write itself says what is wrong
    return systemFailure("Cannot write " + path.string() + ": it is " + kindOf(info.st_mode) +
                         ", not a file, and is left as it is");
}

Result writeTemporaryFor(const std::filesystem::path &path, std::span<const uint8_t> bytes, std::string &temporary) {
    const std::string target = writeTarget(path).string();
    if (Result usable = replaceableFile(target); !usable)
        return usable;
    // The file keeps its permissions, and so does a file made anew after the last one was kept
    // aside as damaged (a private 0600 file stays private); any other new file is readable by
    // everyone, like the program's others.
    struct stat existing {};
    mode_t mode = 0644;
    if (::stat(target.c_str(), &existing) == 0)
        mode = existing.st_mode & 07777;
    else if (const auto kept = keptAsideCopies(target); !kept.empty() && ::stat(kept.back().c_str(), &existing) == 0)
        mode = (existing.st_mode & 07777) | 0600; // the user can read and write what is made anew
    return writeTemporaryBeside(target, mode, bytes, temporary);
}

Result writeFileAtomically(const std::filesystem::path &path, std::span<const uint8_t> bytes) {
    return writeFileAtomically(path, bytes, {});
}

Result writeFileAtomically(const std::filesystem::path &path, std::span<const uint8_t> bytes,
                           const std::function<void()> &beforeRename) {
    const std::string target = writeTarget(path).string();
    std::string temp;
    if (Result written = writeTemporaryFor(path, bytes, temp); !written)
        return written;
    if (beforeRename)
        beforeRename();
    return renameInto(temp, target);
}

Result writeOwnFileAtomically(const std::filesystem::path &path, std::span<const uint8_t> bytes) {
    const std::string target = path.string();
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        return systemFailure("Cannot write " + target + ": it is " + kindOf(info.st_mode) +
                             ", not a file, and is left as it is");
    std::string temp;
    if (Result written = writeTemporaryBeside(target, 0600, bytes, temp); !written)
        return written;
    return renameInto(temp, target); // a link in the file's place is replaced, not followed
}

} // namespace quenlar
