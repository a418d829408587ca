#pragma once
// The keyboard's whole configuration as one fixed 10056-byte image.
//
// The same bytes travel to and from the keyboard section by section, and are stored
// byte for byte at the head of keymap.bin and of every profile file, so this struct is
// at once the memory layout and a file format. Every field is an unsigned byte or a byte
// array, packed without gaps; offsets are checked below.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quenlar {

// One key position's action: kind, then three parameters.
//   kind 0: key or combination, p1..p3 HID keyboard usages (a plain key uses p2 alone)
//   kind 2: the Fn key
//   kind 3: consumer control, p2/p3 a 16-bit usage, low byte first
//   kind 4: macro, p1 = 1, p2 = macro slot 0..31
//   kind 10: the key is reported to the computer, p2 = its virtual-key code
struct KeyAction {
    static constexpr uint8_t kKeyKind = 0, kFnKind = 2, kConsumerKind = 3, kMacroKind = 4, kReportedKind = 10;

    uint8_t kind = 0;
    uint8_t p1 = 0;
    uint8_t p2 = 0;
    uint8_t p3 = 0;
    friend bool operator==(const KeyAction &, const KeyAction &) = default;
};
static_assert(sizeof(KeyAction) == 4);

inline constexpr int kMatrixRows = 6;
inline constexpr int kMatrixColumns = 21;
inline constexpr int kMatrixSlots = kMatrixRows * kMatrixColumns; // 126
inline constexpr int kMacroSlotCount = 32;
inline constexpr int kMacroSlotSize = 192;
inline constexpr int kCustomLayerCount = 5;
inline constexpr int kCustomLayerSize = 512;
inline constexpr int kPresetColourCount = 7;
inline constexpr int kEnableMaskSize = 18;
inline constexpr int kWinKeyEnableBit = 1; // the left Windows key's bit in keyEnableMask
// The bit of keyEnableMask, used by no key, in which the keyboard reports the Windows-key lock
// when the mask is read: set while the Windows key is enabled.
inline constexpr int kWinLockReportBit = 8;
inline constexpr uint8_t kFirstCustomEffect = 51; // effects 51..55 show custom layers 0..4
// The highest values the keyboard takes for the settings a user sets (from 0, the response time
// from step 1); the panels' sliders and lists offer exactly these.
inline constexpr uint8_t kMaxLightSpeed = 9;
inline constexpr uint8_t kMaxLightBrightness = 50;
inline constexpr uint8_t kMaxReportRate = 3;
inline constexpr uint8_t kMaxResponseTime = 10;
// The image's size: the keyboard's memory, and the head of keymap.bin and of every profile.
inline constexpr std::size_t kKeyboardStateSize = 10056;

struct KeyboardState {
    std::array<uint8_t, 11> headerReserved{}; // carried, never interpreted
    uint8_t reportRate = 0;                   // USB report-rate step 0..3
    std::array<uint8_t, 780> reservedArea{};  // carried, never interpreted
    std::array<uint8_t, 512> keyMatrix{};     // 126 KeyAction slots (row * 21 + column) + 8 spare bytes
    std::array<uint8_t, 6144> macroSlots{};   // 32 slots of 192 bytes
    uint8_t spareByte = 0;
    uint8_t responseTime = 0; // step 1..10, shown as 2 * step ms
    uint8_t lightEffect = 0;
    uint8_t lightSpeed = 0;                   // 0..9 as shown; the wire carries 10 - speed
    uint8_t lightBrightness = 0;              // 0..50
    uint8_t lightColour = 0;                  // 1..8
    uint8_t lightDirection = 0;               // 1 left, 2 right, 3 up, 4 down
    std::array<uint8_t, 21> presetColours{};  // seven triples
    uint8_t gameMode = 0;                     // 0 off, 1 on
    std::array<uint8_t, 18> keyEnableMask{};  // 144 bits, LSB first; set = key active
    uint8_t winLock = 0;                      // 1 = left Windows key locked (travels in keyEnableMask)
    std::array<uint8_t, 2560> customLayers{}; // five layers of 512 bytes, 4-byte cells

