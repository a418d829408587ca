/*
 * Places the slider's thumb image and turns a click's distance along the channel into a value, as
 * plain integer arithmetic with no widget state.
 */
#include "controls/SliderMath.h"

#include <cstdint>

namespace quenlar::controls {

ThumbPlacement placeThumb(int thumbLeft, int thumbRight, int thumbWidth, int crossOffset) {
    ThumbPlacement placement;
    placement.thumbX = thumbLeft + (thumbWidth - (thumbRight - thumbLeft)) / 2;
    placement.thumbY = crossOffset;
    return placement;
}

bool clickToValue(int d, int w, int min, int max, int &value) {
    if (w <= 0)
        return false;
    // The product d × span is taken in 64 bits so it cannot overflow int, and q is the same
    // quotient in double; q's excess over the truncated p decides the rounding. Example: d 3, w 4,
    // span 10 gives p 7, q 7.5, so the result is 8.
    const int64_t span = static_cast<int64_t>(max) - min;
    int64_t p = static_cast<int64_t>(d) * span / w;
    const double q = static_cast<double>(span) * d / w;
    if (q - static_cast<double>(p) >= 0.5)
        ++p;
    // The rounded value is clamped into int's range before it is narrowed.
    if (p > INT32_MAX)
        p = INT32_MAX;
    if (p < INT32_MIN)
        p = INT32_MIN;
    value = static_cast<int>(p);
    return true;
}

} // namespace quenlar::controls
