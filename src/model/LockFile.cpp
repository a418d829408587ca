/*
 * Takes an exclusive flock on a per-user lock file and reads or writes the holder line kept in it.
 * acquire() checks the path with lstat, opens it without following links and checks the open file
 * again with fstat. It then retries a non-blocking flock, with doubling pauses, until the lock is
 * held, the wait runs out or a WaitControl cancels; while waiting it publishes the current holder
 * parsed from the file. The held descriptor stays in fd_ until release(), which the destructor and
 * every new acquire() call first. The other functions turn raw file content into a holder name and
 * process id, dropping escape sequences and invisible characters from the name.
 */
#include "model/LockFile.h"

#include "model/Utf8.h"
#include "model/WaitControl.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quenlar {

namespace {

// The most bytes read from a lock file; readContent stops once it reaches this and trims the
// result to it.
constexpr std::size_t kMaxContentBytes = 4096;

std::string modeText(mode_t mode) {
    char text[8];
    // Keeps the permission bits only, as four octal digits: mode 0100664 gives "0664".
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Why the file `st` describes must not be used as a lock file; nullopt when it may.
std::optional<Text> fileProblem(const struct stat &st) {
    if (S_ISLNK(st.st_mode))
        return QUENLAR_TEXT("LockFile", "a symbolic link is in its place; remove the link");
    if (S_ISDIR(st.st_mode))
        return QUENLAR_TEXT("LockFile", "a folder is in its place; remove the folder");
    if (!S_ISREG(st.st_mode))
        return QUENLAR_TEXT("LockFile", "something other than a file is in its place; remove it");
    if (st.st_uid != ::geteuid())
        return QUENLAR_TEXT("LockFile", "it belongs to another user (user id %1); remove it")
            .arg(std::to_string(st.st_uid));
    // Group or other write permission refuses the file even when the owner matches.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QUENLAR_TEXT("LockFile", "other users may write to it (mode %1); remove it").arg(modeText(st.st_mode));
    if (st.st_nlink > 1)
        return QUENLAR_TEXT("LockFile", "it has more than one name (a hard link); remove it");
    return std::nullopt;
}

Text openProblem(int error) {
    switch (error) {
    // open with O_NOFOLLOW reports a final symbolic link as ELOOP, so this gives the same text
    // that fileProblem gives for a link.
    case ELOOP:
        return QUENLAR_TEXT("LockFile", "a symbolic link is in its place; remove the link");
    case EISDIR:
        return QUENLAR_TEXT("LockFile", "a folder is in its place; remove the folder");
    case ENOENT:
        return QUENLAR_TEXT("LockFile", "its folder does not exist");
    default:
        return QUENLAR_TEXT("LockFile", "it cannot be opened or made (%1)").arg(std::strerror(error));
    }
}

LockAttempt refused(const std::filesystem::path &path, Text problem) {
    return LockAttempt::refused(path.string(), std::move(problem));
}

std::string readContent(int fd) {
    std::string text;
    char buffer[512];
    off_t at = 0;
    // pread from offset 0 onward leaves the descriptor's position untouched. Reading stops at end
    // of file, on an error, or once 4096 bytes are gathered; the last 512-byte read may overshoot
    // and is cut back below.
    for (ssize_t n; text.size() < kMaxContentBytes && (n = ::pread(fd, buffer, sizeof buffer, at)) > 0; at += n)
        text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kMaxContentBytes)
        text.resize(kMaxContentBytes);
    return text;
}

bool missing(const std::filesystem::path &path) {
    struct stat st;
    // True only when lstat fails with ENOENT; a path that exists, or that fails for another
    // reason, counts as present.
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// Code points that show nothing or turn the text around: zero-width marks, bidirectional
// controls, the byte order mark, interlinear annotation marks, line and paragraph separators.
bool invisibleFormat(char32_t c) {
    // U+00AD, the soft hyphen, is dropped as well.
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) || c == 0x00AD;
}

// The index after the escape sequence starting with ESC at text[i].
std::size_t afterEscape(std::string_view text, std::size_t i) {
    ++i;
    if (i >= text.size())
        return i;
    const char kind = text[i++];
    // For ESC [ 3 1 m the loop skips "31" and returns the index after 'm'; an unterminated
    // sequence runs to the end of the text.
    if (kind == '[') { // CSI: parameters up to a final byte
        while (i < text.size() && !(text[i] >= 0x40 && text[i] <= 0x7E))
            ++i;
        return std::min(i + 1, text.size());
    }
    if (kind == ']' || kind == 'P' || kind == '_' || kind == '^' || kind == 'X') { // strings: up to BEL or ESC '\'
        while (i < text.size()) {
            if (text[i] == '\a')
                return i + 1;
            // ESC ends the string together with the byte after it; min keeps the index inside the
            // text when ESC is the last byte.
            if (text[i] == '\x1b')
                return std::min(i + 2, text.size());
            ++i;
        }
        return i;
    }
    // Any other byte after ESC, for example ESC c, is dropped together with the ESC.
    return i; // a two-character sequence
}

} // namespace

