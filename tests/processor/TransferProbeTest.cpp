/*
 * Checks getTransferValue, the processor's probe that maps one input sample through both chains'
 * shaping settings and returns their mean. Simple settings are compared against closed-form
 * values. Split mode, crossover and exciter type must leave the probe unchanged. The tests also
 * expect probing to leave later audio renders unchanged and to give only finite values while
 * another thread renders.
 */
#include "ProcessorFixture.h"

using namespace halvex;

namespace
{
// Spans values beyond full scale in both directions, values near zero and zero itself.
const std::vector<float> probeInputs { -1.5f, -1.0f, -0.3f, -0.001f, 0.0f, 0.25f, 0.7f, 1.0f, 2.0f };
}

TEST (TransferProbe, DefaultsReturnTheInput)
{
    HalvexAudioProcessor processor; // works before any preparation, too
    for (auto x : probeInputs)
        EXPECT_EQ (processor.getTransferValue (x), x);
}

TEST (TransferProbe, AveragesTheTwoChains)
{
    ProcessorRig rig;
    // With levels 2 and 0 the mean of the two chains is (2x + 0x) / 2 = x, so each probe must
    // return its input.
    rig.set ("halvexTopOutputLevel", 2.0f);
    rig.set ("halvexBottomOutputLevel", 0.0f);
    for (auto x : probeInputs)
        EXPECT_FLOAT_EQ (rig.processor.getTransferValue (x), x);

    rig.set ("halvexTopOutputLevel", 1.0f);
    rig.set ("halvexBottomOutputLevel", 1.0f);
    rig.set ("halvexTopShapeAmount", 1.0f);
    // Decibel-to-gain factor 10^(-14/20), about 0.1995; the expected value averages the shaped top
    // chain scaled by it with the untouched bottom chain x.
    const auto trim = std::pow (10.0, -14.0 / 20.0);
    for (auto x : probeInputs)
        EXPECT_NEAR (rig.processor.getTransferValue (x), 0.5 * (std::sin (17.0 * x) * trim + x), 1e-5) << x;
}

TEST (TransferProbe, DryOnlyReturnsTheInputTimesTheMeanLevel)
{
    ProcessorRig rig;
    for (const auto* band : { "Top", "Bottom" })
    {
        const juce::String prefix = juce::String ("halvex") + band;
        rig.set (prefix + "DryWet", 0.0f);
        rig.set (prefix + "ShapeAmount", 0.8f);
        rig.set (prefix + "SatType", 2);
        rig.set (prefix + "SatAmount", 1.0f);
    }
    // With both chains fully dry the shaping settings above have no effect, and levels 1.5 and 0.5
    // average to 1.0, so the probe returns x.
    rig.set ("halvexTopOutputLevel", 1.5f);
    rig.set ("halvexBottomOutputLevel", 0.5f);

    for (auto x : probeInputs)
        EXPECT_FLOAT_EQ (rig.processor.getTransferValue (x), x);
}

TEST (TransferProbe, IgnoresSplitModePolyControlAndExciterType)
{
    ProcessorRig rig;
    rig.set ("halvexTopShapeAmount", 0.4f);
    rig.set ("halvexBottomWarpType", 8);
    rig.set ("halvexBottomWarpAmount", 0.6f);

    std::vector<float> reference;
    for (auto x : probeInputs)
        reference.push_back (rig.processor.getTransferValue (x));

    rig.set ("halvexSplitMode", 1);
    rig.set ("halvexCrossover", 0.9f);
    rig.set ("halvexExciterType", 2);
    // A silent block makes the second round of probes follow audio processed with the new
    // settings.
    rig.processSilence();

    for (size_t i = 0; i < probeInputs.size(); ++i)
        EXPECT_EQ (rig.processor.getTransferValue (probeInputs[i]), reference[i]);
}

TEST (TransferProbe, DoesNotChangeWhatTheAudioPathProducesNext)
{
    auto renderWithProbes = [] (bool probe)
    {
        ProcessorRig rig;
        rig.set ("halvexTopCircuitryType", 2);
        rig.set ("halvexBottomCircuitryType", 8);
        rig.set ("halvexTopShapeAmount", 0.3f);
        const auto input = noise (2048, 0.8f);
        auto first = rig.render (input);

        if (probe)
            for (int i = 0; i < 2048; ++i)
                rig.processor.getTransferValue (std::sin (i * 0.01f));

        // The second render is compared, so any state left by the probes would show up as a
        // difference.
        return rig.render (input);
    };

    EXPECT_EQ (maxDifference (renderWithProbes (true), renderWithProbes (false)), 0.0f);
}

TEST (TransferProbe, RunsConcurrentlyWithAudio)
{
    ProcessorRig rig;
    rig.set ("halvexTopCircuitryType", 3);
    rig.set ("halvexTopWarpType", 4);
    rig.set ("halvexTopWarpAmount", 0.5f);

    std::atomic<bool> done { false };
    std::thread audio (
        [&]
        {
            const auto input = noise (512);
            for (int i = 0; i < 300; ++i)
                rig.render (input);
            done = true;
        });

    bool finite = true;
    // Probes x from -1 to 0.9921875 in steps of 1/128 until the audio thread has finished its 300
    // renders.
    while (! done)
        for (int i = 0; i < 256; ++i)
            finite = finite && std::isfinite (rig.processor.getTransferValue (i / 128.0f - 1.0f));

    audio.join();
    EXPECT_TRUE (finite);
}
