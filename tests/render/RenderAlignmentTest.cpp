#include "RenderTestHelpers.h"

using namespace render_testing;

namespace
{
struct AlignmentCase
{
    const char* name;
    std::vector<const char*> arguments;

    friend void PrintTo (const AlignmentCase& c, std::ostream* os) { *os << c.name; }
};

// A click rendered at any factor and block size comes out where it went in: a stem mixed back
// with its original must not comb-filter against it.
//
// The click is a raised cosine nine samples wide rather than a single sample: a single sample
// has as much energy at the top of the band as anywhere, where the half-band filters ring, so
// its loudest output sample lands a few samples after the filters' delay. In Mid/Side mode with
// Poly Control at 0 (no exciter) and every stage at its default, nothing but the oversampling
// filters acts on the click.
class RenderAlignment : public ::testing::TestWithParam<AlignmentCase>
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int length = 9600;
    static constexpr int click = 4800;
    static constexpr int halfWidth = 4;

    TempFolder temp;
};

int loudestSample (const juce::AudioBuffer<float>& buffer, int channel)
{
    int loudest = 0;
    for (int i = 1; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > std::abs (buffer.getSample (channel, loudest)))
            loudest = i;
    return loudest;
}
} // namespace

TEST_P (RenderAlignment, AClickComesOutAtTheSampleItWentIn)
{
    const float peaks[] { 0.5f, -0.3f };
    juce::AudioBuffer<float> input (2, length);
    input.clear();
    for (int ch = 0; ch < 2; ++ch)
        for (int k = -halfWidth; k <= halfWidth; ++k)
            input.setSample (
                ch,
                click + k,
                peaks[ch] * 0.5f
                    * (1.0f + std::cos (juce::MathConstants<float>::pi * (float) k / (float) (halfWidth + 1))));
    writeAudioFile (temp.file ("click.wav"), input, rate, 32);

    juce::StringArray arguments { temp.file ("click.wav").getFullPathName(),
                                  temp.file ("out.wav").getFullPathName(),
                                  "--set",
                                  "halvexSplitMode=Mid/Side",
                                  "--set",
                                  "halvexCrossover=0" };
    for (const auto* argument : GetParam().arguments)
        arguments.add (argument);

    const auto run = runRenderer (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto output = readAudioFile (temp.file ("out.wav")).samples;
    ASSERT_EQ (output.getNumSamples(), length + documentedTail (rate))
        << "taking the latency off must not shorten the tail";

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (loudestSample (output, ch), click) << "channel " << ch;
        EXPECT_NEAR (output.getSample (ch, click), peaks[ch], 0.05f * std::abs (peaks[ch]))
            << "channel " << ch << ": the click lost its shape";
    }
}

INSTANTIATE_TEST_SUITE_P (
    Render,
    RenderAlignment,
    ::testing::Values (
        AlignmentCase { "TwoTimes", { "--set", "halvexOversampling=2x" } },
        AlignmentCase { "FourTimes", { "--set", "halvexOversampling=4x" } },
        AlignmentCase { "EightTimes", { "--set", "halvexOversampling=8x" } },
        AlignmentCase { "SixteenTimes", { "--set", "halvexOversampling=16x" } },
        AlignmentCase { "RenderFactorFourTimes", { "--set", "halvexRenderOversampling=4x" } },
        AlignmentCase { "RenderFactorEightTimes", { "--set", "halvexRenderOversampling=8x" } },
        AlignmentCase { "RenderFactorSixteenTimes", { "--set", "halvexRenderOversampling=16x" } },
        AlignmentCase { "RenderFactorBelowTheLiveOne",
                        { "--set", "halvexOversampling=16x", "--set", "halvexRenderOversampling=4x" } },
        AlignmentCase { "SingleSampleBlocksAtTwoTimes", { "--block", "1" } },
        AlignmentCase { "SingleSampleBlocksAtSixteenTimes", { "--block", "1", "--set", "halvexOversampling=16x" } },
        AlignmentCase { "OddBlocksAtEightTimes", { "--block", "37", "--set", "halvexOversampling=8x" } },
        AlignmentCase { "OddBlocksWithTheRenderFactor", { "--block", "37", "--set", "halvexRenderOversampling=16x" } },
        AlignmentCase { "DefaultBlocksAtFourTimes", { "--block", "512", "--set", "halvexOversampling=4x" } },
        AlignmentCase { "OddBlocksAntiAliasedAtFourTimes",
                        { "--block", "37", "--set", "halvexOversampling=4x", "--set", "halvexAntiAliasing=ADAA" } },
        AlignmentCase { "AntiAliasedAtOneTime",
                        { "--set", "halvexOversamplingOff=on", "--set", "halvexAntiAliasing=ADAA" } }),
    render_testing::caseName<AlignmentCase>);
