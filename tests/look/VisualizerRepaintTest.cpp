#include <gtest/gtest.h>

#include "look/HalvexVisualizer.h"

using namespace halvex;

namespace
{
// Counts the repaints a component asks for: JUCE hands every repaint() of a visible component
// to its cached image first.
struct RepaintCounter : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return count(); }
    bool invalidate (const juce::Rectangle<int>&) override { return count(); }
    void releaseResources() override {}

    bool count()
    {
        ++requests;
        return false; // nothing further to do: there is no window
    }

    int requests = 0;
};

class VisualizerRepaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        display.stopTimer(); // ticked by hand
        display.setSize (110, 110);
        display.setVisible (true);
        display.setCachedComponentImage (counter); // owned by the display from here
    }

    // Ticks once and says whether the tick asked for a repaint.
    bool tickAsksForRepaint()
    {
        const auto before = counter->requests;
        display.timerCallback();
        return counter->requests > before;
    }

    // Paints a frame, as the window would after a repaint request.
    void paintFrame()
    {
        juce::Image image (juce::Image::ARGB, display.getWidth(), display.getHeight(), true);
        juce::Graphics g (image);
        display.paint (g);
    }

    HalvexVisualizer display;
    RepaintCounter* counter = new RepaintCounter();
};

TEST_F (VisualizerRepaintTest, AStillDisplayIsNotRepaintedAndAChangeWakesItUp)
{
    // A shaping that adds nothing: level 0, a flat trace, the ripple standing still.
    display.transferFunction = [] (float x) { return x; };

    EXPECT_TRUE (tickAsksForRepaint()) << "the first frame was never painted";
    paintFrame();

    for (int tick = 0; tick < 10; ++tick)
        EXPECT_FALSE (tickAsksForRepaint()) << "a display that cannot change asked to be painted again, tick " << tick;

    // A shaping that adds something: the trace changes, and then the ripple moves every frame.
    display.transferFunction = [] (float x) { return 2.0f * x; };

    for (int tick = 0; tick < 5; ++tick)
    {
        EXPECT_TRUE (tickAsksForRepaint()) << "tick " << tick;
        paintFrame();
    }
}

TEST_F (VisualizerRepaintTest, AFrameNotYetPaintedIsAskedForAgain)
{
    display.transferFunction = [] (float x) { return 3.0f * x; };
    EXPECT_TRUE (tickAsksForRepaint());
    paintFrame();

    // Without a probe the trace drops to flat and the level to 0 at once; until that frame has
    // been painted, every tick asks for it.
    display.transferFunction = nullptr;
    EXPECT_TRUE (tickAsksForRepaint());
    EXPECT_TRUE (tickAsksForRepaint());
    paintFrame();
    EXPECT_FALSE (tickAsksForRepaint());
}
} // namespace
