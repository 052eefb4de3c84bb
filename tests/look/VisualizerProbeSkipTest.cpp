#include <gtest/gtest.h>

#include "look/HalvexVisualizer.h"

namespace
{
// A visualizer with a counting probe and a key the test controls.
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
        visualizer.probeKey = [this] (std::vector<float>& key)
        {
            key.push_back (keyValue);
            return ! stateful;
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
    float gain = 2.0f;
    float keyValue = 1.0f;
    bool stateful = false;
};
} // namespace

TEST (VisualizerProbeSkip, ProbesOnlyWhenTheKeyChangesOrTheProbeCarriesState)
{
    KeyedVisualizer rig;
    EXPECT_EQ (rig.probesOfOneTick(), 2048) << "the first tick has nothing to keep";
    EXPECT_EQ (rig.probesOfOneTick(), 0);
    EXPECT_EQ (rig.probesOfOneTick(), 0);

    rig.keyValue = 2.0f;
    EXPECT_EQ (rig.probesOfOneTick(), 2048);
    EXPECT_EQ (rig.probesOfOneTick(), 0);

    rig.stateful = true;
    EXPECT_EQ (rig.probesOfOneTick(), 2048);
    EXPECT_EQ (rig.probesOfOneTick(), 2048) << "a stateful probe moves on its own";

    // Back to a settled probe: the key it left while stateful is no proof of the trace.
    rig.stateful = false;
    EXPECT_EQ (rig.probesOfOneTick(), 2048);
    EXPECT_EQ (rig.probesOfOneTick(), 0);

    // A NaN in the key never equals itself, so it can only cost a probe, never keep a stale trace.
    rig.keyValue = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ (rig.probesOfOneTick(), 2048);
    EXPECT_EQ (rig.probesOfOneTick(), 2048);
}

TEST (VisualizerProbeSkip, ProbesAgainAfterTheProbeWasRemoved)
{
    KeyedVisualizer rig;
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
    // Same probe, one with a key and one without: buffer and level must match tick for tick,
    // the level still easing toward the trace's loudness while the probes are skipped.
    KeyedVisualizer keyed;
    HalvexVisualizer plain;
    plain.stopTimer();
    plain.transferFunction = [&keyed] (float x)
    { return keyed.gain * x; };

    for (int tick = 0; tick < 40; ++tick)
    {
        if (tick == 20)
        {
            keyed.gain = 0.5f;
            keyed.keyValue = 3.0f;
        }

        keyed.visualizer.timerCallback();
        plain.timerCallback();

        ASSERT_EQ (keyed.visualizer.getLevel(), plain.getLevel()) << "tick " << tick;
        ASSERT_EQ (keyed.visualizer.getDisplayBuffer(), plain.getDisplayBuffer()) << "tick " << tick;
    }

    EXPECT_GT (keyed.visualizer.getLevel(), 0.3f);
}
