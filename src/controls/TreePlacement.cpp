/*
 * Computes where the tree's scrolled content starts and how wide it is.
 */
#include "controls/TreePlacement.h"

#include <algorithm>

namespace quenlar::controls {

TreePlacement placeTree(const QRect &client, const ScrollState &horizontal) {
    if (horizontal.visible)
        return {-horizontal.position, std::max(client.width(), horizontal.rangeMax + 1)};
    return {client.left(), client.width()};
}

} // namespace quenlar::controls
