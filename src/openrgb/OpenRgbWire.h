#pragma once
// The OpenRGB SDK network protocol's framing: every packet is a 16-byte header ("ORGB", device
// index, packet id, body size; integers little-endian) followed by its body. Strings in bodies are
// a 16-bit length that counts the closing NUL, then the bytes and the NUL; colours are 32-bit
// words holding red, green and blue in their low three bytes.
//
// The server speaks protocol versions 0 to 4 (kServerProtocolVersion): version 1 adds the vendor
// string, 3 the brightness fields of a mode, 4 the segments of a zone. Packets of later versions
// are unknown to it and skipped by their length.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenlar::openrgb {

inline constexpr uint32_t kServerProtocolVersion = 4;
inline constexpr uint16_t kDefaultPort = 6742;
// A body larger than this is no packet of this protocol: the connection is ended.
inline constexpr uint32_t kMaxBodySize = 1024 * 1024;

enum class PacketId : uint32_t {
    RequestControllerCount = 0,
    RequestControllerData = 1,
    RequestProtocolVersion = 40,
    SetClientName = 50,
    DeviceListUpdated = 100,
    RequestProfileList = 150,
    RequestSaveProfile = 151,
    RequestLoadProfile = 152,
    RequestDeleteProfile = 153,
    ResizeZone = 1000,
    UpdateLeds = 1050,
    UpdateZoneLeds = 1051,
    UpdateSingleLed = 1052,
    SetCustomMode = 1100,
    UpdateMode = 1101,
    SaveMode = 1102,
};

// The header as it travels: magic, then three unsigned 32-bit integers, little-endian.
struct PacketHeader {
    static constexpr std::size_t kSize = 16;
    static constexpr std::array<char, 4> kMagic{'O', 'R', 'G', 'B'};
    static constexpr std::size_t kDeviceOffset = 4;
    static constexpr std::size_t kIdOffset = 8;
    static constexpr std::size_t kSizeOffset = 12;

    uint32_t device = 0;
    uint32_t id = 0;
    uint32_t size = 0;
};
static_assert(PacketHeader::kSizeOffset + 4 == PacketHeader::kSize);
static_assert(PacketHeader::kMagic.size() == PacketHeader::kDeviceOffset);

// Why a header cannot start a packet; empty when it can.
enum class HeaderProblem { None, BadMagic, TooLarge };
// The header at the start of `bytes` (at least kSize bytes).
PacketHeader decodeHeader(std::span<const uint8_t> bytes, HeaderProblem &problem);
void appendHeader(std::vector<uint8_t> &out, const PacketHeader &header);
// A whole packet: the header with the body's size, then the body.
std::vector<uint8_t> packet(uint32_t device, PacketId id, std::span<const uint8_t> body);

// An OpenRGB colour: red in the low byte, then green, then blue; the high byte is not used.
struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};
constexpr uint32_t toWire(Rgb c) {
    return uint32_t(c.red) | uint32_t(c.green) << 8 | uint32_t(c.blue) << 16;
}
constexpr Rgb fromWire(uint32_t word) {
    return {uint8_t(word & 0xFF), uint8_t(word >> 8 & 0xFF), uint8_t(word >> 16 & 0xFF)};
}

// Little-endian writing of a body.
class BodyWriter {
public:
    void u16(uint16_t value);
    void u32(uint32_t value);
    void i32(int32_t value) { u32(static_cast<uint32_t>(value)); }
    // The length (with the NUL), the bytes and the NUL. Longer strings are cut at 65534 bytes.
    void string(std::string_view text);
    void colour(Rgb c) { u32(toWire(c)); }
    // Puts the size of everything written since `at` (a u32 written there) into that u32.
    void patchSize(std::size_t at);
    std::size_t size() const { return bytes_.size(); }
    std::vector<uint8_t> take() { return std::move(bytes_); }
    const std::vector<uint8_t> &bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// Little-endian reading of a body that never reads past its end: a read beyond it gives zero
// and marks the reader failed, so a caller checks ok() once after reading a whole block.
class BodyReader {
public:
    explicit BodyReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint16_t u16();
    uint32_t u32();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    Rgb colour() { return fromWire(u32()); }
    std::string string(); // a length-prefixed string, without its NUL
    // A NUL-terminated string filling the rest of the body (the NUL may be missing).
    std::string restAsText();
    void skip(std::size_t count);
    bool ok() const { return ok_; }
    std::size_t remaining() const { return bytes_.size() - at_; }
    std::size_t position() const { return at_; }

private:
    bool need(std::size_t count);
    std::span<const uint8_t> bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

} // namespace quenlar::openrgb
