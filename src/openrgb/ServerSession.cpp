/*
 * Turns the byte stream of one OpenRGB client into calls on a SessionHost and into reply packets.
 * feed appends bytes to input_, cuts whole packets off its front and passes each to handle, which
 * dispatches by packet id. LED colours collect in frame_ and mode changes in pending_ until flush
 * merges them and calls the host once. Replies pile up in output_ through reply until takeOutput
 * moves them out. Once end has run, feed ignores all further bytes.
 */
#include "openrgb/ServerSession.h"

#include <algorithm>

namespace quenlar::openrgb {

namespace {

// These are the packets addressed to a controller: the data request, and every id from ResizeZone
// up to 1999. Only controller 0 exists, so handle skips any of these with another device number.
bool isControllerPacket(uint32_t id) {
    return id == static_cast<uint32_t>(PacketId::RequestControllerData) ||
           (id >= static_cast<uint32_t>(PacketId::ResizeZone) && id < 2000);
}

} // namespace

ServerSession::ServerSession(const KeyboardController &controller, SessionHost &host, std::string peer)
    : controller_(controller), host_(host), peer_(std::move(peer)), frame_(ledLayout().keys.size()) {}

std::string ServerSession::who() const {
    return clientName_.empty() ? peer_ : peer_ + " (" + clientName_ + ")";
}

void ServerSession::end(const std::string &reason) {
    ended_ = true;
    endReason_ = reason;
    host_.log("openrgb-server: " + who() + ": " + reason + "; connection closed");
}

void ServerSession::feed(std::span<const uint8_t> bytes) {
    if (ended_)
        return;
    input_.insert(input_.end(), bytes.begin(), bytes.end());
    std::size_t at = 0;
    // The loop runs while a whole header remains. `at` marks the start of the first packet not yet
    // handled, so input_ is trimmed only once, after the loop.
    while (input_.size() - at >= PacketHeader::kSize) {
        const std::span<const uint8_t> rest(input_.data() + at, input_.size() - at);
        HeaderProblem problem;
        const PacketHeader header = decodeHeader(rest, problem);
        if (problem == HeaderProblem::BadMagic) {
            end("a packet does not start with ORGB");
            break;
        }
        if (problem == HeaderProblem::TooLarge) {
            end("packet " + std::to_string(header.id) + " announces " + std::to_string(header.size) +
                " bytes, more than a packet may hold");
            break;
        }
        // A header whose body has not fully arrived ends the loop; its bytes from `at` on stay in
        // input_ for the next feed.
        if (rest.size() - PacketHeader::kSize < header.size)
            break; // the body is still on its way
        if (!handle(header, rest.subspan(PacketHeader::kSize, header.size))) {
            end("packet " + std::to_string(header.id) + " has a body that does not parse");
            break;
        }
        at += PacketHeader::kSize + header.size;
    }
    if (ended_) {
        // What the packets before the bad one asked for still counts; nothing of the bad one does.
        input_.clear();
        flush();
        return;
    }
    // Drops only the handled packets: two whole 20-byte packets followed by 5 bytes of a third
    // leave those 5 bytes in input_.
    input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(at));
    flush();
}

void ServerSession::reply(uint32_t device, PacketId id, const std::vector<uint8_t> &body) {
    const auto bytes = packet(device, id, body);
    output_.insert(output_.end(), bytes.begin(), bytes.end());
}

void ServerSession::flush() {
    // Moves the filled slots of frame_ into pending_.leds in LED order and empties them, so each
    // LED appears once with its latest colour.
    if (frameChanged_) {
        for (int led = 0; led < static_cast<int>(frame_.size()); ++led)
            if (frame_[led]) {
                pending_.leds.emplace_back(led, *frame_[led]);
                frame_[led].reset();
            }
        frameChanged_ = false;
    }
    // When nothing was collected, the host is not called.
    if (pending_.empty())
        return;
    host_.change(pending_);
    pending_ = {};
}

