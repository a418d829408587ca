#pragma once
// The keyboard as the one OpenRGB controller the server offers: a keyboard with one matrix zone
// laid out like the keyboard picture, one LED per key on the picture (named "Key: <label>"), and
// one mode per lighting effect plus "Direct".
//
// "Direct" shows one custom layer set aside for the clients (the direct layer): per-LED updates
// go into that layer only, so the layers the user painted are never overwritten. The effect modes
// carry the keyboard's speed (0-9), brightness (0-50), direction and colour where the effect table
// gives the effect them. The built-in effects choose one of the seven preset colours or the
// multicolour setting (lightColour 8); a colour a client sends picks the nearest preset, so the
// user's presets stay as they are.

#include "model/KeyboardState.h"
#include "openrgb/OpenRgbWire.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quenlar::openrgb {

// The protocol's device, zone, mode flag, direction and colour-mode codes this server uses.
inline constexpr int32_t kKeyboardDeviceType = 5;
inline constexpr int32_t kMatrixZoneType = 2;
inline constexpr uint32_t kNoLed = 0xFFFFFFFF; // an empty place of a matrix map

enum ModeFlag : uint32_t {
    kHasSpeed = 1u << 0,
    kHasDirectionLeftRight = 1u << 1,
    kHasDirectionUpDown = 1u << 2,
    kHasBrightness = 1u << 4,
    kHasPerLedColour = 1u << 5,
    kHasModeSpecificColour = 1u << 6,
    kHasRandomColour = 1u << 7,
};
enum class ColourMode : uint32_t { None = 0, PerLed = 1, ModeSpecific = 2, Random = 3 };
enum class WireDirection : uint32_t { Left = 0, Right = 1, Up = 2, Down = 3 };

// One mode as the protocol carries it (mode data block).
struct ModeData {
    std::string name;
    int32_t value = 0; // the effect code
    uint32_t flags = 0;
    uint32_t speedMin = 0, speedMax = 0;
    uint32_t brightnessMin = 0, brightnessMax = 0; // protocol 3 and later
    uint32_t coloursMin = 0, coloursMax = 0;
    uint32_t speed = 0;
    uint32_t brightness = 0; // protocol 3 and later
    uint32_t direction = 0;
    uint32_t colourMode = 0;
    std::vector<Rgb> colours;
    friend bool operator==(const ModeData &, const ModeData &) = default;
};
void encodeMode(BodyWriter &out, const ModeData &mode, uint32_t version);
// A mode block of `version`; nullopt when it runs past the body.
std::optional<ModeData> decodeMode(BodyReader &in, uint32_t version);

struct ControllerIdentity {
    std::string name = "Quenlar Keyboard";
    std::string vendor = "Quenlar";
    std::string description = "Quenlar RGB gaming keyboard (quenlar-ctl openrgb-server)";
    std::string version;  // the firmware version
    std::string serial;   // the keyboard reports none
    std::string location; // the hidraw path, or "virtual"
};

// The LEDs: the keys on the keyboard picture, in key-table order, and their places. A key's row
// is the picture row of its rectangle, its column its left edge in steps of the narrowest key
// pitch of the picture, moved right when a wider key before it takes the place.
struct LedLayout {
    std::vector<int> keys;               // LED index -> key index (KeyTable.h)
    std::vector<std::string> names;      // "Key: Esc", "Key: Left Shift", ...
    std::vector<std::pair<int, int>> at; // LED index -> (row, column)
    uint32_t height = 0, width = 0;
    std::vector<uint32_t> matrix; // height * width, row-major: LED index or kNoLed
};
const LedLayout &ledLayout();

class KeyboardController {
public:
    // directLayer: 0..4, the custom layer "Direct" shows (DIY1..DIY5).
    explicit KeyboardController(int directLayer);

    int directLayer() const { return directLayer_; }
    int modeCount() const { return static_cast<int>(codes_.size()); }
    static constexpr int kDirectMode = 0;
    uint8_t modeCode(int mode) const { return codes_[mode]; }
    // The mode as clients see it with the keyboard's current settings.
    ModeData mode(int index, const KeyboardState &state) const;
    // The mode a client chose last, while the keyboard still shows its effect; otherwise the
    // first effect mode showing the keyboard's effect (Direct when no effect mode does).
    int activeMode(const KeyboardState &state, std::optional<int> chosen) const;
    // The effect and the fields a client set for mode `index`, taken into the image.
    void applyMode(int index, const ModeData &wanted, bool hasBrightness, KeyboardState &state) const;

    // The custom layer being shown: the effect's layer, or the direct layer under a built-in effect.
    int shownLayer(const KeyboardState &state) const;
    std::vector<Rgb> colours(const KeyboardState &state) const;
    // One LED's colour into the direct layer.
    void setLed(KeyboardState &state, int led, Rgb colour) const;

    // The controller data block (with its leading size) as protocol `version` lays it out.
    std::vector<uint8_t> controllerData(const ControllerIdentity &identity, const KeyboardState &state,
                                        std::optional<int> chosen, uint32_t version) const;

private:
    int directLayer_;
    std::vector<uint8_t> codes_; // mode index -> effect code; Direct first
};

// A custom-layer cell (0, blue, green, red) as an OpenRGB colour, and back.
Rgb cellColour(std::span<const uint8_t> cell);
void setCell(std::span<uint8_t> cell, Rgb colour);

} // namespace quenlar::openrgb
