/*
 * Keeps one node's report queue and mirrors it into a single byte in the pty. push and fail write
 * that byte on umockdev's side when none is there, and pop and clear drain it from the node side.
 * pop writes the byte back while reports remain. mutex_ guards the queue and readable_, and
 * arrived_ wakes a pop waiting out its grace period.
 */
#include "NodeInput.h"

#include <fcntl.h>
#include <unistd.h>

namespace quenlar::emulated {

NodeInput::~NodeInput() {
    if (slave_ >= 0)
        ::close(slave_);
}

bool NodeInput::attach(int master, const std::string &nodeFile) {
    master_ = master;
    // Nonblocking, so takeReadable's drain loop ends as soon as the pty is empty.
    slave_ = ::open(nodeFile.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    return master_ >= 0 && slave_ >= 0;
}

void NodeInput::push(std::vector<uint8_t> report) {
    std::lock_guard lock(mutex_);
    reports_.push_back(std::move(report));
    makeReadable();
    arrived_.notify_all();
}

std::optional<std::vector<uint8_t>> NodeInput::pop(std::chrono::milliseconds grace) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, grace, [&] { return !reports_.empty(); });
    takeReadable();
    if (reports_.empty())
        return std::nullopt;
    auto report = std::move(reports_.front());
    reports_.pop_front();
    if (!reports_.empty())
        makeReadable();
    ++handedOut_;
    return report;
}

void NodeInput::clear() {
    std::lock_guard lock(mutex_);
    reports_.clear();
    takeReadable();
}

void NodeInput::fail() {
    std::lock_guard lock(mutex_);
    reports_.clear();
    makeReadable();
}

void NodeInput::makeReadable() {
    if (readable_)
        return;
    const char byte = 'r';
    if (::write(master_, &byte, 1) == 1)
        readable_ = true;
}

void NodeInput::takeReadable() {
    char drained[64];
    while (::read(slave_, drained, sizeof drained) > 0) {
    }
    readable_ = false;
}

} // namespace quenlar::emulated
