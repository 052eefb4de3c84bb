#include "dsp/AutoGainAnalyser.h"

#include <gtest/gtest.h>

using namespace halvex;

namespace
{
constexpr double rate = 48000.0;

AutoGainRequest requestFor (const BandSettings& settings, int splitMode = 0, int band = 0, int ratePath = 0)
{
    EngineSettings engine;
    engine.bands.top = engine.bands.bottom = settings;
    engine.splitMode = splitMode;
    engine.ratePath = ratePath;
    return autoGainRequestFor (engine, band, rate);
}

BandSettings clipping()
{
    BandSettings settings;
    settings.saturationType = 2;
    settings.saturationAmount = 1.0f;
    return settings;
}
} // namespace

// A band with every stage off, or one whose processed part is mixed out, keeps its level exactly,
// in every split, band and factor.
TEST (AutoGainAnalyser, ABandThatChangesNothingKeepsAGainOfExactlyOne)
{
    AutoGainAnalyser analyser;
    analyser.prepare (rate);

    auto dryOnly = clipping();
    dryOnly.dryWet = 0.0f;

    for (int splitMode = 0; splitMode < 3; ++splitMode)
        for (int band = 0; band < 2; ++band)
            for (int ratePath = 0; ratePath < Engine::numRatePaths; ratePath += 3)
                for (const auto& settings : { BandSettings {}, dryOnly })
                    EXPECT_EQ (analyser.gainFor (requestFor (settings, splitMode, band, ratePath)), 1.0f)
                        << "split " << splitMode << " band " << band << " path " << ratePath;
}

// The gain depends on the request alone: the same from one analysis to the next, from one
// analyser to another, whatever was analysed in between.
TEST (AutoGainAnalyser, TheSameRequestGivesTheSameGainBitForBit)
{
    AutoGainAnalyser first, second;
    first.prepare (rate);
    second.prepare (rate);

    const auto request = requestFor (clipping());
    const auto gain = first.gainFor (request);
    EXPECT_GT (std::abs (juce::Decibels::gainToDecibels (gain)), 0.1f) << "the clipper changes the level";

    auto other = requestFor (clipping());
    other.settings.warpType = 4; // Shred, which keeps a hold from sample to sample
    other.warpAmount = 0.7f;
    first.gainFor (other);

    EXPECT_EQ (first.gainFor (request), gain);
    EXPECT_EQ (second.gainFor (request), gain);
}

// The reference passes the Input before the band: driven harder, a clipping band needs another
// gain, while a clean band stays at 1 whatever the Input.
TEST (AutoGainAnalyser, TheReferenceIsDrivenByTheInput)
{
    AutoGainAnalyser analyser;
    analyser.prepare (rate);

    auto driven = requestFor (clipping());
    const auto plainGain = analyser.gainFor (driven);
    driven.inputGain = 4.0f;
    EXPECT_GT (std::abs (juce::Decibels::gainToDecibels (analyser.gainFor (driven) / plainGain)), 1.0f);

    auto clean = requestFor (BandSettings {});
    clean.inputGain = 4.0f;
    EXPECT_EQ (analyser.gainFor (clean), 1.0f);
}

TEST (AutoGainAnalyser, AnAnalyserNotPreparedForTheRateLeavesTheLevelAlone)
{
    AutoGainAnalyser analyser;
    EXPECT_EQ (analyser.gainFor (requestFor (clipping())), 1.0f);

    analyser.prepare (44100.0);
    EXPECT_EQ (analyser.gainFor (requestFor (clipping())), 1.0f) << "prepared for another rate";
}
