#pragma once
// The read and write sequences over the configuration interface. The program does not edit the
// keyboard field by field: it reads the whole configuration into an image, lets the user change
// the working image, and writes back every section that differs from what the keyboard was last
// known to hold, waiting for the keyboard to acknowledge each write step on the event interface,
// so that a step the keyboard did not take is never committed.

#include "device/ConfigInterface.h"
#include "device/WriteAck.h"
#include "model/KeyboardState.h"

namespace quenlar {

// Game mode on (value 1) without touching the enable mask. Outside a write it changes nothing on
// the keyboard and wakes it, so the read sequences and the factory reset send it first.
LinkResult setGameModeValue1(ConfigInterface &config);
// Game mode from the image; afterwards bit 1 of the mask follows winLock.
LinkResult setGameModeFromField(ConfigInterface &config, KeyboardState &state);

// Single queries, for the refresh after a read.
LinkResult getReportRate(ConfigInterface &config, KeyboardState &state);
LinkResult getLighting(ConfigInterface &config, KeyboardState &state);

// The firmware version: the 8 answer bytes, and (major, minor, 0, 0) for the update check.
LinkResult getVersion(ConfigInterface &config, DeviceVersion &version, VersionCopy &versionCopy);

// The read at program start: everything, including the firmware version. Fills state; the
// caller commits.
LinkResult readAllWithVersion(ConfigInterface &config, KeyboardState &state, DeviceVersion &version,
                              VersionCopy &versionCopy);

// The read after the keyboard comes back or after a factory reset: no version, no commit.
LinkResult readAllSections(ConfigInterface &config, KeyboardState &state);

// The five custom layers once more (the arrival handling reads them twice).
LinkResult readCustomLayers(ConfigInterface &config, KeyboardState &state);

struct WriteAllOutcome {
    LinkResult result;
    bool sentAnything = false;
};

// Sends every section of images.working that differs from images.synced, each step acknowledged,
// and ends with the closing lighting command, which is not waited for: the lighting is read back
// instead. When a step is not acknowledged (or a report cannot be sent) nothing is committed and
// the working image is kept as it was (apart from the Windows-key bit of the mask, which always
// follows winLock).
//
// The lighting read back is taken field by field (effect, speed, brightness, colour, direction),
// with old = what images.synced held, sent = what the closing command carried, read = the answer:
//   - read == sent: the field was taken.
//   - read differs from both old and sent: the keyboard keeps a value of its own (it puts what it
//     got its own way, say no direction for an effect without one). Both images take `read`, so
//     that it is shown and saved; never a failure.
//   - read == old != sent: the field was not taken. images.synced holds `read`, images.working
//     keeps the sent value, so that it shows as a change still to be sent.
// Everything else is committed as sent. Only when lighting fields were changed and every changed
// one reads back as before (the keyboard shows none of the change) does the write fail, with
// LinkFailure::NotTaken and a message saying what the keyboard holds; nothing is committed then.
WriteAllOutcome writeAll(ConfigInterface &config, KeyboardImages &images, WriteAck &ack);

// Restores the keyboard's factory configuration: 0x13, then game mode on twice, with their pauses.
// None of the three carries an answer, and keyboards need not acknowledge them.
LinkResult factoryResetSequence(ConfigInterface &config);

// The read after a factory reset: everything as after a return (readAllSections), then every key
// enabled and the keyboard's enable mask read once more, which replaces the mask and gives winLock.
LinkResult readAfterFactoryReset(ConfigInterface &config, KeyboardState &state);

} // namespace quenlar
