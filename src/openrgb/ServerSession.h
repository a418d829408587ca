#pragma once
// One client's conversation with the OpenRGB server, without sockets: bytes go in, replies come
// out, and what the client asks of the keyboard goes to the SessionHost.
//
// Per-LED, per-zone and single-LED updates and mode changes that arrive together are merged into
// one LightingChange (per LED the latest colour wins) and handed over once, before the next
// packet that reads or stores the configuration, or at the end of the bytes fed; the host merges
// changes further while a write is in flight.
//
// Unknown packets (and packets for another controller) are skipped by their length. A packet that
// cannot be one (not starting with "ORGB", a body over kMaxBodySize, a body that does not parse)
// ends the session with a reason; nothing of that packet reaches the host.

#include "openrgb/KeyboardController.h"
#include "openrgb/OpenRgbWire.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quenlar::openrgb {

struct LightingChange {
    std::vector<std::pair<int, Rgb>> leds; // LED index and its new colour, each LED once
    struct Mode {
        int index = 0;
        ModeData data;
        bool hasBrightness = false; // the client's protocol carries brightness
    };
    std::optional<Mode> mode;
    bool save = false; // keep the configuration (keymap.bin) once written
    bool empty() const { return leds.empty() && !mode && !save; }
};

// What the sessions ask of the keyboard's side. Called on the thread that feeds the session.
class SessionHost {
public:
    virtual ~SessionHost() = default;
    virtual ControllerIdentity identity() = 0;
    // The image as the clients see it (the keyboard's, with the changes not yet written) and the
    // mode a client chose last.
    virtual KeyboardState shown(std::optional<int> &chosenMode) = 0;
    virtual void change(const LightingChange &change) = 0;
    virtual std::vector<std::string> profileNames() = 0;
    virtual void saveProfile(const std::string &name) = 0;
    virtual void loadProfile(const std::string &name) = 0;
    virtual void deleteProfile(const std::string &name) = 0;
    // A line for the log (standard error in the server).
    virtual void log(const std::string &line) = 0;
};

class ServerSession {
public:
    ServerSession(const KeyboardController &controller, SessionHost &host, std::string peer = "client");

    // Takes bytes as they came from the client; replies collect in output().
    void feed(std::span<const uint8_t> bytes);
    std::vector<uint8_t> takeOutput() { return std::move(output_); }
    bool ended() const { return ended_; }
    const std::string &endReason() const { return endReason_; }
    uint32_t protocolVersion() const { return version_; }
    const std::string &clientName() const { return clientName_; }

private:
    // false: the packet is malformed, the session ends.
    bool handle(const PacketHeader &header, std::span<const uint8_t> body);
    bool handleLeds(const PacketHeader &header, BodyReader &in);
    bool handleMode(const PacketHeader &header, BodyReader &in);
    void reply(uint32_t device, PacketId id, const std::vector<uint8_t> &body);
    void flush();
    void end(const std::string &reason);
    std::string who() const;

    const KeyboardController &controller_;
    SessionHost &host_;
    std::string peer_;
    std::string clientName_;
    uint32_t version_ = 0;
    std::vector<uint8_t> input_;
    std::vector<uint8_t> output_;
    std::vector<std::optional<Rgb>> frame_; // the LEDs changed since the last flush
    bool frameChanged_ = false;
    LightingChange pending_;
    bool ended_ = false;
    std::string endReason_;
};

} // namespace quenlar::openrgb
