#pragma once
// The one thread that writes the keyboard for the OpenRGB server: it takes the mailbox's newest
// image and writes it with the link's write-all, which sends only the sections that differ from
// what the keyboard holds (a frame of per-LED colours is one write of the direct layer), one write
// at a time. Before a write it takes in what another program wrote to the keyboard meanwhile,
// except where the clients changed the same thing.

#include "device/HidLink.h"
#include "openrgb/LightingMailbox.h"

#include <functional>
#include <string>
#include <thread>

namespace quenlar::openrgb {

class LightingWriter {
public:
    struct Callbacks {
        // A client asked to keep the configuration: the keyboard went from `before` (the last kept
        // image) to `after`; returns an empty text when it was kept, else why not.
        std::function<std::string(const KeyboardState &before, const KeyboardState &after)> keep;
        std::function<void(const std::string &)> log;
        // After every write that the keyboard took (tests and the benchmark).
        std::function<void(uint64_t generation)> written;
    };

    // `keyboard` is what the keyboard holds now. The thread starts at once.
    LightingWriter(HidLink &link, LightingMailbox &mailbox, const KeyboardState &keyboard, Callbacks callbacks);
    // Stops the mailbox, lets the write in flight finish, and ends the thread.
    ~LightingWriter();
    LightingWriter(const LightingWriter &) = delete;
    LightingWriter &operator=(const LightingWriter &) = delete;

private:
    void run();
    void takeOtherProgramsChanges(KeyboardState &image);

    HidLink &link_;
    LightingMailbox &mailbox_;
    Callbacks callbacks_;
    KeyboardImages images_;
    KeyboardState keptFrom_; // what the configuration was last kept as
    std::thread thread_;
};

} // namespace quenlar::openrgb
