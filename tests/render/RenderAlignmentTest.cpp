#include "RenderTestHelpers.h"

using namespace render_testing;

namespace
{
struct AlignmentCase
{
    const char* name;
    std::vector<const char*> arguments;
};

// A click rendered at any factor and block size comes out where it went in: a stem mixed back
// with its original must not comb-filter against it.
class RenderAlignment : public ::testing::TestWithParam<AlignmentCase>
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int length = 9600;
    static constexpr int click = 4800;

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
    juce::AudioBuffer<float> input (2, length);
    input.clear();
    input.setSample (0, click, 0.5f);
    input.setSample (1, click, -0.5f);
    writeAudioFile (temp.file ("click.wav"), input, rate, 32);

    juce::StringArray arguments { temp.file ("click.wav").getFullPathName(), temp.file ("out.wav").getFullPathName() };
    for (const auto* argument : GetParam().arguments)
        arguments.add (argument);

    const auto run = runRenderer (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto output = readAudioFile (temp.file ("out.wav")).samples;
    ASSERT_EQ (output.getNumSamples(), length + documentedTail (rate)) << "taking the latency off must not shorten the tail";

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (loudestSample (output, ch), click) << "channel " << ch;
        EXPECT_GT (std::abs (output.getSample (ch, click)), 0.25f) << "channel " << ch;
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
        AlignmentCase { "RenderFactorBelowTheLiveOne", { "--set", "halvexOversampling=16x", "--set", "halvexRenderOversampling=4x" } },
        AlignmentCase { "SingleSampleBlocksAtTwoTimes", { "--block", "1" } },
        AlignmentCase { "SingleSampleBlocksAtSixteenTimes", { "--block", "1", "--set", "halvexOversampling=16x" } },
        AlignmentCase { "OddBlocksAtEightTimes", { "--block", "37", "--set", "halvexOversampling=8x" } },
        AlignmentCase { "OddBlocksWithTheRenderFactor", { "--block", "37", "--set", "halvexRenderOversampling=16x" } },
        AlignmentCase { "DefaultBlocksAtFourTimes", { "--block", "512", "--set", "halvexOversampling=4x" } }),
    render_testing::caseName<AlignmentCase>);
