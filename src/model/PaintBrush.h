#pragma once
// The brush of the painting view: the colour a click on a key puts into the key's cell of the
// custom layer shown. A cell is four bytes: byte 0 carries no colour (always written 0), bytes
// 1, 2, 3 are the blue, green and red the keyboard and the picture light the key with.
//
// The default brush is lit blue, and with it a click does what a click has always done: a cell
// with any blue in it becomes dark, any other cell becomes lit blue (00 FF 00 00). With any other
// colour a click paints the cell in that colour, and a click on a cell already holding exactly
// that colour makes it dark (00 00 00 00).
//
// The brush is one of the keyboard's seven preset colours (presetColours, read from the keyboard;
// each triple holds red, green, blue in that order), a colour the user chose, or the default.
// A preset brush follows the keyboard's preset: it takes the colour the image holds now.

#include "model/KeyboardState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quenlar {

struct CellColour {
    uint8_t red = 0, green = 0, blue = 0;

    bool dark() const { return red == 0 && green == 0 && blue == 0; }
    friend bool operator==(const CellColour &, const CellColour &) = default;
};

inline constexpr CellColour kLitBlue{0, 0, 0xFF};
inline constexpr CellColour kDarkCell{0, 0, 0};

// The four cell bytes that light a key in `colour`: 0, blue, green, red.
std::array<uint8_t, 4> cellBytes(CellColour colour);
// The colour a cell lights its key with (byte 0 is not a colour).
CellColour cellColour(std::span<const uint8_t, 4> cell);
// Preset colour n (0..6) of the image.
CellColour presetCellColour(const KeyboardState &state, int n);

// The colour a key's label is written in over a key lit in `fill`: the opposite colour, as lit
// blue keys have always shown yellow labels, unless that is too close in lightness to the fill
// to be read (grey, green, red, ...); then black on light fills and white on dark ones.
CellColour labelColourOver(CellColour fill);

class PaintBrush {
public:
    // Where the brush's colour comes from.
    enum class Source { Default, Preset, Chosen };
    static constexpr int kNoSwatch = -1;
    // The swatches offered: the seven presets, then the colour the user chooses.
    static constexpr int kChooserSwatch = kPresetColourCount;
    static constexpr int kSwatchCount = kPresetColourCount + 1;

    PaintBrush() = default; // lit blue
    static PaintBrush preset(int n);
    static PaintBrush chosen(CellColour colour);

    Source source() const { return source_; }
    // The preset's index for a preset brush.
    int presetIndex() const { return preset_; }
    // The brush's colour with the presets the image holds now.
    CellColour colour(const KeyboardState &state) const;
    // The swatch drawn as chosen: the preset or the chooser the brush came from; for the default
    // brush the first preset that is lit blue, else the chooser (which then shows lit blue).
    int markedSwatch(const KeyboardState &state) const;

    // A click with this brush on the cell at `cell` (four bytes).
    void paint(std::span<uint8_t, 4> cell, const KeyboardState &state) const;
    // The rule itself, for a brush of `colour`.
    static void paintCell(std::span<uint8_t, 4> cell, CellColour colour);

    friend bool operator==(const PaintBrush &, const PaintBrush &) = default;

private:
    Source source_ = Source::Default;
    int preset_ = 0;
    CellColour chosen_ = kLitBlue;
};

// A colour as a user writes it for a key's cell: "#RRGGBB" or "RRGGBB", "on" or "lit" (lit blue,
// as a click with the default brush lights a key), "off" or "dark", or "preset1" to "preset7"
// (the keyboard's preset colours). nullopt for anything else.
std::optional<PaintBrush> parseBrushColour(std::string_view text);

} // namespace quenlar
