#include "ProcessorFixture.h"

#include "editor/TransferProbe.h"
#include "look/HalvexVisualizer.h"

using namespace halvex;

namespace
{
halvex::TransferSnapshot snapshotOf (HalvexAudioProcessor& processor, bool* settled = nullptr)
{
    const auto snapshot = processor.getTransferSnapshot();
    if (settled != nullptr)
        *settled = ! snapshot.carriesState();
    return snapshot;
}

std::vector<float> probe (HalvexAudioProcessor& processor)
{
    std::vector<float> values;
    for (int i = -20; i <= 20; ++i)
        values.push_back (processor.getTransferValue ((float) i / 16.0f));
    return values;
}
} // namespace

// Every setting the probe reads must change the snapshot; otherwise the display would keep a stale trace.
TEST (TransferSnapshot, ChangesWithEverySettingTheProbeReads)
{
    const struct
    {
        const char* id;
        float value;
    } changes[] {
        { "halvexTopShapeType", 3.0f },        { "halvexTopShapeAmount", 0.4f },    { "halvexTopWarpType", 7.0f },
        { "halvexTopWarpAmount", 0.3f },       { "halvexTopSatType", 6.0f },        { "halvexTopSatAmount", 0.5f },
        { "halvexTopCircuitryType", 1.0f },    { "halvexTopDryWet", 0.6f },         { "halvexTopOutputLevel", 1.5f },
        { "halvexBottomShapeType", 4.0f },     { "halvexBottomShapeAmount", 0.7f }, { "halvexBottomWarpType", 2.0f },
        { "halvexBottomWarpAmount", 0.2f },    { "halvexBottomSatType", 1.0f },     { "halvexBottomSatAmount", 0.9f },
        { "halvexBottomCircuitryType", 4.0f }, { "halvexBottomDryWet", 0.3f },      { "halvexBottomOutputLevel", 0.5f },
        { "halvexLinkBands", 1.0f },
    };

    ProcessorRig rig;
    auto previous = snapshotOf (rig.processor);

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.id);
        rig.set (change.id, change.value);

        bool settled = false;
        const auto snapshot = snapshotOf (rig.processor, &settled);

        EXPECT_TRUE (settled);
        EXPECT_NE (snapshot, previous);
        previous = snapshot;
    }
}

TEST (TransferSnapshot, RepeatsWhileNothingChangesAndTheProbeGivesTheSameValues)
{
    ProcessorRig rig;
    rig.set ("halvexTopShapeAmount", 0.6f);
    rig.set ("halvexBottomSatType", 2.0f);
    rig.set ("halvexBottomSatAmount", 0.8f);
    rig.set ("halvexBottomCircuitryType", 7.0f);

    bool settled = false;
    const auto snapshot = snapshotOf (rig.processor, &settled);
    const auto values = probe (rig.processor);
    ASSERT_TRUE (settled);

    // Audio running in between moves no setting the probe reads.
    rig.render (noise (2048));
    EXPECT_EQ (snapshotOf (rig.processor), snapshot);
    EXPECT_EQ (probe (rig.processor), values);

    // Settings the probe does not read leave the snapshot alone.
    rig.set ("halvexSplitMode", 1.0f);
    rig.set ("halvexCrossover", 0.2f);
    rig.set ("halvexExciterType", 2.0f);
    EXPECT_EQ (snapshotOf (rig.processor), snapshot);
    EXPECT_EQ (probe (rig.processor), values);
}

// Linked bands probe the Top settings twice: the Bottom ones must then neither change the snapshot
// nor decide whether the probe carries state.
TEST (TransferSnapshot, LinkedBandsFollowTheTopBandOnly)
{
    ProcessorRig rig;
    rig.set ("halvexLinkBands", 1.0f);
    const auto snapshot = snapshotOf (rig.processor);
    EXPECT_EQ (snapshot.bottom, snapshot.top);

    rig.set ("halvexBottomShapeAmount", 0.9f);
    rig.set ("halvexBottomWarpType", 4.0f);
    rig.set ("halvexBottomWarpAmount", 0.5f);
    rig.set ("halvexBottomCircuitryType", 2.0f);

    bool settled = false;
    EXPECT_EQ (snapshotOf (rig.processor, &settled), snapshot);
    EXPECT_TRUE (settled);

    rig.set ("halvexLinkBands", 0.0f);
    snapshotOf (rig.processor, &settled);
    EXPECT_FALSE (settled);
}

