#include "ProcessorFixture.h"

#include "state/ParameterIDs.h"

// Linear-phase oversampling: with every stage off the plug-in is a pure delay of the latency it
// reports, so a processed copy blended with a dry one (Dry/Wet, or the host's parallel track)
// sums without colour.
namespace
{
namespace ID = halvex::ParamIDs;
constexpr double rate = 48000.0;

void chooseLinearPhase (ProcessorRig& rig, int oversamplingIndex)
{
    rig.set (ID::oversampling, (float) oversamplingIndex);
    rig.set (ID::oversamplingFilter, 1.0f);
}

// Tones across the band the filters pass flat (to 20 kHz), at odd frequencies so that no two
// share a period with the analysis.
juce::AudioBuffer<float> toneMix (int numSamples)
{
    juce::AudioBuffer<float> mix (2, numSamples);
    mix.clear();
    const double tones[] = { 31.0, 197.0, 1013.0, 4999.0, 11003.0, 17011.0, 19993.0 };

    for (int ch = 0; ch < 2; ++ch)
        for (const auto frequency : tones)
            for (int i = 0; i < numSamples; ++i)
                mix.getWritePointer (ch)[i] +=
                    0.12f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate + ch);
    return mix;
}
} // namespace

TEST (LinearPhase, EveryStageOffIsTheInputDelayedByTheLatency)
{
    // Left/Right: no crossover, so only the oversampling filters touch the signal; with
    // anti-aliasing on, the band chains' whole delay too.
    for (int index = 0; index < 4; ++index)
        for (const auto antiAliased : { false, true })
        {
            SCOPED_TRACE (::testing::Message() << (2 << index) << "x" << (antiAliased ? " ADAA" : ""));
            ProcessorRig rig (rate, 512);
            chooseLinearPhase (rig, index);
            rig.set (ID::splitMode, 2.0f);
            rig.set (ID::antiAliasing, antiAliased ? 1.0f : 0.0f);

            const auto input = toneMix (24576);
            const auto output = rig.render (input);
            const auto latency = rig.processor.getLatencySamples();
            ASSERT_GT (latency, 0);

            // Past the filters' start, the worst difference from the delayed input.
            float worst = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 4096; i < output.getNumSamples(); ++i)
                    worst = juce::jmax (worst, std::abs (output.getSample (ch, i) - input.getSample (ch, i - latency)));

            EXPECT_LT (juce::Decibels::gainToDecibels (worst), -90.0f);
    }
}

TEST (LinearPhase, DryWetAtHalfSumsFlatThroughTheCrossover)
{
    // Band mode at its default split: the Linkwitz-Riley pair sums to an all-pass, and Dry/Wet
    // blends two copies that the same linear-phase filters delayed alike.
    for (int index = 0; index < 4; ++index)
        for (const double frequency : { 20.0, 100.0, 1000.0, 5000.0, 10000.0, 15000.0, 20000.0 })
        {
            SCOPED_TRACE (::testing::Message() << (2 << index) << "x, " << frequency << " Hz");
            ProcessorRig rig (rate, 512);
            chooseLinearPhase (rig, index);
            rig.set (ID::topDryWet, 0.5f);
            rig.set (ID::bottomDryWet, 0.5f);

            const auto input = sine (frequency, rate, 24576);
            const auto output = rig.render (input);
            const auto gainDb =
                juce::Decibels::gainToDecibels (rms (output, 0, 12000, 12000) / rms (input, 0, 12000, 12000));
            EXPECT_NEAR (gainDb, 0.0, 0.1);
        }
}
