#pragma once
// What a factory reset did. The reset command and its two follow-up game-mode commands carry no
// answer, and keyboards need not acknowledge them; what the program can know is whether the
// sequence went out, whether the keyboard acknowledged any of its steps, and what the keyboard
// holds when it is read back afterwards. A keyboard that acknowledged nothing and reads back
// exactly what it held before did not take the reset: that is the one case reported as "not
// taken". A reset that went through but could not be read back is reported as such, never as
// "nothing changed".

#include "device/LinkResult.h"
#include "model/Language.h"

#include <string>

namespace quenlar {

struct FactoryResetResult {
    LinkResult sent;           // the reset sequence
    bool acknowledged = false; // the keyboard acknowledged a step of it
    LinkResult readBack;       // the read after it (not run when the sequence failed)
    bool sameAsBefore = false; // the read gave what the keyboard held before (the enable mask aside)

    // The keyboard was reset and read back: the read image is what it holds now.
    bool ok() const { return sent.ok() && readBack.ok() && !notTaken(); }
    // Sent and read back, but nothing shows that the keyboard acted on it: no step acknowledged,
    // and every setting (the enable mask aside) reads back as before.
    bool notTaken() const { return sent.ok() && readBack.ok() && !acknowledged && sameAsBefore; }
    // One sentence or two in the interface language: what the keyboard holds now.
    std::string message(Language language) const;
};

} // namespace quenlar
