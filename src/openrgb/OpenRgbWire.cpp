/*
 * Encodes and decodes the OpenRGB packet header and the little-endian fields of packet bodies.
 * decodeHeader checks the magic and the size limit and reports a problem rather than failing;
 * packet builds a header plus body in one buffer. BodyWriter appends integers, colours and
 * length-prefixed strings, and patchSize fills in a size field after its block is written.
 * BodyReader keeps a failure flag: once a read runs past the end, that read and all later ones
 * give zero or empty values, so a whole block can be read before checking ok.
 */
#include "openrgb/OpenRgbWire.h"

#include <algorithm>
#include <cstring>

namespace quenlar::openrgb {

namespace {

// The caller must make sure four bytes exist at `at`; no bounds check is done here.
uint32_t readU32(std::span<const uint8_t> bytes, std::size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

void putU32(std::vector<uint8_t> &out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

} // namespace

PacketHeader decodeHeader(std::span<const uint8_t> bytes, HeaderProblem &problem) {
    PacketHeader header;
    problem = HeaderProblem::None;
    // Compared byte by byte against the four magic characters; bytes must hold at least kSize
    // bytes.
    if (!std::equal(PacketHeader::kMagic.begin(), PacketHeader::kMagic.end(), bytes.begin(),
                    [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; })) {
        problem = HeaderProblem::BadMagic;
        // A header with bad magic is returned all zero.
        return header;
    }
    header.device = readU32(bytes, PacketHeader::kDeviceOffset);
    header.id = readU32(bytes, PacketHeader::kIdOffset);
    header.size = readU32(bytes, PacketHeader::kSizeOffset);
    // The fields are still filled in: a size of 1048577 gives TooLarge but the header keeps that
    // size.
    if (header.size > kMaxBodySize)
        problem = HeaderProblem::TooLarge;
    return header;
}

void appendHeader(std::vector<uint8_t> &out, const PacketHeader &header) {
    out.insert(out.end(), PacketHeader::kMagic.begin(), PacketHeader::kMagic.end());
    putU32(out, header.device);
    putU32(out, header.id);
    putU32(out, header.size);
}

std::vector<uint8_t> packet(uint32_t device, PacketId id, std::span<const uint8_t> body) {
    std::vector<uint8_t> out;
    out.reserve(PacketHeader::kSize + body.size());
    appendHeader(out, {device, static_cast<uint32_t>(id), static_cast<uint32_t>(body.size())});
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void BodyWriter::u16(uint16_t value) {
    bytes_.push_back(static_cast<uint8_t>(value));
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

void BodyWriter::u32(uint32_t value) {
    putU32(bytes_, value);
}

void BodyWriter::string(std::string_view text) {
    // Capped at 0xFFFE so the length with its NUL, at most 65535, fits the 16-bit field; "Key"
    // becomes 04 00 'K' 'e' 'y' 00.
    text = text.substr(0, std::min<std::size_t>(text.size(), 0xFFFE));
    u16(static_cast<uint16_t>(text.size() + 1));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(0);
}

void BodyWriter::patchSize(std::size_t at) {
    // The count includes the four size bytes themselves: with at = 10 and 30 bytes written, 20 is
    // stored.
    const auto size = static_cast<uint32_t>(bytes_.size() - at);
    for (int i = 0; i < 4; ++i)
        bytes_[at + i] = static_cast<uint8_t>(size >> (8 * i));
}

bool BodyReader::need(std::size_t count) {
    // The failure sticks: once a read fails, every later need fails too, even one that would fit.
    if (!ok_ || remaining() < count) {
        ok_ = false;
        return false;
    }
    return true;
}

uint16_t BodyReader::u16() {
    if (!need(2))
        return 0;
    // Low byte first: bytes 34 12 give 0x1234.
    const uint16_t value = uint16_t(bytes_[at_] | bytes_[at_ + 1] << 8);
    at_ += 2;
    return value;
}

uint32_t BodyReader::u32() {
    if (!need(4))
        return 0;
    const uint32_t value = readU32(bytes_, at_);
    at_ += 4;
    return value;
}

std::string BodyReader::string() {
    const uint16_t length = u16();
    // The length counts the NUL, so a length of 0 or 1 gives an empty string.
    if (!need(length))
        return {};
    std::string text(reinterpret_cast<const char *>(bytes_.data() + at_), length);
    at_ += length;
    // The text ends at the first NUL; when the NUL is missing, all length bytes are kept.
    if (const auto nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    return text;
}

std::string BodyReader::restAsText() {
    std::string text(reinterpret_cast<const char *>(bytes_.data() + at_), remaining());
    // Everything is consumed, so a later read fails.
    at_ = bytes_.size();
    if (const auto nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    return text;
}

void BodyReader::skip(std::size_t count) {
    // A skip past the end moves nothing and marks the reader failed.
    if (need(count))
        at_ += count;
}

} // namespace quenlar::openrgb