LockFile::~LockFile() {
    release();
}

namespace {
void stopWaiting(const LockFileOptions &options) {
    if (options.control)
        options.control->setLockWait(std::nullopt);
}
} // namespace

LockAttempt LockFile::acquire(const std::filesystem::path &path, const LockFileOptions &options) {
    // Drops any lock already held, so one LockFile holds at most one file at a time.
    release();
    // A file that is not the user's own is refused before it is even opened (a device is not
    // touched); the check on the open file below is the one that counts.
    struct stat st;
    // If lstat fails, for example because the file does not exist yet, the open below decides.
    if (::lstat(path.c_str(), &st) == 0)
        if (auto problem = fileProblem(st))
            return refused(path, std::move(*problem));
    // The 0600 mode applies only when open creates the file; O_NOFOLLOW makes open fail on a link
    // instead of opening its target.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        const int error = errno;
        // With readOnlyFolderGoesOnUnlocked, a read-only file system, or a folder that forbids
        // creating a missing file, yields Unlocked instead of an error, and the caller runs
        // without the lock.
        if (options.readOnlyFolderGoesOnUnlocked && (error == EROFS || (error == EACCES && missing(path))))
            return LockAttempt{LockOutcome::Unlocked, path.string(), {}, {}};
        return refused(path, openProblem(error));
    }
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return refused(path, openProblem(error));
    }
    // This check describes the file actually opened, even if the path was replaced after the lstat
    // above.
    if (auto problem = fileProblem(st)) {
        ::close(fd);
        return refused(path, std::move(*problem));
    }

    const auto deadline = std::chrono::steady_clock::now() + options.wait;
    // A poll below 1 ms is raised to 1 ms; the first pause is 2 ms or poll, whichever is shorter.
    const auto longest = std::max(options.poll, std::chrono::milliseconds(1));
    auto pause = std::min(longest, std::chrono::milliseconds(2)); // short pauses first
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        // An interrupted flock is retried at once, without a pause.
        if (error == EINTR)
            continue;
        // Any error other than the lock being taken by someone else ends the attempt and closes
        // the file.
        if (error != EWOULDBLOCK) {
            ::close(fd);
            if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL)
                return LockAttempt{LockOutcome::Unlocked, path.string(), {}, {}}; // no file locks here
            return LockAttempt::refused(path.string(),
                                        QUENLAR_TEXT("LockFile", "it cannot be locked (%1)").arg(std::strerror(error)));
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            // The holder is read before close, while fd is still valid; with a wait of zero, this
            // first check is the only one.
            LockAttempt busy{LockOutcome::Busy, path.string(), lockHolderFrom(readContent(fd)), {}};
            ::close(fd);
            stopWaiting(options);
            return busy;
        }
        // The last nap is cut so that it ends at the deadline.
        const auto nap = std::min<std::chrono::steady_clock::duration>(pause, deadline - now);
        if (options.control) {
            // The holder is read again each round, so the waiting notice follows a change of
            // holder.
            options.control->setLockWait(LockWait{options.thing, lockHolderFrom(readContent(fd))});
            if (!options.control->pause(nap)) {
                LockAttempt cancelled{LockOutcome::Cancelled, path.string(), lockHolderFrom(readContent(fd)), {}};
                ::close(fd);
                stopWaiting(options);
                return cancelled;
            }
        } else {
            std::this_thread::sleep_for(nap);
        }
        // With a poll of 100 ms the pauses run 2, 4, 8, 16, 32, 64, 100, 100 ms.
        pause = std::min(pause * 2, longest);
    }
    // Clears the waiting notice before the lock is reported as Held.
    stopWaiting(options);
    fd_ = fd;
    return LockAttempt{LockOutcome::Held, path.string(), {}, {}};
}

void LockFile::release() {
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    // Setting -1 makes a second release, or the destructor after release, do nothing.
    fd_ = -1;
}

std::string LockFile::content() const {
    // Empty while no lock is held.
    return fd_ < 0 ? std::string() : readContent(fd_);
}

