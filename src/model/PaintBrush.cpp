/*
 * Converts between brush colours and the four bytes of a key's cell, and picks a readable label
 * colour over a fill. A PaintBrush stores only where its colour comes from. colour() resolves that
 * against the image's presets at each click, and paint() passes the result to paintCell, which can
 * toggle a cell to dark. parseBrushColour builds brushes from typed text.
 */
#include "model/PaintBrush.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdlib>

namespace quenlar {

// Red 10, green 20, blue 30 becomes the bytes 0, 30, 20, 10.
std::array<uint8_t, 4> cellBytes(CellColour colour) {
    return {0, colour.blue, colour.green, colour.red};
}

// Reads bytes 3, 2 and 1 as red, green and blue, which undoes cellBytes.
CellColour cellColour(std::span<const uint8_t, 4> cell) {
    return {cell[3], cell[2], cell[1]};
}

CellColour presetCellColour(const KeyboardState &state, int n) {
    const auto triple = state.presetColour(n);
    return {triple[0], triple[1], triple[2]};
}

namespace {
// Lightness as the eye weighs the three lights (ITU-R BT.601), 0..255.
int lightness(CellColour c) {
    // The weights sum to 1000, so white gives 255 and pure blue gives 114*255/1000 = 29.
    return (299 * c.red + 587 * c.green + 114 * c.blue) / 1000;
}
// Labels closer than this in lightness to their key are hard to read.
constexpr int kReadableLightnessStep = 125;
} // namespace

CellColour labelColourOver(CellColour fill) {
    const CellColour opposite{uint8_t(255 - fill.red), uint8_t(255 - fill.green), uint8_t(255 - fill.blue)};
    // On lit blue, the opposite yellow has lightness 225 against 29, a step of 196, so yellow is
    // used. On grey 128 the opposite 127 is only 1 away, and the fill of 128 gives black.
    if (std::abs(lightness(opposite) - lightness(fill)) >= kReadableLightnessStep)
        return opposite;
    return lightness(fill) >= 128 ? CellColour{0, 0, 0} : CellColour{255, 255, 255};
}

PaintBrush PaintBrush::preset(int n) {
    assert(n >= 0 && n < kPresetColourCount);
    PaintBrush brush;
    brush.source_ = Source::Preset;
    brush.preset_ = n;
    return brush;
}

PaintBrush PaintBrush::chosen(CellColour colour) {
    PaintBrush brush;
    brush.source_ = Source::Chosen;
    brush.chosen_ = colour;
    return brush;
}

CellColour PaintBrush::colour(const KeyboardState &state) const {
    switch (source_) {
    case Source::Default:
        return kLitBlue;
    case Source::Preset:
        return presetCellColour(state, preset_);
    case Source::Chosen:
        return chosen_;
    }
    return kLitBlue;
}

int PaintBrush::markedSwatch(const KeyboardState &state) const {
    switch (source_) {
    case Source::Preset:
        return preset_;
    case Source::Chosen:
        return kChooserSwatch;
    case Source::Default:
        break;
    }
    // The default brush marks the first preset whose colour equals lit blue exactly.
    for (int n = 0; n < kPresetColourCount; ++n)
        if (presetCellColour(state, n) == kLitBlue)
            return n;
    return kChooserSwatch;
}

void PaintBrush::paint(std::span<uint8_t, 4> cell, const KeyboardState &state) const {
    paintCell(cell, colour(state));
}

void PaintBrush::paintCell(std::span<uint8_t, 4> cell, CellColour colour) {
    CellColour next = colour;
    if (colour == kLitBlue)
        next = cell[1] != 0 ? kDarkCell : kLitBlue; // any blue in it: dark
    else if (cellColour(cell) == colour)
        next = kDarkCell;
    const auto bytes = cellBytes(next);
    std::copy(bytes.begin(), bytes.end(), cell.begin());
}

std::optional<PaintBrush> parseBrushColour(std::string_view text) {
    if (text == "off" || text == "dark")
        return PaintBrush::chosen(kDarkCell);
    if (text == "on" || text == "lit")
        return PaintBrush();
    // "preset3" gives preset index 2.
    if (text.size() == 7 && text.substr(0, 6) == "preset" && text[6] >= '1' && text[6] <= '7')
        return PaintBrush::preset(text[6] - '1');
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // The length is checked after parsing, so only exactly six hex digits pass; "#1A2B3C" gives
    // red 0x1A, green 0x2B, blue 0x3C.
    if (text.size() != 6 || ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return PaintBrush::chosen({uint8_t(value >> 16), uint8_t((value >> 8) & 0xFF), uint8_t(value & 0xFF)});
}

} // namespace quenlar
