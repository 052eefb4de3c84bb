#include <gtest/gtest.h>

#include "look/HalvexVisualizer.h"
#include "presets/DesktopWindows.h"

namespace
{
// Counts the frames the window system really asks the display to paint.
struct CountingDisplay : HalvexVisualizer
{
    void paint (juce::Graphics& g) override
    {
        ++paints;
        HalvexVisualizer::paint (g);
    }

    int paints = 0;
};

// Runs the message loop until the display has painted more than `than` frames or the time is up.
bool paintsMoreThan (CountingDisplay& display, int than, int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (display.paints <= than && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    return display.paints > than;
}

// Runs the message loop until no frame has been painted for a while: the window system's own
// first exposures and any repaint already asked for are over.
void waitUntilQuiet (CountingDisplay& display)
{
    const auto end = juce::Time::getMillisecondCounter() + 5000;

    while (paintsMoreThan (display, display.paints, 250) && juce::Time::getMillisecondCounter() < end)
    {
    }
}

class VisualizerRepaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (preset_bar_testing::prepareDesktopWindows()) << "the display needs a window: run the tests under xvfb-run";
        display.stopTimer(); // ticked by hand
        display.setSize (110, 110);
        display.addToDesktop (0);
        display.setVisible (true);
        ASSERT_TRUE (paintsMoreThan (display, 0, 2000)) << "the window never painted";
    }

    void tick (int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            display.timerCallback();
    }

    CountingDisplay display;
};

TEST_F (VisualizerRepaintTest, AStillDisplayIsNotRepaintedAndAChangeWakesItUp)
{
    // A shaping that adds nothing: level 0, flat trace, the ripple standing still.
    display.transferFunction = [] (float x)
    { return x; };
    tick (1);
    waitUntilQuiet (display); // the flat trace has replaced the start-up frame

    const auto stillFrames = display.paints;
    for (int i = 0; i < 10; ++i)
    {
        tick (1);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }
    EXPECT_EQ (display.paints, stillFrames) << "a display that cannot change was painted again";

    // A shaping that adds something: the trace changes and the ripple moves on every frame.
    display.transferFunction = [] (float x)
    { return 2.0f * x; };
    tick (1);
    EXPECT_TRUE (paintsMoreThan (display, stillFrames, 2000)) << "a changed trace was not painted";

    const auto movingFrames = display.paints;
    tick (1);
    EXPECT_TRUE (paintsMoreThan (display, movingFrames, 2000)) << "a moving ripple was not painted";
}

TEST_F (VisualizerRepaintTest, LosingTheProbeRepaintsTheFlatTraceOnce)
{
    display.transferFunction = [] (float x)
    { return 3.0f * x; };
    tick (1);
    waitUntilQuiet (display);

    // Without a probe the trace drops to flat at once: that frame must be shown.
    display.transferFunction = nullptr;
    const auto before = display.paints;
    tick (1);
    EXPECT_TRUE (paintsMoreThan (display, before, 2000));
}
} // namespace