void LockFile::write(const std::string &text) {
    if (fd_ < 0)
        return; // only ever into the file checked and held
    // Writes from offset 0, then truncates to the new length, so a shorter text leaves no tail of
    // the old one; a short or failed write skips the truncate.
    if (::pwrite(fd_, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()))
        (void)::ftruncate(fd_, static_cast<off_t>(text.size()));
}

// Reads another holder's file without locking it. Returns nullopt when the file cannot be opened
// or fails fileProblem, and sets *missingFile only on ENOENT.
std::optional<std::string> peekLockFile(const std::filesystem::path &path, bool *missingFile) {
    if (missingFile)
        *missingFile = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (missingFile && errno == ENOENT)
            *missingFile = true;
        return std::nullopt;
    }
    struct stat st;
    std::optional<std::string> text;
    if (::fstat(fd, &st) == 0 && !fileProblem(st))
        text = readContent(fd);
    ::close(fd);
    return text;
}

std::optional<Text> lockFolderProblem(const std::filesystem::path &folder, bool privateOnly) {
    struct stat st;
    // Uses lstat, so a symbolic link to a folder is reported as a link and not followed.
    if (::lstat(folder.c_str(), &st) != 0)
        return QUENLAR_TEXT("LockFile", "cannot be used (%1)").arg(std::strerror(errno));
    if (S_ISLNK(st.st_mode))
        return QUENLAR_TEXT("LockFile", "is a symbolic link");
    if (!S_ISDIR(st.st_mode))
        return QUENLAR_TEXT("LockFile", "is not a folder");
    if (st.st_uid != ::geteuid())
        return QUENLAR_TEXT("LockFile", "belongs to another user (user id %1)").arg(std::to_string(st.st_uid));
    // With privateOnly, any group or other permission bit refuses the folder, for example mode
    // 0750.
    if (privateOnly && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QUENLAR_TEXT("LockFile", "is open to other users (mode %1)").arg(modeText(st.st_mode));
    return std::nullopt;
}

std::string printableName(std::string_view text, std::size_t maxBytes) {
    std::string name;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Escape sequences are skipped whole, so colour codes and terminal titles in the content
        // never reach the name.
        if (c == 0x1B) {
            i = afterEscape(text, i);
            continue;
        }
        std::size_t length = 1;
        // Of ASCII, only the printable characters 0x20..0x7E are kept.
        bool keep = c >= 0x20 && c < 0x7F;
        if (c >= 0x80) {
            char32_t code = 0;
            // A length of 0 is taken as undecodable: keep becomes false and length becomes 1, so
            // exactly one byte is dropped.
            length = decodeUtf8(text, i, code);
            // C1 controls below U+00A0 are dropped together with the invisible formats.
            keep = length > 0 && code >= 0xA0 && !invisibleFormat(code);
            length = std::max<std::size_t>(length, 1);
        }
        if (keep) {
            // Stops before a character that would pass maxBytes, so the name never ends in a cut
            // multi-byte sequence.
            if (name.size() + length > maxBytes)
                break;
            name.append(text.substr(i, length));
        }
        i += length;
    }
    // Leading and trailing blanks are trimmed; text made only of blanks gives an empty name.
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

bool processRuns(long pid) {
    // Rejects 0, negative values and values above int's range, so kill is only ever sent to a
    // single process id.
    if (pid <= 0 || pid > INT_MAX)
        return false;
    // Signal 0 only tests for the process; EPERM means it exists but signalling it is not
    // permitted.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

LockHolder lockHolderFrom(std::string_view content) {
    // Only the first line of the content counts.
    const std::string_view line = content.substr(0, content.find('\n'));
    std::size_t at = 0;
    long pid = 0;
    // Stops taking digits once pid passes INT_MAX, and processRuns then rejects that value.
    while (at < line.size() && line[at] >= '0' && line[at] <= '9' && pid <= INT_MAX)
        pid = pid * 10 + (line[at++] - '0');
    // Content "1234 editor" gives pid 1234 and name "editor" if process 1234 runs. No leading
    // digits, no blank after them, or a process that is gone all give kAnotherProgram with pid 0.
    if (at == 0 || at >= line.size() || line[at] != ' ' || !processRuns(pid))
        return {kAnotherProgram, 0};
    std::string program = printableName(line.substr(at + 1));
    // A name that prints as nothing also falls back to kAnotherProgram, but keeps the live pid.
    return {program.empty() ? kAnotherProgram : std::move(program), pid};
}

} // namespace quenlar
