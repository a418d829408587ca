// The keyboard as an OpenRGB controller: the data block of every protocol version, its LED layout
// and names, and what a mode a client sends does to the keyboard's image.

#include "OpenRgbTestSupport.h"

#include "model/KeyTable.h"
#include "model/LightingEffects.h"

#include <algorithm>
#include <set>

using namespace quenlar;
using namespace quenlar::openrgb;
using namespace quenlar::openrgb::testing;

namespace {

// A linear search by exact name that returns nullptr when no decoded mode has it.
const ModeData *modeNamed(const DecodedController &c, const std::string &name) {
    for (const auto &m : c.modes)
        if (m.name == name)
            return &m;
    return nullptr;
}

TEST(OpenRgbWire, HeaderIsMagicThenThreeLittleEndianWords) {
    const auto bytes = packet(2, PacketId::UpdateLeds, std::vector<uint8_t>{9, 8, 7});
    // The header is 16 bytes: the magic, then device 2, id 1050 (0x041A, sent as 1A 04) and body
    // size 3, each a little-endian 32-bit word. The body follows it.
    const std::vector<uint8_t> expected{'O', 'R', 'G', 'B', 2, 0, 0, 0, 0x1A, 0x04, 0, 0, 3, 0, 0, 0, 9, 8, 7};
    EXPECT_EQ(bytes, expected);
    HeaderProblem problem;
    const PacketHeader header = decodeHeader(bytes, problem);
    EXPECT_EQ(problem, HeaderProblem::None);
    EXPECT_EQ(header.device, 2u);
    EXPECT_EQ(header.id, 1050u);
    EXPECT_EQ(header.size, 3u);

    auto bad = bytes;
    // Changing only the fourth magic byte is enough for decodeHeader to report BadMagic.
    bad[3] = 'X';
    decodeHeader(bad, problem);
    EXPECT_EQ(problem, HeaderProblem::BadMagic);
    const auto huge = clientPacket(1050, {});
    auto tooLarge = huge;
    // Byte 14 is the third byte of the size word, so 0x20 there makes the size 0x20 << 16 =
    // 2,097,152, which decodeHeader rejects as TooLarge.
    tooLarge[14] = 0x20; // 2 MiB
    decodeHeader(tooLarge, problem);
    EXPECT_EQ(problem, HeaderProblem::TooLarge);
}

TEST(OpenRgbWire, ReaderNeverReadsPastTheBody) {
    const std::vector<uint8_t> body{5, 0, 'a', 'b'}; // a string of 5 bytes with only 2 there
    BodyReader in(body);
    // The first two bytes give a length of 5, more than the two bytes that follow. string()
    // therefore gives an empty string and leaves the reader not ok, and the next u32() gives 0.
    EXPECT_EQ(in.string(), "");
    EXPECT_FALSE(in.ok());
    EXPECT_EQ(in.u32(), 0u);

    BodyWriter out;
    // A written string is its length, which counts the NUL, then its bytes and the NUL. Reading
    // "Key: Esc" back uses up the whole buffer.
    out.string("Key: Esc");
    BodyReader back(out.bytes());
    EXPECT_EQ(out.bytes()[0], 9); // the length counts the NUL
    EXPECT_EQ(out.bytes().back(), 0);
    EXPECT_EQ(back.string(), "Key: Esc");
    EXPECT_TRUE(back.ok());
    EXPECT_EQ(back.remaining(), 0u);
}

TEST(OpenRgbLayout, EveryKeyOnThePictureIsOneLedInItsRowInOrder) {
    const LedLayout &layout = ledLayout();
    // Counts the keys the table puts on the picture; the layout must hold exactly that many LEDs.
    int onPicture = 0;
    for (const auto &key : keyTable())
        onPicture += key.onPicture() ? 1 : 0;
    ASSERT_EQ(static_cast<int>(layout.keys.size()), onPicture);
    EXPECT_EQ(layout.height, 6u); // the picture's six rows of keys
    std::set<uint32_t> inMatrix;
    // Cells holding kNoLed are gaps, and every other cell must name a distinct LED. Together with
    // the size check below, each LED appears in the matrix exactly once.
    for (uint32_t place : layout.matrix)
        if (place != kNoLed) {
            EXPECT_TRUE(inMatrix.insert(place).second) << "LED " << place << " twice in the matrix";
        }
    EXPECT_EQ(inMatrix.size(), layout.keys.size());
    // Within a row, places follow the keys' left edges; rows follow their tops.
    for (std::size_t a = 0; a < layout.keys.size(); ++a)
        for (std::size_t b = 0; b < layout.keys.size(); ++b) {
            // Every ordered pair of keys is compared, so this check is quadratic in the key count.
            // at[i] holds LED i's (row, column).
            const KeyRect &ra = keyAt(layout.keys[a]).rect, &rb = keyAt(layout.keys[b]).rect;
            if (ra.top == rb.top && ra.left < rb.left) {
                EXPECT_LT(layout.at[a].second, layout.at[b].second) << layout.names[a] << " / " << layout.names[b];
            }
            if (ra.top < rb.top) {
                EXPECT_LT(layout.at[a].first, layout.at[b].first);
            }
        }
    // Duplicate names would collapse in the set and make it smaller than the list.
    const std::set<std::string> names(layout.names.begin(), layout.names.end());
    EXPECT_EQ(names.size(), layout.names.size()) << "two LEDs share a name";
    for (const char *name : {"Key: Esc", "Key: Space", "Key: Left Shift", "Key: Right Shift", "Key: Left Ctrl",
                             "Key: Right Alt", "Key: Up"})
        EXPECT_TRUE(names.contains(name)) << name;
    // LED 0 is Esc at row 0, column 0, which the tests below rely on when they set or read LED 0.
    EXPECT_EQ(layout.names[0], "Key: Esc");
    EXPECT_EQ(layout.at[0], std::make_pair(0, 0));
}

TEST(OpenRgbControllerData, EachProtocolVersionHasItsOwnLayout) {
    const KeyboardController controller(4);
    KeyboardState state = factoryKeyboardState();
    state.lightEffect = 55; // DIY5, the direct layer
    controller.setLed(state, 0, {0x12, 0x34, 0x56});
    ControllerIdentity identity;
    identity.location = "virtual";
    identity.version = "1.5";
    // Which fields each protocol version carries: the vendor from version 1, mode brightness from
    // version 3, and the zone's segment count from version 4.
    struct Row {
        uint32_t version;
        bool vendor, brightness, segments;
    };
    for (const Row row : {Row{0, false, false, false}, Row{1, true, false, false}, Row{2, true, false, false},
                          Row{3, true, true, false}, Row{4, true, true, true}}) {
        SCOPED_TRACE("protocol " + std::to_string(row.version));
        // The same state is encoded once per version and decoded in that version's field order. A
        // field sent in the wrong version would shift everything after it and fail
        // consumedExactly.
        const auto block = controller.controllerData(identity, state, std::nullopt, row.version);
        const DecodedController c = decodeController(block, row.version);
        EXPECT_TRUE(c.consumedExactly) << "the block does not end where its fields end";
        EXPECT_EQ(c.dataSize, block.size());
        EXPECT_EQ(c.type, kKeyboardDeviceType);
        EXPECT_EQ(c.name, "Quenlar Keyboard");
        EXPECT_EQ(c.vendor, row.vendor ? "Quenlar" : "");
        EXPECT_EQ(c.location, "virtual");
        EXPECT_EQ(c.version, "1.5");
        // Mode 0 is Direct, followed by one mode per lighting effect, in the effects' order.
        ASSERT_EQ(c.modes.size(), lightingEffects().size() + 1);
        EXPECT_EQ(c.modes[0].name, "Direct");
        for (std::size_t i = 0; i < lightingEffects().size(); ++i)
            EXPECT_EQ(c.modes[i + 1].name, lightingEffects()[i].englishName);
        // Effect 55 in the state makes DIY5 the active mode.
        EXPECT_EQ(c.modes[c.activeMode].name, "DIY5");
        const ModeData *wave = modeNamed(c, "Wave");
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(wave->flags & (kHasSpeed | kHasDirectionLeftRight | kHasDirectionUpDown),
                  kHasSpeed | kHasDirectionLeftRight | kHasDirectionUpDown);
        EXPECT_EQ(wave->speedMax, kMaxLightSpeed);
        // Below version 3 the mode carries no brightness, so its maximum decodes as 0.
        EXPECT_EQ(wave->brightnessMax, row.brightness ? kMaxLightBrightness : 0u);
        EXPECT_EQ(wave->value, 3);
        // Static has no speed, Radar has only a left-right direction, and DIY2 has neither a mode
        // colour nor per-LED colours.
        EXPECT_EQ(modeNamed(c, "Static")->flags & kHasSpeed, 0u);
        EXPECT_EQ(modeNamed(c, "Radar")->flags & (kHasDirectionLeftRight | kHasDirectionUpDown),
                  kHasDirectionLeftRight);
        EXPECT_EQ(modeNamed(c, "DIY2")->flags & (kHasModeSpecificColour | kHasPerLedColour), 0u);
        EXPECT_EQ(c.modes[0].colourMode, static_cast<uint32_t>(ColourMode::PerLed));
        EXPECT_EQ(c.zoneType, kMatrixZoneType);
        EXPECT_EQ(c.ledsCount, ledLayout().keys.size());
        EXPECT_EQ(c.ledsMin, c.ledsMax);
        EXPECT_EQ(c.height, ledLayout().height);
        EXPECT_EQ(c.matrix, ledLayout().matrix);
        // decodeController leaves segments at -1 when it does not read them; version 4 reports
        // zero segments.
        EXPECT_EQ(c.segments, row.segments ? 0 : -1);
        EXPECT_EQ(c.ledNames, ledLayout().names);
        ASSERT_EQ(c.colours.size(), ledLayout().keys.size());
        // LED 0 is Esc, so the colour set on it before the loop must come back first in every
        // version.
        EXPECT_EQ(c.colours[0], (Rgb{0x12, 0x34, 0x56}));
    }
}

TEST(OpenRgbControllerData, ColoursAreTheLayerBeingShown) {
    const KeyboardController controller(4);
    KeyboardState state = factoryKeyboardState();
    const int esc = 0;
    // Both layers get a colour in Esc's cell, each a different one, so the effect alone decides
    // which one colours() returns.
    setCell(state.customLayer(1).subspan(keyAt(esc).ledOffset, 4), {1, 2, 3}); // DIY2
    setCell(state.customLayer(4).subspan(keyAt(esc).ledOffset, 4), {7, 8, 9}); // DIY5, the direct layer
    // The 7, the red of {7, 8, 9}, is checked at offset 3 of Esc's four-byte cell.
    EXPECT_EQ(state.customLayer(4)[keyAt(esc).ledOffset + 3], 7) << "cells hold 0, blue, green, red";
    // Effect 52 shows customLayer(1), the DIY2 layer.
    state.lightEffect = 52;
    EXPECT_EQ(controller.colours(state)[0], (Rgb{1, 2, 3}));
    state.lightEffect = 3; // a built-in effect: the direct layer
    EXPECT_EQ(controller.colours(state)[0], (Rgb{7, 8, 9}));
}

// A mode as a client sends it (the fields it got, one changed) and what the keyboard's image takes.
TEST(OpenRgbModes, ModeFieldsGoIntoTheLightingSettings) {
    const KeyboardController controller(4);
    // Wave, speed 5, brightness 50, direction right, the third preset colour (blue).
    const KeyboardState start = [] {
        KeyboardState s = factoryKeyboardState();
        s.lightColour = 3;
        return s;
    }();
    // A row edits the mode as the controller reports it for start, and separately edits a copy of
    // start into the state applyMode should produce. Fields the row leaves alone must stay as they
    // are in start.
    struct Row {
        const char *what;
        const char *mode;
        std::function<void(ModeData &)> edit;
        std::function<void(KeyboardState &)> expected;
    };
    // Finds a mode's index by its name in the controller's list, giving -1 when the name is
    // absent, which the ASSERT_GE below turns into a failure.
    const auto indexOf = [&](const char *name) {
        for (int i = 0; i < controller.modeCount(); ++i)
            if (controller.mode(i, start).name == name)
                return i;
        return -1;
    };
    // Worked values: speed 99 and brightness 99 clamp to 9 and 50. A Left sent to Shade mold sets
    // the direction Up. {10, 240, 20} picks preset 2. A random colour sets lightColour 8.
    const std::vector<Row> rows = {
        {"speed and brightness", "Breathing", [](ModeData &m) { m.speed = 9, m.brightness = 20; },
         [](KeyboardState &s) { s.lightEffect = 2, s.lightSpeed = 9, s.lightBrightness = 20; }},
        {"values past the range are clamped", "Breathing", [](ModeData &m) { m.speed = 99, m.brightness = 99; },
         [](KeyboardState &s) { s.lightEffect = 2, s.lightSpeed = 9, s.lightBrightness = 50; }},
        {"a direction of the effect", "Wave",
         [](ModeData &m) { m.direction = static_cast<uint32_t>(WireDirection::Up); },
         [](KeyboardState &s) { s.lightDirection = static_cast<uint8_t>(LightDirection::Up); }},
        {"a direction the effect lacks keeps one it has", "Shade mold",
         [](ModeData &m) { m.direction = static_cast<uint32_t>(WireDirection::Left); },
         [](KeyboardState &s) { s.lightEffect = 16, s.lightDirection = static_cast<uint8_t>(LightDirection::Up); }},
        {"a colour picks the nearest preset", "Static",
         [](ModeData &m) {
             m.colourMode = static_cast<uint32_t>(ColourMode::ModeSpecific);
             m.colours = {{10, 240, 20}};
         },
         [](KeyboardState &s) { s.lightEffect = 1, s.lightColour = 2; }},
        {"random colour is the multicolour setting", "Ripple",
         [](ModeData &m) { m.colourMode = static_cast<uint32_t>(ColourMode::Random); },
         [](KeyboardState &s) { s.lightEffect = 6, s.lightColour = 8; }},
        {"Direct shows the direct layer", "Direct", [](ModeData &) {}, [](KeyboardState &s) { s.lightEffect = 55; }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const int index = indexOf(row.mode);
        ASSERT_GE(index, 0);
        // The mode is read for start, so it is sent back with every field unchanged except the
        // row's edit.
        ModeData sent = controller.mode(index, start);
        row.edit(sent);
        KeyboardState got = start, expected = start;
        controller.applyMode(index, sent, true, got);
        row.expected(expected);
        EXPECT_EQ(got.lightEffect, expected.lightEffect);
        EXPECT_EQ(got.lightSpeed, expected.lightSpeed);
        EXPECT_EQ(got.lightBrightness, expected.lightBrightness);
        EXPECT_EQ(got.lightColour, expected.lightColour);
        EXPECT_EQ(got.lightDirection, expected.lightDirection);
        // Only the lighting settings may change: the presets and custom layers must come through
        // equal to start.
        EXPECT_EQ(got.presetColours, start.presetColours) << "the user's presets stay";
        EXPECT_EQ(got.customLayers, start.customLayers);
        // activeMode maps the applied state back to the mode index the client chose.
        EXPECT_EQ(controller.activeMode(got, index), index);
    }
}

} // namespace
