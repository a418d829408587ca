#pragma once
// What the link benchmarks share: a sleeper that only adds up the pauses the protocol
// prescribes, and a change to every section of the image.

#include "device/Sleeper.h"
#include "model/KeyboardState.h"

namespace quenlar::bench {

class SummingSleeper final : public Sleeper {
public:
    void sleepMs(int ms) override { total += ms; }
    long total = 0;
};

// Flips a value in every section, so that it is a change whichever state the keyboard was in (the
// emulated keyboard keeps its memory from one run to the next).
inline void everySectionChanged(KeyboardState &s) {
    s.reportRate ^= 1;
    s.responseTime = s.responseTime == 2 ? 3 : 2;
    s.lightBrightness = s.lightBrightness == 7 ? 8 : 7;
    s.presetColours[0] ^= 0xFF;
    s.gameMode ^= 1;
    s.keyMatrix[0] ^= 1;
    s.keyEnableMask[4] ^= 1;
    for (auto &b : s.macroSlots)
        b ^= 0x5A;
    for (auto &b : s.customLayers)
        b ^= 0xA5;
}

} // namespace quenlar::bench
