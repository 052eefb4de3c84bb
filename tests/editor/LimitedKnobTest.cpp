#include <gtest/gtest.h>

#include "editor/LimitedKnob.h"

using namespace halvex;

// The knob answers only inside a circle of 0.4 times its width around its centre.
TEST (LimitedKnob, HitsOnlyInsideTheCircleTakenFromTheWidth)
{
    struct Case
    {
        int width, height, x, y;
        bool hits;
    };

    const Case cases[] = {
        { 100, 100, 50, 50, true },   { 100, 100, 50, 11, true }, // 39 from the centre
        { 100, 100, 50, 10, false }, // exactly 40: on the circle is outside
        { 100, 100, 90, 50, false },  { 100, 100, 89, 50, true },  { 100, 100, 0, 0, false },
        { 100, 100, 95, 95, false },  { 100, 100, 78, 78, true }, // 39.6 along the diagonal
        { 100, 100, 79, 79, false }, // 41.0
        { 200, 100, 100, 0, true }, // radius 80 from the width: the full height hits
        { 200, 100, 100, 99, true },  { 200, 100, 21, 50, true },  { 200, 100, 20, 50, false },
        { 200, 100, 181, 50, false }, { 100, 200, 50, 59, false }, // a tall knob keeps radius 40
        { 100, 200, 50, 61, true },
    };

    for (auto& c : cases)
    {
        LimitedKnob knob;
        knob.setSize (c.width, c.height);
        EXPECT_EQ (knob.hitTest (c.x, c.y), c.hits)
            << c.width << " x " << c.height << " at (" << c.x << ", " << c.y << ")";
    }
}

TEST (LimitedKnob, MouseOutsideTheCircleReachesWhatLiesBehind)
{
    juce::Component parent;
    parent.setSize (100, 100);
    parent.setVisible (true);
    LimitedKnob knob;
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setBounds (parent.getLocalBounds());
    parent.addAndMakeVisible (knob);

    EXPECT_EQ (parent.getComponentAt (50, 50), &knob);
    EXPECT_EQ (parent.getComponentAt (2, 2), &parent);
    EXPECT_EQ (parent.getComponentAt (97, 97), &parent);
}
