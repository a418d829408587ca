#pragma once
// Seeded random bytes for the tests that feed damaged or arbitrary files: the same seed gives the
// same bytes on every run, one byte per draw of the engine.

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace quenlar::testing {

inline void fillRandom(std::span<uint8_t> bytes, std::mt19937 &engine) {
    for (uint8_t &b : bytes)
        b = static_cast<uint8_t>(engine());
}

class RandomBytes {
public:
    explicit RandomBytes(uint32_t seed) : engine_(seed) {}
    std::vector<uint8_t> operator()(std::size_t count) {
        std::vector<uint8_t> bytes(count);
        fillRandom(bytes, engine_);
        return bytes;
    }

private:
    std::mt19937 engine_;
};

} // namespace quenlar::testing
