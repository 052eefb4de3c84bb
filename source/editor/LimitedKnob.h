#pragma once

#include "ControlSlider.h"

namespace halvex
{
// A rotary slider that only answers the mouse inside a circle centred in its bounds, so clicks
// in the corners of its square reach whatever lies behind it.
class LimitedKnob : public ControlSlider
{
public:
    LimitedKnob() = default;

    // The radius is 0.4 of the width whatever the height; a point exactly on the circle misses.
    bool hitTest (int x, int y) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LimitedKnob)
};
} // namespace halvex
