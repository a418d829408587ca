#include "model/DataFolderLock.h"

#include "model/PairedWrite.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace quenlar {

namespace {

std::string holderOf(int fd) {
    char buffer[256];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    std::istringstream in(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0));
    long process = 0;
    std::string program;
    if (!(in >> process) || !std::getline(in >> std::ws, program) || program.empty())
        return "another program";
    return program + " (process " + std::to_string(process) + ")";
}

} // namespace

DataFolderLock::DataFolderLock(std::filesystem::path folder, std::string program, std::chrono::milliseconds wait)
    : folder_(std::move(folder)), program_(std::move(program)), wait_(wait) {}

DataFolderLock::~DataFolderLock() {
    release();
}

Result DataFolderLock::acquire() {
    release();
    const int fd = ::open((folder_ / kDataFolderLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        finishPairedWrite(folder_);
        return Result::success(); // a read-only folder: nothing is written there anyway
    }
    const auto deadline = std::chrono::steady_clock::now() + wait_;
    auto pause = std::chrono::milliseconds(2);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            ::close(fd); // no file locks on this file system: go on unlocked
            finishPairedWrite(folder_);
            return Result::success();
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            const std::string holder = holderOf(fd);
            ::close(fd);
            const std::string folder = folder_.string();
            return Result::failure("The data folder " + folder + " is in use by " + holder +
                                   "; try again when it has finished.\n数据文件夹 " + folder + " 正被 " + holder +
                                   " 使用，请稍后再试。");
        }
        // Short pauses first, so that a change of a few milliseconds is not waited for long.
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    fd_ = fd;
    const std::string text = std::to_string(::getpid()) + " " + program_ + "\n";
    if (::pwrite(fd_, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()))
        (void)::ftruncate(fd_, static_cast<off_t>(text.size()));
    finishPairedWrite(folder_);
    return Result::success();
}

void DataFolderLock::release() {
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace quenlar
