/*
 * Limits a knob's hit area to a circle around its centre, with a radius of 0.4 of its width.
 */
#include "LimitedKnob.h"

#include <cmath>

namespace halvex
{
bool LimitedKnob::hitTest (int x, int y)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto distance = std::hypot ((float) x - w * 0.5f, (float) y - h * 0.5f);

    return w * 0.4f > distance;
}
} // namespace halvex