bool ServerSession::handle(const PacketHeader &header, std::span<const uint8_t> body) {
    BodyReader in(body);
    // Skipped packets return true, so feed steps over their body by the length the header
    // announced.
    if (isControllerPacket(header.id) && header.device != 0) {
        host_.log("openrgb-server: " + who() + ": packet " + std::to_string(header.id) + " for controller " +
                  std::to_string(header.device) + ", which does not exist; skipped");
        return true;
    }
    switch (static_cast<PacketId>(header.id)) {
    case PacketId::RequestControllerCount: {
        BodyWriter out;
        out.u32(1);
        reply(0, PacketId::RequestControllerCount, out.bytes());
        return true;
    }
    case PacketId::RequestProtocolVersion: {
        const uint32_t client = in.u32();
        if (!in.ok())
            return false;
        // The session speaks the lower of the client's version and the server's. This also decides
        // how handleMode decodes mode bodies.
        version_ = std::min(client, kServerProtocolVersion);
        BodyWriter out;
        out.u32(version_);
        reply(0, PacketId::RequestProtocolVersion, out.bytes());
        return true;
    }
    case PacketId::RequestControllerData: {
        uint32_t version = 0;
        // An empty body counts as protocol version 0.
        if (!body.empty()) {
            version = in.u32();
            if (!in.ok())
                return false;
        }
        // Pending changes are handed over first, so the state the host reports already includes
        // them.
        flush();
        std::optional<int> chosen;
        const KeyboardState state = host_.shown(chosen);
        reply(0, PacketId::RequestControllerData,
              controller_.controllerData(host_.identity(), state, chosen, std::min(version, kServerProtocolVersion)));
        return true;
    }
    case PacketId::SetClientName:
        clientName_ = in.restAsText();
        return true;
    case PacketId::RequestProfileList: {
        flush();
        BodyWriter out;
        out.u32(0);
        const auto names = host_.profileNames();
        out.u16(static_cast<uint16_t>(names.size()));
        for (const auto &name : names)
            out.string(name);
        out.patchSize(0);
        reply(0, PacketId::RequestProfileList, out.bytes());
        return true;
    }
    case PacketId::RequestSaveProfile:
    case PacketId::RequestLoadProfile:
    case PacketId::RequestDeleteProfile: {
        const std::string name = in.restAsText();
        // Flushing before the host touches profiles means a save stores the changes that arrived
        // earlier in the same feed.
        flush();
        if (name.empty()) {
            host_.log("openrgb-server: " + who() + ": a profile request without a name; skipped");
            return true;
        }
        if (header.id == static_cast<uint32_t>(PacketId::RequestSaveProfile))
            host_.saveProfile(name);
        else if (header.id == static_cast<uint32_t>(PacketId::RequestLoadProfile))
            host_.loadProfile(name);
        else
            host_.deleteProfile(name);
        return true;
    }
    case PacketId::UpdateLeds:
    case PacketId::UpdateZoneLeds:
    case PacketId::UpdateSingleLed:
        return handleLeds(header, in);
    case PacketId::SetCustomMode: {
        // Selects the direct mode with default-constructed mode data. LED updates sent later still
        // merge into the same pending change.
        LightingChange::Mode direct;
        direct.index = KeyboardController::kDirectMode;
        pending_.mode = direct;
        return true;
    }
    case PacketId::UpdateMode:
    case PacketId::SaveMode:
        return handleMode(header, in);
    default:
        // Resizing the zone, and every packet this server does not know: skipped by its length.
        return true;
    }
}

bool ServerSession::handleLeds(const PacketHeader &header, BodyReader &in) {
    // Colours go into frame_ rather than straight into pending_, so repeated updates of one LED
    // within a feed keep only the last colour.
    const int ledCount = static_cast<int>(frame_.size());
    if (header.id == static_cast<uint32_t>(PacketId::UpdateSingleLed)) {
        const int32_t led = in.i32();
        const Rgb colour = in.colour();
        if (!in.ok())
            return false;
        // An index outside the layout is logged and skipped; the packet still counts as well
        // formed.
        if (led < 0 || led >= ledCount) {
            host_.log("openrgb-server: " + who() + ": no LED " + std::to_string(led) + "; skipped");
            return true;
        }
        frame_[led] = colour;
        frameChanged_ = true;
        return true;
    }
    const uint32_t dataSize = in.u32();
    uint32_t zone = 0;
    if (header.id == static_cast<uint32_t>(PacketId::UpdateZoneLeds))
        zone = in.u32();
    const uint16_t count = in.u16();
    // The body must parse, its own size field must not exceed the packet's, and it must hold count
    // colours of 4 bytes each (count 104 needs 416 bytes). Otherwise the session ends.
    if (!in.ok() || dataSize > header.size || in.remaining() < std::size_t(count) * 4)
        return false;
    if (zone != 0) {
        host_.log("openrgb-server: " + who() + ": no zone " + std::to_string(zone) + "; skipped");
        return true;
    }
    // Every colour is read so the reader stays in step, but colours past the layout's LED count
    // are dropped.
    for (int led = 0; led < count; ++led) {
        const Rgb colour = in.colour();
        if (led < ledCount)
            frame_[led] = colour;
    }
    // A packet with count 0 leaves frameChanged_ as it was.
    frameChanged_ = frameChanged_ || count > 0;
    return true;
}

bool ServerSession::handleMode(const PacketHeader &header, BodyReader &in) {
    const uint32_t dataSize = in.u32();
    const int32_t index = in.i32();
    // decodeMode reads the body in the layout of the negotiated version_, so an earlier version
    // request changes how this packet parses.
    auto mode = decodeMode(in, version_);
    if (!in.ok() || !mode || dataSize > header.size)
        return false;
    // The index must be below controller_.modeCount(). An out-of-range index is logged rather than
    // ending the session.
    if (index < 0 || index >= controller_.modeCount()) {
        host_.log("openrgb-server: " + who() + ": no mode " + std::to_string(index) + "; skipped");
        return true;
    }
    // A later mode packet in the same feed replaces an earlier one, and brightness counts as
    // carried only from protocol version 3 on. SaveMode also sets save, which stays set until
    // flush.
    pending_.mode = LightingChange::Mode{index, std::move(*mode), version_ >= 3};
    if (header.id == static_cast<uint32_t>(PacketId::SaveMode))
        pending_.save = true;
    return true;
}

} // namespace quenlar::openrgb
