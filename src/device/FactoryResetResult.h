#pragma once
// What a factory reset did. The reset command and its two follow-up game-mode commands carry no
// answer, and keyboards need not acknowledge them, so nothing the keyboard says (or keeps quiet
// about) makes the reset a failure: a keyboard already at its factory settings that does not
// acknowledge looks exactly like one that did not act. What the program can know is whether the
// sequence went out and what the keyboard holds when it is read back afterwards, and that is what
// it reports. A reset that went out but could not be read back is reported as such.

#include "device/LinkResult.h"
#include "model/Text.h"

#include <string>

namespace quenlar {

struct FactoryResetResult {
    LinkResult sent;           // the reset sequence
    bool acknowledged = false; // the keyboard acknowledged a step of it (for the trace only)
    LinkResult readBack;       // the read after it (not run when the sequence failed)
    // After a read back: the keyboard's settings (lightingSummary).
    Text holds;

    // Sent and read back: the read image is what the keyboard holds now.
    bool ok() const { return sent.ok() && readBack.ok(); }
    // One sentence or two: what the keyboard holds now, or what failed.
    Text message() const;
};

} // namespace quenlar
