#pragma once
// Where the function tree's scrolled content lies across the client rectangle: the band behind
// the selected item reaches from the content's left edge to its right edge, wherever the
// horizontal scroll bar stands.

#include <QRect>

namespace quenlar::controls {

struct ScrollState {
    bool visible = false;
    int position = 0;
    int rangeMin = 0;
    int rangeMax = 0; // the last position of the range: the content width - 1
};

struct TreePlacement {
    int xOrigin = 0;
    int virtualWidth = 0;
};

// With a horizontal scroll bar the content starts at minus its position and is as wide as the
// larger of the client and the range; without one it is the client.
TreePlacement placeTree(const QRect &client, const ScrollState &horizontal);

} // namespace quenlar::controls
