#pragma once
// The left panel's blocks under the Light section: the macro button, game mode with the
// Windows-key lock, the key response time with its drop-down list, and the USB report rate with
// its slider. The controls edit only the working image.

#include "app/PanelFolding.h"
#include "app/PanelItem.h"
#include "model/KeyboardState.h"

#include <QCoreApplication>

#include <cstdint>
#include <optional>

namespace quenlar::controls {
class ImageSlider;
}

namespace quenlar {

struct PanelPainter;

class OptionsPanel {
    Q_DECLARE_TR_FUNCTIONS(quenlar::OptionsPanel)

public:
    static constexpr int kListLeft = 27, kListRight = 247, kRowHeight = 20, kListRows = kMaxResponseTime;

    explicit OptionsPanel(controls::ImageSlider &reportSlider);

    // The blocks' items where the folding puts them, in the order the window hit-tests them: the
    // macro button; game mode's header and, unfolded, its two pairs of switches; the response
    // time's selector (unfolded) and header; the report rate's header. An "OFF" switch takes
    // clicks on the start of its label too.
    static PanelItems items(const PanelFolding &folding, const KeyboardState &state);

    bool listOpen() const { return listOpen_; }
    // The response list's row under the pointer, drawn lit; -1 for none.
    int listRow() const { return listRow_; }
    void openList() { listOpen_ = true; }
    // The row of the response list under (x, y) for a list starting at top, or -1.
    static int listRowAt(int x, int y, int top);
    // True when another row (or none) is lit now.
    bool listMove(int x, int y, int top);
    // The click always closes the list; on a row it sets responseTime to row + 1.
    void listClick(int x, int y, int top, KeyboardState &state);

    // Game mode on also locks the Windows key; the lock only turns on while game mode is on.
    static void applyGameMode(PanelAction switchItem, KeyboardState &state);

    // After every change of the image or the folding: the report-rate slider sits under its
    // header and shows while the section is unfolded, and then its position goes into reportRate.
    void followState(KeyboardState &state, const PanelFolding &folding);

    // The blocks as the folding and the image say.
    void draw(const PanelPainter &p, const KeyboardState &state, const PanelFolding &folding,
              std::optional<PanelAction> hovered) const;
    // The response list, over the panel from `top`.
    void drawList(const PanelPainter &p, int top) const;

private:
    controls::ImageSlider &report_;
    bool listOpen_ = false;
    int listRow_ = -1;
    int reportSliderTop_ = 0; // where the slider's track was loaded for the report block
};

} // namespace quenlar
