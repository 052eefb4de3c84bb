#include <gtest/gtest.h>

#include "look/HalvexVisualizer.h"

using namespace halvex;

namespace
{
// A visualizer with a counting probe whose answer to "may the trace differ?" the test gives.
struct KeyedVisualizer
{
    KeyedVisualizer()
    {
        visualizer.stopTimer();
        visualizer.transferFunction = [this] (float x)
        {
            ++probes;
            return gain * x;
        };
        visualizer.takeProbeSettings = [this]
        {
            ++settingsTaken;
            return mayDiffer;
        };
    }

    int probesOfOneTick()
    {
        probes = 0;
        visualizer.timerCallback();
        return probes;
    }

    HalvexVisualizer visualizer;
    int probes = 0;
    int settingsTaken = 0;
    float gain = 2.0f;
    bool mayDiffer = true;
};
} // namespace

TEST (VisualizerProbeSkip, ProbesOnlyWhenTheTraceMayDiffer)
{
    KeyedVisualizer rig;
    rig.mayDiffer = false;
    EXPECT_EQ (rig.probesOfOneTick(), 2048) << "the first tick has nothing to keep";
    EXPECT_EQ (rig.probesOfOneTick(), 0);
    EXPECT_EQ (rig.probesOfOneTick(), 0);

    rig.mayDiffer = true;
    EXPECT_EQ (rig.probesOfOneTick(), 2048);
    EXPECT_EQ (rig.probesOfOneTick(), 2048);

    rig.mayDiffer = false;
    EXPECT_EQ (rig.probesOfOneTick(), 0);
    EXPECT_EQ (rig.settingsTaken, 6) << "the settings are taken once a tick";
}

TEST (VisualizerProbeSkip, ProbesAgainAfterTheProbeWasRemoved)
{
    KeyedVisualizer rig;
    rig.mayDiffer = false;
    rig.probesOfOneTick();

    auto probe = rig.visualizer.transferFunction;
    rig.visualizer.transferFunction = nullptr;
    rig.visualizer.timerCallback();

    rig.visualizer.transferFunction = probe;
    EXPECT_EQ (rig.probesOfOneTick(), 2048) << "the cleared trace must not be kept";
    EXPECT_GT (rig.visualizer.getDisplayBuffer()[512], 0.5f);
}

TEST (VisualizerProbeSkip, SkippedTicksDrawWhatProbedTicksDraw)
{
    // Same probe, one that skips while nothing changed and one that always probes: buffer and
    // level must match tick for tick, the level still easing toward the trace's loudness while
    // the probes are skipped.
    KeyedVisualizer keyed;
    HalvexVisualizer plain;
    plain.stopTimer();
    plain.transferFunction = [&keyed] (float x) { return keyed.gain * x; };

    for (int tick = 0; tick < 40; ++tick)
    {
        keyed.mayDiffer = tick == 20;
        if (tick == 20)
            keyed.gain = 0.5f;

        keyed.visualizer.timerCallback();
        plain.timerCallback();

        ASSERT_EQ (keyed.visualizer.getLevel(), plain.getLevel()) << "tick " << tick;
        ASSERT_EQ (keyed.visualizer.getDisplayBuffer(), plain.getDisplayBuffer()) << "tick " << tick;
    }

    EXPECT_GT (keyed.visualizer.getLevel(), 0.3f);
}
