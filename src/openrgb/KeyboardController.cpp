/*
 * Presents the keyboard image as one RGB controller. The LED layout is built once from the key
 * table. The mode list starts with a mode driving the direct custom layer, followed by one mode
 * per lighting effect. controllerData serializes identity, modes, a single matrix zone, LED names
 * and current colours into one size-prefixed block whose fields depend on the protocol version.
 * applyMode and setLed write a client's choices back into KeyboardState.
 */
#include "openrgb/KeyboardController.h"

#include "model/KeyTable.h"
#include "model/LightingEffects.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>

namespace quenlar::openrgb {

namespace {

// Colour values below this one pick preset value - 1. mode and applyMode map this value to the
// random colour mode.
constexpr uint8_t kMulticolour = kLastLightColour; // lightColour 8: the effect's own colours
// Each key's cell in a custom layer is four bytes: a zero, then blue, green and red, as setCell
// writes and cellColour reads.
constexpr int kCellSize = 4;

// Rows are the distinct top edges of the pictured keys in ascending order. Columns are left edges
// measured in the smallest gap between two keys of one row. The matrix maps each grid cell to an
// LED index, or to kNoLed.
LedLayout buildLayout() {
    LedLayout layout;
    const auto &table = keyTable();
    std::vector<int32_t> tops;
    int32_t left = INT32_MAX;
    for (int key = 0; key < kKeyCount; ++key) {
        if (!table[key].onPicture())
            continue;
        layout.keys.push_back(key);
        tops.push_back(table[key].rect.top);
        left = std::min(left, table[key].rect.left);
    }
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
    const auto rowOf = [&](int key) {
        return static_cast<int>(std::find(tops.begin(), tops.end(), table[key].rect.top) - tops.begin());
    };
    // The narrowest pitch between neighbouring keys of a row is one column.
    int32_t pitch = INT32_MAX;
    for (int a : layout.keys)
        for (int b : layout.keys)
            if (rowOf(a) == rowOf(b) && table[b].rect.left > table[a].rect.left)
                pitch = std::min(pitch, table[b].rect.left - table[a].rect.left);
    // Columns row by row from the left, each key at least one past the key before it.
    std::map<int, std::vector<int>> rows; // row -> LED indexes from left to right
    for (int led = 0; led < static_cast<int>(layout.keys.size()); ++led)
        rows[rowOf(layout.keys[led])].push_back(led);
    layout.at.resize(layout.keys.size());
    int width = 0;
    for (auto &[row, leds] : rows) {
        std::sort(leds.begin(), leds.end(),
                  [&](int a, int b) { return table[layout.keys[a]].rect.left < table[layout.keys[b]].rect.left; });
        int next = 0;
        for (int led : leds) {
            // With the leftmost key at 10 and a pitch of 40, a key at 130 lands at column 3. If
            // rounding gives a column already taken in that row, next pushes the key one column
            // further right.
            const double place = double(table[layout.keys[led]].rect.left - left) / pitch;
            const int column = std::max(next, static_cast<int>(std::lround(place)));
            layout.at[led] = {row, column};
            next = column + 1;
            width = std::max(width, next);
        }
    }
    layout.height = static_cast<uint32_t>(tops.size());
    layout.width = static_cast<uint32_t>(width);
    // The matrix is row-major with width cells per row; cells that no key reaches keep kNoLed.
    layout.matrix.assign(layout.height * layout.width, kNoLed);
    for (int led = 0; led < static_cast<int>(layout.keys.size()); ++led)
        layout.matrix[layout.at[led].first * layout.width + layout.at[led].second] = static_cast<uint32_t>(led);
    // Names: the key's label; two keys with one label are told apart as left and right.
    std::map<std::string_view, std::vector<int>> byLabel;
    for (int led = 0; led < static_cast<int>(layout.keys.size()); ++led)
        byLabel[table[layout.keys[led]].label].push_back(led);
    layout.names.resize(layout.keys.size());
    // A label held by two keys becomes "Left X" and "Right X" by left edge. Three or more keys get
    // " 1", " 2", ... from left to right. Every name starts with "Key: ".
    for (auto &[label, leds] : byLabel) {
        std::sort(leds.begin(), leds.end(),
                  [&](int a, int b) { return table[layout.keys[a]].rect.left < table[layout.keys[b]].rect.left; });
        for (std::size_t i = 0; i < leds.size(); ++i) {
            std::string name(label);
            if (leds.size() == 2)
                name = (i == 0 ? "Left " : "Right ") + name;
            else if (leds.size() > 2)
                name += " " + std::to_string(i + 1);
            layout.names[leds[i]] = "Key: " + name;
        }
    }
    return layout;
}

std::optional<WireDirection> toWire(LightDirection d) {
    switch (d) {
    case LightDirection::Left:
        return WireDirection::Left;
    case LightDirection::Right:
        return WireDirection::Right;
    case LightDirection::Up:
        return WireDirection::Up;
    case LightDirection::Down:
        return WireDirection::Down;
    }
    return std::nullopt;
}

Rgb presetRgb(const KeyboardState &state, int preset) {
    const auto p = state.presetColour(preset);
    return {p[0], p[1], p[2]};
}

// The preset (0..6) nearest to `wanted`.
int nearestPreset(const KeyboardState &state, Rgb wanted) {
    int best = 0;
    long bestDistance = LONG_MAX;
    for (int n = 0; n < kPresetColourCount; ++n) {
        const Rgb p = presetRgb(state, n);
        const long dr = p.red - wanted.red, dg = p.green - wanted.green, db = p.blue - wanted.blue;
        const long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = n;
        }
    }
    return best;
}

} // namespace

