#pragma once
// How a keyboard sequence ended. A failure names the step the keyboard did not answer, and
// reads as one sentence.

#include "model/Text.h"

#include <string>

namespace quenlar {

enum class LinkFailure {
    None,
    NoKeyboard,        // the interface is not open
    Disconnected,      // a report could not be sent or read: the keyboard went away
    NoAcknowledgement, // a write step was not acknowledged in time
    NoBlockData,       // a block read got nothing in time
    NotTaken,          // the keyboard reads back none of the lighting change the write just sent
    KeyboardBusy,      // another program kept the keyboard past the wait: step names it, process is its id (0: unknown)
    KeyboardLockUnusable,     // the keyboard's lock file cannot be taken safely: step names the file, lockReason
                              // says why; nothing was sent
    LockWaitCancelled,        // the user ended the wait for another program's lock: step names that program,
                              // process is its id (0: unknown); nothing was sent
    AcknowledgementCancelled, // the user ended the wait for the acknowledgement of `step`: as NoAcknowledgement
};

struct LinkResult {
    LinkFailure failure = LinkFailure::None;
    std::string step; // e.g. "WriteMacroSlot 7"
    long process = 0; // KeyboardBusy: the holding program's process id
    // NotTaken: the settings the keyboard holds instead (lightingSummary).
    Text holds;
    // KeyboardLockUnusable: why the lock file cannot be used, as the lock file says it.
    Text lockReason;

    bool ok() const { return failure == LinkFailure::None; }
    explicit operator bool() const { return ok(); }
    // One sentence: message().english(), or translated by the window and quenlar-ctl.
    Text message() const;

    static LinkResult success() { return {}; }
    static LinkResult fail(LinkFailure failure, std::string step) {
        LinkResult result;
        result.failure = failure;
        result.step = std::move(step);
        return result;
    }
    static LinkResult busy(std::string program, long process) {
        LinkResult result = fail(LinkFailure::KeyboardBusy, std::move(program));
        result.process = process;
        return result;
    }
    static LinkResult lockWaitCancelled(std::string program, long process) {
        LinkResult result = fail(LinkFailure::LockWaitCancelled, std::move(program));
        result.process = process;
        return result;
    }
    static LinkResult lockUnusable(std::string file, Text reason) {
        LinkResult result = fail(LinkFailure::KeyboardLockUnusable, std::move(file));
        result.lockReason = std::move(reason);
        return result;
    }
    static LinkResult notTaken(std::string step, Text holds) {
        LinkResult result = fail(LinkFailure::NotTaken, std::move(step));
        result.holds = std::move(holds);
        return result;
    }
};

} // namespace quenlar
