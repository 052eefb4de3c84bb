/*
 * Tests the key that getTransferKey fills with the settings the transfer probe reads. It also
 * returns whether the probe is settled, that is, whether it carries no moving state. keyOf wraps
 * that call, and probe samples getTransferValue at fixed points. The tests check that every probed
 * setting moves the key and that audio and unprobed settings leave it alone. They also check that
 * linked bands follow Top only, that stateful algorithms report an unsettled probe, and that the
 * visualizer redraws once the key changes.
 */
#include "ProcessorFixture.h"

#include "look/HalvexVisualizer.h"

namespace
{
// settled is optional. When it is given it receives getTransferKey's result, so callers that only
// want the key pass nothing.
std::vector<float> keyOf (HalvexAudioProcessor& processor, bool* settled = nullptr)
{
    std::vector<float> key;
    const auto result = processor.getTransferKey (key);
    if (settled != nullptr)
        *settled = result;
    return key;
}

// i from -20 to 20 gives 41 points from -1.25 to 1.25 in steps of 0.0625, a little past ±1 on each
// side.
std::vector<float> probe (HalvexAudioProcessor& processor)
{
    std::vector<float> values;
    for (int i = -20; i <= 20; ++i)
        values.push_back (processor.getTransferValue ((float) i / 16.0f));
    return values;
}
} // namespace

// Every setting the probe reads must move the key; otherwise the display would keep a stale trace.
TEST (TransferKey, ChangesWithEverySettingTheProbeReads)
{
    // The changes build up on one rig, and each must move the key away from the previous step's
    // key. halvexLinkBands comes last, so the Bottom changes are made while the bands are still
    // unlinked.
    const struct
    {
        const char* id;
        float value;
    } changes[] {
        { "halvexTopShapeType", 3.0f },
        { "halvexTopShapeAmount", 0.4f },
        { "halvexTopWarpType", 7.0f },
        { "halvexTopWarpAmount", 0.3f },
        { "halvexTopSatType", 6.0f },
        { "halvexTopSatAmount", 0.5f },
        { "halvexTopCircuitryType", 1.0f },
        { "halvexTopDryWet", 0.6f },
        { "halvexTopOutputLevel", 1.5f },
        { "halvexBottomShapeType", 4.0f },
        { "halvexBottomShapeAmount", 0.7f },
        { "halvexBottomWarpType", 2.0f },
        { "halvexBottomWarpAmount", 0.2f },
        { "halvexBottomSatType", 1.0f },
        { "halvexBottomSatAmount", 0.9f },
        { "halvexBottomCircuitryType", 4.0f },
        { "halvexBottomDryWet", 0.3f },
        { "halvexBottomOutputLevel", 0.5f },
        { "halvexLinkBands", 1.0f },
    };

    ProcessorRig rig;
    auto previousKey = keyOf (rig.processor);

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.id);
        rig.set (change.id, change.value);

        bool settled = false;
        const auto key = keyOf (rig.processor, &settled);

        EXPECT_TRUE (settled);
        EXPECT_NE (key, previousKey);
        previousKey = key;
    }
}

TEST (TransferKey, RepeatsWhileNothingChangesAndTheProbeGivesTheSameValues)
{
    ProcessorRig rig;
    rig.set ("halvexTopShapeAmount", 0.6f);
    rig.set ("halvexBottomSatType", 2.0f);
    rig.set ("halvexBottomSatAmount", 0.8f);
    // Circuitry type 7 is one of the settled types in the stateful table below, so the ASSERT on
    // settled holds.
    rig.set ("halvexBottomCircuitryType", 7.0f);

    bool settled = false;
    const auto key = keyOf (rig.processor, &settled);
    const auto values = probe (rig.processor);
    ASSERT_TRUE (settled);

    // Audio running in between moves no setting the probe reads.
    rig.render (noise (2048));
    EXPECT_EQ (keyOf (rig.processor), key);
    EXPECT_EQ (probe (rig.processor), values);

    // Settings the probe does not read leave the key alone.
    rig.set ("halvexSplitMode", 1.0f);
    rig.set ("halvexCrossover", 0.2f);
    rig.set ("halvexExciterType", 2.0f);
    EXPECT_EQ (keyOf (rig.processor), key);
    EXPECT_EQ (probe (rig.processor), values);
}

// Linked bands probe the Top settings twice: the Bottom ones must then neither move the key nor
// decide whether the probe carries state.
TEST (TransferKey, LinkedBandsFollowTheTopBandOnly)
{
    ProcessorRig rig;
    rig.set ("halvexLinkBands", 1.0f);
    const auto key = keyOf (rig.processor);

    // Unlinked, Bottom circuitry 2 and Shred warp type 4 at amount 0.5 would make the probe
    // moving, so settled staying true shows Bottom is not probed.
    rig.set ("halvexBottomShapeAmount", 0.9f);
    rig.set ("halvexBottomWarpType", 4.0f);
    rig.set ("halvexBottomWarpAmount", 0.5f);
    rig.set ("halvexBottomCircuitryType", 2.0f);

    bool settled = false;
    EXPECT_EQ (keyOf (rig.processor, &settled), key);
    EXPECT_TRUE (settled);

    // Unlinking exposes those Bottom settings, so the probe now reports unsettled.
    rig.set ("halvexLinkBands", 0.0f);
    keyOf (rig.processor, &settled);
    EXPECT_FALSE (settled);
}

TEST (TransferKey, StatefulAlgorithmsMarkTheProbeAsMoving)
{
    // The rows run in order on one rig, so each expectation depends on the rows before it. Shred
    // (type 4) is settled at amount 0, moving once the amount is 0.5, and settled again at type 5
    // with the amount still 0.5.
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

        // settled starts opposite to the expectation, so the check passes only if keyOf actually
        // writes it.
        bool settled = ! c.settled;
        keyOf (rig.processor, &settled);
        EXPECT_EQ (settled, c.settled);
    }
}

TEST (TransferKey, VisualizerRedrawsAfterASettingChanges)
{
    ProcessorRig rig;
    rig.set ("halvexTopShapeAmount", 0.3f);

    HalvexVisualizer visualizer;
    // The timer is stopped so that only the explicit callbacks below update the display.
    visualizer.stopTimer();
    visualizer.transferFunction = [&rig] (float x)
    { return rig.processor.getTransferValue (x); };
    visualizer.probeKey = [&rig] (std::vector<float>& key)
    { return rig.processor.getTransferKey (key); };

    // Two callbacks at 0.3 and then one after the change to 0.8; that single callback must already
    // redraw the trace for 0.8.
    visualizer.timerCallback();
    visualizer.timerCallback();
    rig.set ("halvexTopShapeAmount", 0.8f);
    visualizer.timerCallback();

    const auto& trace = visualizer.getDisplayBuffer();
    // Every 61st point is checked against getTransferValue (x) - x, with x taken from one
    // 2048-point sine period, so the trace holds the deviation from the dry input.
    for (size_t i = 0; i < trace.size(); i += 61)
    {
        const auto x = std::sin ((float) i * juce::MathConstants<float>::twoPi / 2048.0f);
        EXPECT_NEAR (trace[i], rig.processor.getTransferValue (x) - x, 1.0e-6f) << i;
    }
}