// Built on first use and shared after that; the language makes this static initialisation run
// once, even with several threads.
const LedLayout &ledLayout() {
    static const LedLayout layout = buildLayout();
    return layout;
}

Rgb cellColour(std::span<const uint8_t> cell) {
    return {cell[3], cell[2], cell[1]};
}

void setCell(std::span<uint8_t> cell, Rgb colour) {
    cell[0] = 0;
    cell[1] = colour.blue;
    cell[2] = colour.green;
    cell[3] = colour.red;
}

void encodeMode(BodyWriter &out, const ModeData &mode, uint32_t version) {
    out.string(mode.name);
    out.i32(mode.value);
    out.u32(mode.flags);
    out.u32(mode.speedMin);
    out.u32(mode.speedMax);
    if (version >= 3) {
        out.u32(mode.brightnessMin);
        out.u32(mode.brightnessMax);
    }
    out.u32(mode.coloursMin);
    out.u32(mode.coloursMax);
    out.u32(mode.speed);
    if (version >= 3)
        out.u32(mode.brightness);
    out.u32(mode.direction);
    out.u32(mode.colourMode);
    out.u16(static_cast<uint16_t>(mode.colours.size()));
    for (Rgb c : mode.colours)
        out.colour(c);
}

std::optional<ModeData> decodeMode(BodyReader &in, uint32_t version) {
    ModeData mode;
    mode.name = in.string();
    mode.value = in.i32();
    mode.flags = in.u32();
    mode.speedMin = in.u32();
    mode.speedMax = in.u32();
    if (version >= 3) {
        mode.brightnessMin = in.u32();
        mode.brightnessMax = in.u32();
    }
    mode.coloursMin = in.u32();
    mode.coloursMax = in.u32();
    mode.speed = in.u32();
    if (version >= 3)
        mode.brightness = in.u32();
    mode.direction = in.u32();
    mode.colourMode = in.u32();
    // The count is checked against the bytes left, four per colour, so a count larger than the
    // rest of the body gives nullopt before any colour is read.
    const uint16_t count = in.u16();
    if (!in.ok() || in.remaining() < std::size_t(count) * 4)
        return std::nullopt;
    for (uint16_t i = 0; i < count; ++i)
        mode.colours.push_back(in.colour());
    return mode;
}

// The layer is clamped to 0..4. codes_[0] is the custom effect that shows that layer, and the rest
// follow the effect table's order, so mode index i carries codes_[i].
KeyboardController::KeyboardController(int directLayer) : directLayer_(std::clamp(directLayer, 0, 4)) {
    codes_.push_back(static_cast<uint8_t>(kFirstCustomEffect + directLayer_));
    for (const LightingEffect &effect : lightingEffects())
        codes_.push_back(effect.code);
}

