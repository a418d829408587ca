#pragma once
// The one-frame mailbox between the clients and the keyboard writer.
//
// The mailbox holds the image the clients see: the keyboard's, with every change the clients sent
// merged in. Each change raises the image's generation; the writer takes the newest image (however
// many changes it holds), writes what differs from the keyboard, and takes the next. So the
// latest frame wins, frames that came while a write was in flight are merged into one, and only one
// write is ever in flight. Any thread may change; one thread writes.

#include "model/KeyboardState.h"
#include "openrgb/KeyboardController.h"
#include "openrgb/ServerSession.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace quenlar::openrgb {

class LightingMailbox {
public:
    LightingMailbox(const KeyboardController &controller, const KeyboardState &keyboard);

    // A client's change merged into the image.
    void change(const LightingChange &change);
    // Any other change of the image (a profile loaded, the keyboard changed by another program),
    // run under the mailbox's lock; the writer is woken when `edit` returns true.
    void edit(const std::function<bool(KeyboardState &image)> &edit);
    KeyboardState shown(std::optional<int> &chosenMode) const;

    struct Job {
        KeyboardState image;
        uint64_t generation = 0;
        bool save = false; // a client asked to keep the configuration
    };
    // The writer: waits until the image changed since the last job, or stop(). nullopt after stop().
    std::optional<Job> next();
    // The writer is done with every job so far.
    bool idle() const;
    void stop();
    // How many changes arrived, and how many jobs the writer took (tests and the benchmark).
    uint64_t changes() const;
    uint64_t jobs() const;

private:
    const KeyboardController &controller_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    KeyboardState image_;
    std::optional<int> chosenMode_;
    uint64_t generation_ = 0;
    uint64_t taken_ = 0;
    uint64_t jobs_ = 0;
    bool busy_ = false; // a job is being written
    bool save_ = false;
    bool stopped_ = false;
};

} // namespace quenlar::openrgb
