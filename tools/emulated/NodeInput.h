#pragma once
// The input reports waiting on one emulated hidraw node. umockdev makes the node a pty and does
// not emulate poll(), so a reader's poll() looks at the pty: while reports wait, one byte sits in
// it (written on the side umockdev keeps, taken back on the node's side, which this process opens
// too), and every read() hands out one report.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quenlar::emulated {

class NodeInput {
public:
    NodeInput() = default;
    ~NodeInput();
    NodeInput(const NodeInput &) = delete;
    NodeInput &operator=(const NodeInput &) = delete;

    // The pty's two sides: the one umockdev keeps, and the node file (opened here). False when
    // either is missing.
    bool attach(int master, const std::string &nodeFile);

    void push(std::vector<uint8_t> report);
    // The next report; waits at most `grace` for one (a reader polls first, so one normally
    // waits already).
    std::optional<std::vector<uint8_t>> pop(std::chrono::milliseconds grace);
    // Drops what waits (a newly opened file sees only what arrives after it opened).
    void clear();
    // The node fails: readable from now on (every read an error) until clear().
    void fail();

    int reportsHandedOut() const { return handedOut_; }

private:
    void makeReadable(); // with mutex_ held
    void takeReadable(); // with mutex_ held

    int master_ = -1;
    int slave_ = -1;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::vector<uint8_t>> reports_;
    bool readable_ = false;
    std::atomic<int> handedOut_{0};
};

} // namespace quenlar::emulated