ModeData KeyboardController::mode(int index, const KeyboardState &state) const {
    ModeData m;
    m.value = codes_[index];
    m.flags = kHasBrightness;
    m.brightnessMax = kMaxLightBrightness;
    m.brightness = std::min<uint32_t>(state.lightBrightness, kMaxLightBrightness);
    if (index == kDirectMode) {
        m.name = "Direct";
        m.flags |= kHasPerLedColour;
        m.colourMode = static_cast<uint32_t>(ColourMode::PerLed);
        return m;
    }
    const LightingEffect &effect = *findLightingEffect(codes_[index]);
    m.name = std::string(effect.englishName);
    if (effect.hasSpeed) {
        m.flags |= kHasSpeed;
        m.speedMax = kMaxLightSpeed;
        m.speed = std::min<uint32_t>(state.lightSpeed, kMaxLightSpeed);
    }
    // current records whether the state's direction is one the effect offers; if not, the mode
    // reports the effect's first direction.
    bool current = false;
    for (int i = 0; i < effect.directionCount(); ++i) {
        const LightDirection d = *effect.directions[i];
        m.flags |=
            d == LightDirection::Left || d == LightDirection::Right ? kHasDirectionLeftRight : kHasDirectionUpDown;
        current |= static_cast<uint8_t>(d) == state.lightDirection;
    }
    if (effect.directionCount() > 0)
        m.direction = static_cast<uint32_t>(
            *toWire(current ? static_cast<LightDirection>(state.lightDirection) : *effect.directions[0]));
    if (!effect.isCustomLayer()) {
        m.flags |= kHasModeSpecificColour | kHasRandomColour;
        m.coloursMin = m.coloursMax = 1;
        // A value from kFirstLightColour up to, but not including, kMulticolour is shown as preset
        // value - 1, so colour 3 shows preset 2. Any other value is reported as random, with
        // preset 0's colour.
        const bool preset = state.lightColour >= kFirstLightColour && state.lightColour < kMulticolour;
        m.colourMode = static_cast<uint32_t>(preset ? ColourMode::ModeSpecific : ColourMode::Random);
        m.colours = {presetRgb(state, preset ? state.lightColour - 1 : 0)};
    }
    return m;
}

// A mode the client chose wins if it carries the current effect, which decides between modes that
// share a code. Otherwise the lowest index from 1 with that code is used, and with none,
// kDirectMode.
int KeyboardController::activeMode(const KeyboardState &state, std::optional<int> chosen) const {
    if (chosen && *chosen >= 0 && *chosen < modeCount() && codes_[*chosen] == state.lightEffect)
        return *chosen;
    for (int i = 1; i < modeCount(); ++i)
        if (codes_[i] == state.lightEffect)
            return i;
    return kDirectMode;
}

