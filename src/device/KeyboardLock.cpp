#include "device/KeyboardLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sstream>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace quenlar {

namespace {

// A file name from any text: letters, digits, '.', '-' and '_' stay, the rest become '_'; a long
// name keeps its end and a hash of the whole.
std::string fileNamePart(const std::string &key) {
    std::string name;
    for (char c : key) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        name += plain ? c : '_';
    }
    if (name.size() > 120)
        name = std::to_string(std::hash<std::string>{}(key)) + "-" + name.substr(name.size() - 100);
    return name;
}

std::string readAll(int fd) {
    std::string text;
    char buffer[256];
    off_t at = 0;
    for (ssize_t n; (n = ::pread(fd, buffer, sizeof buffer, at)) > 0; at += n)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

struct LockFileContent {
    LockHolder holder;
    std::optional<uint64_t> writes;
};

LockFileContent parse(const std::string &text) {
    LockFileContent content;
    std::istringstream in(text);
    std::string first;
    std::getline(in, first);
    std::istringstream holder(first);
    holder >> content.holder.process;
    std::getline(holder >> std::ws, content.holder.program);
    uint64_t writes = 0;
    if (in >> writes)
        content.writes = writes;
    else if (text.empty())
        content.writes = 0; // a lock file nobody wrote yet
    return content;
}

} // namespace

std::optional<KeyboardLockOptions> lockOptionsFor(std::string program, bool virtualDevice,
                                                  const std::string &stateFile) {
    KeyboardLockOptions options;
    options.program = std::move(program);
    if (virtualDevice) {
        if (stateFile.empty())
            return std::nullopt;
        options.fixedFile = stateFile + ".lock";
    }
    return options;
}

KeyboardLock::KeyboardLock(KeyboardLockOptions options) : options_(std::move(options)) {
    if (options_.folder.empty())
        options_.folder = runtimeFolder();
}

KeyboardLock::~KeyboardLock() {
    release();
}

std::string KeyboardLock::runtimeFolder() {
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime ? runtime : "/tmp";
}

std::string KeyboardLock::pathFor(const std::string &deviceKey) const {
    if (!options_.fixedFile.empty())
        return options_.fixedFile;
    // /tmp is shared by every user: each user's programs have their own locks there.
    const bool shared = options_.folder == "/tmp" || options_.folder == "/tmp/";
    const std::string user = shared ? std::to_string(::getuid()) + "-" : "";
    return options_.folder + "/quenlar-" + user + fileNamePart(deviceKey) + ".lock";
}

std::optional<LockHolder> KeyboardLock::acquire(const std::string &deviceKey) {
    release();
    const int fd = ::open(pathFor(deviceKey).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + options_.wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if ((error != EWOULDBLOCK && error != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            const bool busy = error == EWOULDBLOCK || error == EINTR;
            LockHolder holder = parse(readAll(fd)).holder;
            ::close(fd);
            if (!busy)
                return std::nullopt; // a folder without file locks: go on unlocked
            if (holder.program.empty())
                holder.program = "another program";
            return holder;
        }
        std::this_thread::sleep_for(options_.poll);
    }
    fd_ = fd;
    writes_ = parse(readAll(fd)).writes.value_or(0);
    writeContent();
    return std::nullopt;
}

void KeyboardLock::release() {
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

void KeyboardLock::countWrite() {
    if (fd_ < 0)
        return;
    ++writes_;
    writeContent();
}

void KeyboardLock::writeContent() {
    // Written over the old content, then cut to length, so that a reader never finds it empty.
    const std::string text =
        std::to_string(::getpid()) + " " + options_.program + "\n" + std::to_string(writes_) + "\n";
    if (::pwrite(fd_, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()))
        (void)::ftruncate(fd_, static_cast<off_t>(text.size()));
}

std::optional<uint64_t> KeyboardLock::peekWriteCount(const std::string &deviceKey) const {
    const int fd = ::open(pathFor(deviceKey).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? std::optional<uint64_t>(0) : std::nullopt;
    const std::string text = readAll(fd);
    ::close(fd);
    return parse(text).writes;
}

} // namespace quenlar
