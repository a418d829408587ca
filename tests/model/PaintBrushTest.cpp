// The painting view's brush: what a click does to a key's cell with the default brush and with
// any other colour, where a brush's colour comes from, the label colour over a lit key, and the
// colour words quenlar-ctl paint takes.
#include "model/PaintBrush.h"
#include "model/FactoryConfiguration.h"

#include <gtest/gtest.h>

#include <string>

using namespace quenlar;

namespace {
using Cell = std::array<uint8_t, 4>; // 0, blue, green, red

constexpr CellColour kOrange{0xFF, 0x80, 0x00};
constexpr CellColour kGrey{0x80, 0x80, 0x80};

// A keyboard whose presets are not the factory's, so that a preset brush shows where its colour
// comes from: preset n is (10 n, 20 n, 30 n + 1).
KeyboardState withOwnPresets() {
    KeyboardState state;
    for (int n = 0; n < kPresetColourCount; ++n) {
        auto triple = state.presetColour(n);
        triple[0] = uint8_t(10 * n);
        triple[1] = uint8_t(20 * n);
        triple[2] = uint8_t(30 * n + 1);
    }
    return state;
}
} // namespace

TEST(PaintBrush, AClickPaintsOrDarkensTheCell) {
    struct Case {
        const char *name;
        CellColour brush;
        Cell before, after;
    };
    const Case cases[] = {
        // The default brush keeps the rule a click always had: byte 1 decides.
        {"lit blue on dark", kLitBlue, {0, 0, 0, 0}, {0, 0xFF, 0, 0}},
        {"lit blue on lit blue", kLitBlue, {0, 0xFF, 0, 0}, {0, 0, 0, 0}},
        {"lit blue on a colour with some blue", kLitBlue, {0, 0x01, 0x80, 0x80}, {0, 0, 0, 0}},
        {"lit blue on a colour without blue", kLitBlue, {0, 0, 0x80, 0xFF}, {0, 0xFF, 0, 0}},
        {"lit blue clears byte 0", kLitBlue, {0x55, 0, 0, 0}, {0, 0xFF, 0, 0}},
        // Any other colour paints, and darkens a cell already exactly that colour.
        {"orange on dark", kOrange, {0, 0, 0, 0}, {0, 0x00, 0x80, 0xFF}},
        {"orange on orange", kOrange, {0, 0x00, 0x80, 0xFF}, {0, 0, 0, 0}},
        {"orange on orange with byte 0 set", kOrange, {0x07, 0x00, 0x80, 0xFF}, {0, 0, 0, 0}},
        {"orange on lit blue", kOrange, {0, 0xFF, 0, 0}, {0, 0x00, 0x80, 0xFF}},
        {"orange on almost orange", kOrange, {0, 0x01, 0x80, 0xFF}, {0, 0x00, 0x80, 0xFF}},
        {"grey on another grey", kGrey, {0, 0x7F, 0x80, 0x80}, {0, 0x80, 0x80, 0x80}},
        {"black darkens whatever is there", kDarkCell, {0, 0x10, 0x20, 0x30}, {0, 0, 0, 0}},
        {"black on dark stays dark", kDarkCell, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Cell cell = c.before;
        PaintBrush::paintCell(cell, c.brush);
        EXPECT_EQ(cell, c.after);
    }
}

TEST(PaintBrush, ColourAndMarkedSwatchFollowTheBrushAndTheKeyboardsPresets) {
    const KeyboardState own = withOwnPresets();
    const KeyboardState factory = factoryKeyboardState(); // preset 3 (index 2) is lit blue
    struct Case {
        const char *name;
        PaintBrush brush;
        const KeyboardState &state;
        CellColour colour;
        int marked;
    };
    const Case cases[] = {
        {"default, no blue preset", PaintBrush(), own, kLitBlue, PaintBrush::kChooserSwatch},
        {"default, factory presets", PaintBrush(), factory, kLitBlue, 2},
        {"first preset", PaintBrush::preset(0), own, {0, 0, 1}, 0},
        {"last preset", PaintBrush::preset(6), own, {60, 120, 181}, 6},
        {"factory yellow", PaintBrush::preset(3), factory, {0xFF, 0xFF, 0}, 3},
        {"chosen", PaintBrush::chosen(kOrange), factory, kOrange, PaintBrush::kChooserSwatch},
        {"chosen lit blue", PaintBrush::chosen(kLitBlue), factory, kLitBlue, PaintBrush::kChooserSwatch},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.brush.colour(c.state), c.colour);
        EXPECT_EQ(c.brush.markedSwatch(c.state), c.marked);
    }
    // A preset brush paints the preset's cell bytes (0, blue, green, red) and follows the
    // keyboard's preset when it changes.
    KeyboardState state = own;
    Cell cell{};
    PaintBrush::preset(4).paint(cell, state);
    EXPECT_EQ(cell, (Cell{0, 121, 80, 40}));
    state.presetColour(4)[0] = 0xEE;
    EXPECT_EQ(PaintBrush::preset(4).colour(state), (CellColour{0xEE, 80, 121}));
}

TEST(PaintBrush, LabelsStayReadableOverEveryFill) {
    struct Case {
        const char *name;
        CellColour fill, label;
    };
    const Case cases[] = {
        {"lit blue keeps its yellow label", kLitBlue, {0xFF, 0xFF, 0}},
        {"yellow takes blue", {0xFF, 0xFF, 0}, {0, 0, 0xFF}},
        {"white takes black", {0xFF, 0xFF, 0xFF}, {0, 0, 0}},
        {"mid grey: white would vanish into its opposite", {0x80, 0x80, 0x80}, {0, 0, 0}},
        {"dark grey", {0x70, 0x70, 0x70}, {0xFF, 0xFF, 0xFF}},
        {"green takes black", {0, 0xFF, 0}, {0, 0, 0}},
        {"red takes white", {0xFF, 0, 0}, {0xFF, 0xFF, 0xFF}},
        {"magenta takes white", {0xFF, 0, 0xFF}, {0xFF, 0xFF, 0xFF}},
        {"dim red", {0x40, 0, 0}, {0xBF, 0xFF, 0xFF}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(labelColourOver(c.fill), c.label);
    }
}

TEST(PaintBrush, ColourWords) {
    const KeyboardState state = withOwnPresets();
    struct Case {
        std::string text;
        std::optional<CellColour> colour; // nullopt: refused
    };
    const Case cases[] = {
        {"#FF8000", kOrange},
        {"ff8000", kOrange},
        {"#010203", CellColour{1, 2, 3}},
        {"on", kLitBlue},
        {"lit", kLitBlue},
        {"off", kDarkCell},
        {"dark", kDarkCell},
        {"preset1", CellColour{0, 0, 1}},
        {"preset7", CellColour{60, 120, 181}},
        {"preset0", std::nullopt},
        {"preset8", std::nullopt},
        {"preset", std::nullopt},
        {"preset11", std::nullopt},
        {"#12345", std::nullopt},
        {"#1234567", std::nullopt},
        {"#-12345", std::nullopt},
        {"#12345G", std::nullopt},
        {"", std::nullopt},
        {"blue", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<PaintBrush> brush = parseBrushColour(c.text);
        ASSERT_EQ(brush.has_value(), c.colour.has_value());
        if (brush) {
            EXPECT_EQ(brush->colour(state), *c.colour);
        }
    }
    // "on" is the default brush, whose click toggles; a colour written out is a brush of its own.
    EXPECT_EQ(parseBrushColour("on")->source(), PaintBrush::Source::Default);
    EXPECT_EQ(parseBrushColour("preset3")->source(), PaintBrush::Source::Preset);
}
