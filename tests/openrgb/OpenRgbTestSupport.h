/*
 * Builds OpenRGB client packets byte by byte, with every word little-endian, and takes server
 * output and controller data blocks apart again for the tests to compare. The body builders write
 * their leading size word once the body is complete. decodeController reads the block's fields in
 * order, guards each repeated read with the reader's ok(), and records whether the block ended
 * exactly where its fields did. RecordingHost passes every change to its own LightingMailbox as
 * well as recording it, so shown reflects what the sessions sent, while profile requests are only
 * recorded as text.
 */
#pragma once
// Packets as a client writes them, a decoder of the controller data that follows the protocol's
// published tables field by field (the modes through the shared mode decoder), and a host that
// records what the sessions ask of the keyboard.

#include "model/FactoryConfiguration.h"
#include "openrgb/LightingMailbox.h"
#include "openrgb/ServerSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenlar::openrgb::testing {

// Writes the lowest byte first: 1050 (0x041A) becomes 1A 04 00 00.
inline void put32(std::vector<uint8_t> &out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
inline void put16(std::vector<uint8_t> &out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Writes the 16-byte header (magic, device, id, body size) and then the body; device defaults to
// controller 0.
inline std::vector<uint8_t> clientPacket(uint32_t id, const std::vector<uint8_t> &body, uint32_t device = 0) {
    std::vector<uint8_t> out{'O', 'R', 'G', 'B'};
    put32(out, device);
    put32(out, id);
    put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline std::vector<uint8_t> u32Body(uint32_t value) {
    std::vector<uint8_t> body;
    put32(body, value);
    return body;
}

// UPDATELEDS (zone < 0) or UPDATEZONELEDS body with these colours.
inline std::vector<uint8_t> ledsBody(const std::vector<Rgb> &colours, int zone = -1) {
    std::vector<uint8_t> body;
    // A placeholder for the body's total size, overwritten below once the colours are in.
    put32(body, 0);
    if (zone >= 0)
        put32(body, static_cast<uint32_t>(zone));
    put16(body, static_cast<uint16_t>(colours.size()));
    for (Rgb c : colours)
        put32(body, toWire(c));
    // The size counts the size word itself: two colours without a zone give 4 + 2 + 2 * 4 = 14.
    const auto size = static_cast<uint32_t>(body.size());
    for (int i = 0; i < 4; ++i)
        body[i] = static_cast<uint8_t>(size >> (8 * i));
    return body;
}

// There is no size word here: just the LED index, then its colour.
inline std::vector<uint8_t> singleLedBody(int32_t led, Rgb colour) {
    std::vector<uint8_t> body;
    put32(body, static_cast<uint32_t>(led));
    put32(body, toWire(colour));
    return body;
}

// An UPDATEMODE / SAVEMODE body as protocol `version` lays it out.
inline std::vector<uint8_t> modeBody(int32_t index, const ModeData &mode, uint32_t version) {
    BodyWriter writer;
    writer.u32(0);
    writer.i32(index);
    encodeMode(writer, mode, version);
    // Called after the mode is encoded, when the body's length is known, for the word written as 0
    // at offset 0.
    writer.patchSize(0);
    return writer.take();
}

// The controller data block, decoded field by field as the protocol's tables give it.
struct DecodedController {
    uint32_t dataSize = 0;
    int32_t type = 0;
    std::string name, vendor, description, version, serial, location;
    int32_t activeMode = -1;
    std::vector<ModeData> modes;
    std::string zoneName;
    int32_t zoneType = 0;
    uint32_t ledsMin = 0, ledsMax = 0, ledsCount = 0;
    uint32_t height = 0, width = 0;
    std::vector<uint32_t> matrix;
    int segments = -1; // protocol 4
    std::vector<std::string> ledNames;
    std::vector<uint32_t> ledValues;
    std::vector<Rgb> colours;
    // True only when every read succeeded and no byte was left over.
    bool consumedExactly = false;
};

inline DecodedController decodeController(const std::vector<uint8_t> &block, uint32_t version) {
    DecodedController c;
    BodyReader in(block);
    c.dataSize = in.u32();
    c.type = in.i32();
    c.name = in.string();
    // The vendor string is present only from version 1; reading it in version 0 would shift every
    // later field.
    if (version >= 1)
        c.vendor = in.string();
    c.description = in.string();
    c.version = in.string();
    c.serial = in.string();
    c.location = in.string();
    const uint16_t modes = in.u16();
    c.activeMode = in.i32();
    // The mode count bounds the loop, and ok() stops it once the reader runs out. A mode that
    // decodeMode rejects is left out rather than stored.
    for (int i = 0; i < modes && in.ok(); ++i)
        if (auto mode = decodeMode(in, version))
            c.modes.push_back(*mode);
    const uint16_t zones = in.u16();
    // The keyboard is a single zone, so any other count fails here, and the zone fields below are
    // read once.
    EXPECT_EQ(zones, 1);
    c.zoneName = in.string();
    c.zoneType = in.i32();
    c.ledsMin = in.u32();
    c.ledsMax = in.u32();
    c.ledsCount = in.u32();
    const uint16_t matrixLength = in.u16();
    if (matrixLength > 0) {
        c.height = in.u32();
        c.width = in.u32();
        // The matrix length is in bytes: the height and width words plus four per cell, so a 6 by
        // 3 matrix gives 8 + 72 = 80.
        EXPECT_EQ(matrixLength, 8 + 4 * c.height * c.width);
        for (uint32_t i = 0; i < c.height * c.width && in.ok(); ++i)
            c.matrix.push_back(in.u32());
    }
    if (version >= 4)
        c.segments = in.u16();
    const uint16_t leds = in.u16();
    // Each LED carries a name and a 32-bit value, which are read in pairs.
    for (int i = 0; i < leds && in.ok(); ++i) {
        c.ledNames.push_back(in.string());
        c.ledValues.push_back(in.u32());
    }
    const uint16_t colours = in.u16();
    for (int i = 0; i < colours && in.ok(); ++i)
        c.colours.push_back(in.colour());
    c.consumedExactly = in.ok() && in.remaining() == 0;
    return c;
}

// A host on a mailbox, recording the changes and profile requests.
class RecordingHost final : public SessionHost {
public:
    // The start image defaults to the factory state, and the mailbox starts from it.
    explicit RecordingHost(const KeyboardController &controller, KeyboardState start = factoryKeyboardState())
        : mailbox(controller, start) {}
    // Returns the identity the controller data tests expect: location "virtual", version "1.5".
    ControllerIdentity identity() override {
        ControllerIdentity id;
        id.location = "virtual";
        id.version = "1.5";
        return id;
    }
    KeyboardState shown(std::optional<int> &chosen) override { return mailbox.shown(chosen); }
    // Each change is recorded exactly as sent and also applied through the mailbox, which the
    // tests read back as the shown image.
    void change(const LightingChange &change) override {
        changes.push_back(change);
        mailbox.change(change);
    }
    std::vector<std::string> profileNames() override { return profiles; }
    // Profile requests only record the verb and the name as text; no profile is touched.
    void saveProfile(const std::string &name) override { requests.push_back("save " + name); }
    void loadProfile(const std::string &name) override { requests.push_back("load " + name); }
    void deleteProfile(const std::string &name) override { requests.push_back("delete " + name); }
    void log(const std::string &line) override { logged.push_back(line); }

    LightingMailbox mailbox;
    std::vector<LightingChange> changes;
    // The list that profileNames returns.
    std::vector<std::string> profiles{"Profile_1", "Work"};
    std::vector<std::string> requests;
    std::vector<std::string> logged;
};

// The packets in a server's output, as (id, body).
inline std::vector<std::pair<uint32_t, std::vector<uint8_t>>> repliesIn(const std::vector<uint8_t> &bytes) {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> replies;
    std::size_t at = 0;
    // Loops while a whole header remains; a shorter tail fails the check after the loop.
    while (bytes.size() - at >= PacketHeader::kSize) {
        HeaderProblem problem;
        const PacketHeader header = decodeHeader({bytes.data() + at, bytes.size() - at}, problem);
        EXPECT_EQ(problem, HeaderProblem::None);
        at += PacketHeader::kSize;
        // A body announced past the end of the output fails here.
        EXPECT_LE(at + header.size, bytes.size());
        replies.emplace_back(header.id, std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + header.size));
        at += header.size;
    }
    EXPECT_EQ(at, bytes.size()) << "bytes after the last whole packet";
    return replies;
}

} // namespace quenlar::openrgb::testing