// Always sets the effect code, and the brightness only when the client sent one. For a known
// effect other than the direct mode it also sets speed and direction, and a colour unless the
// effect is a custom layer.
void KeyboardController::applyMode(int index, const ModeData &wanted, bool hasBrightness, KeyboardState &state) const {
    const uint8_t code = codes_[index];
    state.lightEffect = code;
    if (hasBrightness)
        state.lightBrightness = static_cast<uint8_t>(std::min<uint32_t>(wanted.brightness, kMaxLightBrightness));
    const LightingEffect *effect = findLightingEffect(code);
    if (index == kDirectMode || !effect)
        return;
    if (effect->hasSpeed)
        state.lightSpeed = static_cast<uint8_t>(std::min<uint32_t>(wanted.speed, kMaxLightSpeed));
    // A wanted direction the effect offers is taken. Otherwise the current direction stays if the
    // effect offers it, or else the effect's first direction is used.
    bool directionTaken = false;
    for (int i = 0; i < effect->directionCount(); ++i)
        if (static_cast<uint32_t>(*toWire(*effect->directions[i])) == wanted.direction) {
            state.lightDirection = static_cast<uint8_t>(*effect->directions[i]);
            directionTaken = true;
        }
    if (!directionTaken && effect->directionCount() > 0) {
        bool held = false;
        for (int i = 0; i < effect->directionCount(); ++i)
            held |= static_cast<uint8_t>(*effect->directions[i]) == state.lightDirection;
        if (!held)
            state.lightDirection = static_cast<uint8_t>(*effect->directions[0]);
    }
    if (effect->isCustomLayer())
        return;
    // Random selects the effect's own colours. A mode-specific colour snaps to the nearest preset,
    // stored as preset + 1. Anything else goes to colourAfterChoosing, and colourForEffect then
    // has the last word.
    if (wanted.colourMode == static_cast<uint32_t>(ColourMode::Random))
        state.lightColour = kMulticolour;
    else if (wanted.colourMode == static_cast<uint32_t>(ColourMode::ModeSpecific) && !wanted.colours.empty())
        state.lightColour = static_cast<uint8_t>(nearestPreset(state, wanted.colours.front()) + 1);
    else
        state.lightColour = colourAfterChoosing(*effect, state.lightColour);
    state.lightColour = colourForEffect(code, state.lightColour);
}

int KeyboardController::shownLayer(const KeyboardState &state) const {
    return effectCustomLayer(state.lightEffect).value_or(directLayer_);
}

std::vector<Rgb> KeyboardController::colours(const KeyboardState &state) const {
    const auto layer = state.customLayer(shownLayer(state));
    std::vector<Rgb> result;
    for (int key : ledLayout().keys)
        result.push_back(cellColour(layer.subspan(keyAt(key).ledOffset, kCellSize)));
    return result;
}

// LED numbers index ledLayout().keys, and at() throws std::out_of_range past its end. Writes
// always go to the direct layer, whatever effect is shown.
void KeyboardController::setLed(KeyboardState &state, int led, Rgb colour) const {
    const int key = ledLayout().keys.at(led);
    setCell(state.customLayer(directLayer_).subspan(keyAt(key).ledOffset, kCellSize), colour);
}

// The block opens with a u32 size that patchSize(0) fills at the end. The vendor is written from
// version 1, the brightness fields from 3, and the segment count from 4.
std::vector<uint8_t> KeyboardController::controllerData(const ControllerIdentity &identity, const KeyboardState &state,
                                                        std::optional<int> chosen, uint32_t version) const {
    const LedLayout &layout = ledLayout();
    BodyWriter out;
    out.u32(0); // the block's size, filled in at the end
    out.i32(kKeyboardDeviceType);
    out.string(identity.name);
    if (version >= 1)
        out.string(identity.vendor);
    out.string(identity.description);
    out.string(identity.version);
    out.string(identity.serial);
    out.string(identity.location);
    out.u16(static_cast<uint16_t>(modeCount()));
    out.i32(activeMode(state, chosen));
    for (int i = 0; i < modeCount(); ++i)
        encodeMode(out, mode(i, state), version);
    out.u16(1); // one zone
    out.string("Keyboard");
    out.i32(kMatrixZoneType);
    const auto ledCount = static_cast<uint32_t>(layout.keys.size());
    out.u32(ledCount);
    out.u32(ledCount);
    out.u32(ledCount);
    // The matrix's size in bytes: 8 for height and width, plus four per cell.
    out.u16(static_cast<uint16_t>(8 + 4 * layout.matrix.size()));
    out.u32(layout.height);
    out.u32(layout.width);
    for (uint32_t place : layout.matrix)
        out.u32(place);
    if (version >= 4)
        out.u16(0); // no segments
    out.u16(static_cast<uint16_t>(ledCount));
    for (uint32_t led = 0; led < ledCount; ++led) {
        out.string(layout.names[led]);
        out.u32(static_cast<uint32_t>(layout.keys[led])); // the LED's value: its key's index
    }
    const auto shown = colours(state);
    out.u16(static_cast<uint16_t>(shown.size()));
    for (Rgb c : shown)
        out.colour(c);
    out.patchSize(0);
    return out.take();
}

} // namespace quenlar::openrgb