    // --- typed access -------------------------------------------------------------
    KeyAction keyAction(int slot) const;
    void setKeyAction(int slot, KeyAction action);
    static constexpr int matrixSlot(int row, int column) { return row * kMatrixColumns + column; }

    std::span<uint8_t, kMacroSlotSize> macroSlot(int n);
    std::span<const uint8_t, kMacroSlotSize> macroSlot(int n) const;
    std::span<uint8_t, kCustomLayerSize> customLayer(int n);
    std::span<const uint8_t, kCustomLayerSize> customLayer(int n) const;
    std::span<uint8_t, 3> presetColour(int n);
    std::span<const uint8_t, 3> presetColour(int n) const;

    bool enableBit(int bit) const;
    void setEnableBit(int bit, bool on);
    // Bit 1 of the mask follows winLock: clear when locked, set when free.
    void applyWinLockToMask();
    // After the mask was read from the keyboard: locked when bit 8 is clear.
    void takeWinLockFromMask();

    std::span<uint8_t, kKeyboardStateSize> bytes();
    std::span<const uint8_t, kKeyboardStateSize> bytes() const;

    friend bool operator==(const KeyboardState &, const KeyboardState &) = default;
};

static_assert(sizeof(KeyboardState) == kKeyboardStateSize);
static_assert(offsetof(KeyboardState, headerReserved) == 0);
static_assert(offsetof(KeyboardState, reportRate) == 11);
static_assert(offsetof(KeyboardState, reservedArea) == 12);
static_assert(offsetof(KeyboardState, keyMatrix) == 792);
static_assert(offsetof(KeyboardState, macroSlots) == 1304);
static_assert(offsetof(KeyboardState, spareByte) == 7448);
static_assert(offsetof(KeyboardState, responseTime) == 7449);
static_assert(offsetof(KeyboardState, lightEffect) == 7450);
static_assert(offsetof(KeyboardState, lightSpeed) == 7451);
static_assert(offsetof(KeyboardState, lightBrightness) == 7452);
static_assert(offsetof(KeyboardState, lightColour) == 7453);
static_assert(offsetof(KeyboardState, lightDirection) == 7454);
static_assert(offsetof(KeyboardState, presetColours) == 7455);
static_assert(offsetof(KeyboardState, gameMode) == 7476);
static_assert(offsetof(KeyboardState, keyEnableMask) == 7477);
static_assert(offsetof(KeyboardState, winLock) == 7495);
static_assert(offsetof(KeyboardState, customLayers) == 7496);
static_assert(alignof(KeyboardState) == 1);

// The firmware version as the version query returns it (answer bytes 1..8).
using DeviceVersion = std::array<uint8_t, 8>;
// (major, minor, 0, 0): what the firmware-update check compares.
using VersionCopy = std::array<uint8_t, 4>;

// The working image that panels edit, and the image last read from or written to the keyboard.
struct KeyboardImages {
    KeyboardState working;
    KeyboardState synced;
    void commit() { synced = working; }
    void revert() { working = synced; }
    // Another program wrote the keyboard, which now holds `read`. Every setting the user has not
    // changed here (working equal to synced, compared per key action, macro slot, custom layer,
    // preset colour and per other field) takes the keyboard's value; the user's changes stay; the
    // synced image becomes `read`, so that a write sends only the user's changes.
    void takeKeyboard(const KeyboardState &read);
};

// A command changed the keyboard from `before` to `after`; `saved` is the configuration kept on
// the computer. Its key actions and macro slots may wait for the next apply (a key given a new
// function, a macro made, while no keyboard was there): each one the keyboard did not change
// stays as `saved` holds it. Everything else, and every key action and macro slot the keyboard
// changed, takes the keyboard's value.
void takeKeyboardChanges(KeyboardState &saved, const KeyboardState &before, const KeyboardState &after);

// The names of the fields (as the field table names them) in which a and b differ, in image order.
std::vector<std::string_view> differingFields(const KeyboardState &a, const KeyboardState &b);

} // namespace quenlar