TEST (TransferSnapshot, StatefulAlgorithmsMarkTheProbeAsMoving)
{
    const struct
    {
        const char* id;
        float value;
        bool settled;
    } cases[] {
        { "halvexTopCircuitryType", 1.0f, true },
        { "halvexTopCircuitryType", 2.0f, false }, // East4M memory
        { "halvexTopCircuitryType", 3.0f, false }, // West111 memory
        { "halvexTopCircuitryType", 4.0f, true },
        { "halvexTopCircuitryType", 5.0f, true },
        { "halvexTopCircuitryType", 6.0f, true },
        { "halvexTopCircuitryType", 7.0f, true },
        { "halvexTopCircuitryType", 8.0f, false }, // Steeler memory
        { "halvexTopCircuitryType", 0.0f, true },
        { "halvexBottomCircuitryType", 8.0f, false },
        { "halvexBottomCircuitryType", 0.0f, true },
        { "halvexTopWarpType", 4.0f, true }, // Shred at amount 0 is skipped, hold and all
        { "halvexTopWarpAmount", 0.5f, false }, // now the hold moves with every probe
        { "halvexTopWarpType", 5.0f, true },
        { "halvexBottomWarpType", 4.0f, true },
        { "halvexBottomWarpAmount", 0.01f, false },
        { "halvexBottomWarpAmount", 0.0f, true },
    };

    ProcessorRig rig;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " = " + juce::String (c.value));
        rig.set (c.id, c.value);

        bool settled = ! c.settled;
        snapshotOf (rig.processor, &settled);
        EXPECT_EQ (settled, c.settled);
    }
}

// A NaN never equals itself, so it can only cost a probe, never keep a stale trace.
TEST (TransferSnapshot, ANaNNeverCountsAsTheSame)
{
    halvex::TransferSnapshot snapshot;
    EXPECT_EQ (snapshot, halvex::TransferSnapshot {});
    snapshot.bottomWarp = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE (snapshot, snapshot);
}

// The display's probe takes the settings once a tick and says when the trace may differ.
TEST (TransferSnapshot, TheDisplaysProbeSaysWhenTheTraceMayDiffer)
{
    ProcessorRig rig;
    TransferProbe probe (rig.processor);

    EXPECT_TRUE (probe.takeSnapshot()) << "nothing taken before";
    EXPECT_FALSE (probe.takeSnapshot());
    rig.render (noise (512));
    EXPECT_FALSE (probe.takeSnapshot()) << "audio moves no setting the probe reads";

    rig.set ("halvexTopShapeAmount", 0.4f);
    EXPECT_TRUE (probe.takeSnapshot());
    EXPECT_FALSE (probe.takeSnapshot());

    rig.set ("halvexBottomCircuitryType", 8.0f); // a memory model
    EXPECT_TRUE (probe.takeSnapshot());
    EXPECT_TRUE (probe.takeSnapshot()) << "its values move on their own";

    // Back to a model without memory: the trace held came from the moving one.
    rig.set ("halvexBottomCircuitryType", 0.0f);
    EXPECT_TRUE (probe.takeSnapshot());
    EXPECT_FALSE (probe.takeSnapshot());
}

// All of a tick's probes read the snapshot of its start, whatever changes meanwhile.
TEST (TransferSnapshot, TheDisplaysProbeReadsTheSnapshotItTook)
{
    ProcessorRig rig;
    rig.set ("halvexTopShapeAmount", 0.3f);
    TransferProbe probe (rig.processor);
    probe.takeSnapshot();
    const auto taken = rig.processor.getTransferSnapshot();

    rig.set ("halvexTopShapeAmount", 0.9f);

    for (auto x : { -0.8f, -0.2f, 0.5f, 0.9f })
    {
        EXPECT_EQ (probe.valueAt (x), rig.processor.getTransferValue (taken, x)) << x;
        EXPECT_NE (probe.valueAt (x), rig.processor.getTransferValue (x)) << x;
    }
}

TEST (TransferSnapshot, VisualizerRedrawsAfterASettingChanges)
{
    ProcessorRig rig;
    rig.set ("halvexTopShapeAmount", 0.3f);

    TransferProbe probe (rig.processor);
    HalvexVisualizer visualizer;
    visualizer.stopTimer();
    visualizer.takeProbeSettings = [&probe] { return probe.takeSnapshot(); };
    visualizer.transferFunction = [&probe] (float x) { return probe.valueAt (x); };

    visualizer.timerCallback();
    visualizer.timerCallback();
    rig.set ("halvexTopShapeAmount", 0.8f);
    visualizer.timerCallback();

    const auto& trace = visualizer.getDisplayBuffer();
    for (size_t i = 0; i < trace.size(); i += 61)
    {
        const auto x = std::sin ((float) i * juce::MathConstants<float>::twoPi / 2048.0f);
        EXPECT_NEAR (trace[i], rig.processor.getTransferValue (x) - x, 1.0e-6f) << i;
    }
}
