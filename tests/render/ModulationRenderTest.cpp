/*
 * Checks the renderer's sidechain and tempo options at three levels: parsing the command line into
 * Options, resolving --set for every modulation parameter, and whole renders through the renderer
 * binary. The render test compares outputs sample by sample: the same arguments must give a
 * largest difference of exactly zero, and changing the sidechain or the tempo must give a
 * difference above 0.05. RenderFolder owns a scratch directory that every render in that test
 * writes into, and it deletes the directory when the test ends.
 */
#include "CommandLine.h"
#include "ParameterValues.h"
#include "RenderTestHelpers.h"
#include "state/ModulationIDs.h"

using halvex::render::Options;
using halvex::render::parseCommandLine;

TEST (ModulationCommandLine, TakesASidechainAndATempo)
{
    Options options;
    ASSERT_TRUE (
        parseCommandLine ({ "in.wav", "out.wav", "--sidechain", "kick.wav", "--tempo=93.5" }, options).wasOk());
    // A relative sidechain path is resolved against the current working directory.
    EXPECT_EQ (options.sidechain, juce::File::getCurrentWorkingDirectory().getChildFile ("kick.wav"));
    EXPECT_DOUBLE_EQ (options.tempo, 93.5);

    Options defaults;
    ASSERT_TRUE (parseCommandLine ({ "in.wav", "out.wav" }, defaults).wasOk());
    // With neither option given, the sidechain is an empty File and the tempo is 120.
    EXPECT_EQ (defaults.sidechain, juce::File());
    EXPECT_DOUBLE_EQ (defaults.tempo, 120.0);

    // Each list must be refused: a zero tempo, a tempo that is not a number, a tempo of 1000,
    // --sidechain with no file after it, and two sidechains.
    for (const auto& bad :
         { juce::StringArray { "in.wav", "out.wav", "--tempo", "0" },
           juce::StringArray { "in.wav", "out.wav", "--tempo", "fast" },
           juce::StringArray { "in.wav", "out.wav", "--tempo", "1000" },
           juce::StringArray { "in.wav", "out.wav", "--sidechain" },
           juce::StringArray { "in.wav", "out.wav", "--sidechain", "a.wav", "--sidechain", "b.wav" } })
    {
        // A fresh Options for each list, so nothing a previous list filled in carries over.
        Options refused;
        EXPECT_TRUE (parseCommandLine (bad, refused).failed()) << bad.joinIntoString (" ");
    }
}

// Every modulation parameter is one --set takes, by its plain value or a choice's name.
TEST (ModulationCommandLine, SetTakesEveryModulationParameter)
{
    HalvexAudioProcessor processor;
    std::vector<halvex::render::ParameterSetting> settings;
    for (const auto* id : halvex::ParamIDs::modulationIDs)
    {
        auto& parameter = testing_helpers::param (processor, id);
        // Three-quarters of the way through each parameter's range. Choices and booleans get a
        // whole number as text, everything else a decimal with three places.
        const auto plain = parameter.convertFrom0to1 (0.75f);
        const auto whole = dynamic_cast<juce::AudioParameterChoice*> (&parameter) != nullptr || parameter.isBoolean();
        settings.push_back ({ id, whole ? juce::String (juce::roundToInt (plain)) : juce::String (plain, 3) });
    }
    // Added after the loop. If the loop already set these IDs, these later entries are the ones
    // applied, since the last setting of an ID wins.
    settings.push_back ({ halvex::ParamIDs::modSlots[2].target, "Input" });
    settings.push_back ({ halvex::ParamIDs::lfoDivision, "1/8 T" });

    std::vector<halvex::render::ResolvedSetting> resolved;
    const auto result = halvex::render::resolveSettings (processor, settings, resolved);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    halvex::render::applySettings (resolved);
    // Choice names resolve to their index: "Input" must land at 11 and "1/8 T" at 6.
    EXPECT_EQ (testing_helpers::getPlain (processor, halvex::ParamIDs::modSlots[2].target), 11.0f);
    EXPECT_EQ (testing_helpers::getPlain (processor, halvex::ParamIDs::lfoDivision), 6.0f);

    // The help text must name every modulation ID and both new options.
    const auto help = render_testing::runRenderer ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);
    for (const auto* id : halvex::ParamIDs::modulationIDs)
        EXPECT_TRUE (help.output.contains (id)) << id;
    EXPECT_TRUE (help.output.contains ("--sidechain FILE"));
    EXPECT_TRUE (help.output.contains ("--tempo BPM"));
}

namespace
{
// TemporaryFile only gives a unique path. The constructor makes it a directory, the destructor
// removes it with everything in it, and [] names a file inside it.
struct RenderFolder
{
    juce::TemporaryFile folder { "halvex-modulation-render" };
    RenderFolder() { folder.getFile().createDirectory(); }
    ~RenderFolder() { folder.getFile().deleteRecursively(); }
    juce::File operator[] (const char* name) const { return folder.getFile().getChildFile (name); }
};
} // namespace

// The sidechain file moves the band whose follower listens to it, and a render is the same
// every time; the tempo sets the synced LFO's speed, and the same tempo renders the same bits.
TEST (ModulationRender, TheSidechainAndTheTempoShapeTheRenderReproducibly)
{
    constexpr double rate = 48000.0;
    RenderFolder files;
    // 0.6 s at 48 kHz is 28800 samples per channel.
    const auto input = render_testing::testSignal (2, (int) (0.6 * rate), rate);
    render_testing::writeAudioFile (files["in.wav"], input, rate, 32);

    // Silent except between 0.2 s and 0.3 s, samples 9600 to 14399, where a 0.9-amplitude sine
    // plays.
    juce::AudioBuffer<float> burst (1, (int) (0.6 * rate));
    burst.clear();
    for (int i = (int) (0.2 * rate); i < (int) (0.3 * rate); ++i)
        burst.setSample (0, i, 0.9f * (float) std::sin (0.03 * i));
    render_testing::writeAudioFile (files["burst.wav"], burst, rate, 32);

    // Routes the top band's follower to the sidechain and lets it pull the top band's output level
    // down.
    const juce::StringArray ducking { "--set", "halvexTopFollowerInput=Sidechain",
                                      "--set", "halvexMod1Source=Follower Top",
                                      "--set", "halvexMod1Target=Output Level Top",
                                      "--set", "halvexMod1Depth=-0.45" };

    // Renders in.wav into the named output with the extra arguments, expects exit 0 and returns
    // the samples it wrote.
    const auto render = [&] (const char* output, juce::StringArray extra)
    {
        juce::StringArray arguments { files["in.wav"].getFullPathName(), files[output].getFullPathName() };
        arguments.addArray (extra);
        const auto run = render_testing::runRenderer (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return render_testing::readAudioFile (files[output]).samples;
    };

    auto withBurst = ducking;
    withBurst.addArray ({ "--sidechain", files["burst.wav"].getFullPathName() });
    const auto ducked = render ("ducked.wav", withBurst);
    const auto duckedAgain = render ("ducked-again.wav", withBurst);
    // No --set at all, so this is the render with no ducking to compare against.
    const auto plain = render ("plain.wav", {});
    EXPECT_EQ (render_testing::largestDifference (ducked, duckedAgain), 0.0f);
    // Two identical runs match bit for bit, and the burst must move the output by more than 0.05.
    EXPECT_GT (render_testing::largestDifference (ducked, plain), 0.05f);

    // Before the burst nothing moved.
    float before = 0.0f;
    // Up to 0.19 s, sample 9120, which is before the burst starts at 9600. Any difference there
    // would mean the follower reacted to silence.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < (int) (0.19 * rate); ++i)
            before = std::max (before, std::abs (ducked.getSample (ch, i) - plain.getSample (ch, i)));
    EXPECT_EQ (before, 0.0f);

    // A tempo-synced LFO at 1/8 drives the top band's output level, so the tempo sets how fast the
    // level wobbles.
    const juce::StringArray wobble { "--set", "halvexLfoSync=on",     "--set", "halvexLfoDivision=1/8",
                                     "--set", "halvexMod2Source=LFO", "--set", "halvexMod2Target=Output Level Top",
                                     "--set", "halvexMod2Depth=-0.4" };
    auto at = [&] (const char* output, const char* tempo)
    {
        auto arguments = wobble;
        arguments.addArray ({ "--tempo", tempo });
        return render (output, arguments);
    };
    // 120 BPM twice must match exactly, and 90 BPM must differ by more than 0.05.
    const auto at120 = at ("w120.wav", "120");
    EXPECT_EQ (render_testing::largestDifference (at120, at ("w120b.wav", "120")), 0.0f);
    EXPECT_GT (render_testing::largestDifference (at120, at ("w90.wav", "90")), 0.05f);

    // A sidechain at another rate is refused before anything is written.
    render_testing::writeAudioFile (files["slow.wav"], burst, 44100.0, 16);
    auto refused = ducking;
    // The input and output paths come after the --set options, so positional arguments may follow
    // options.
    refused.addArray ({ files["in.wav"].getFullPathName(),
                        files["never.wav"].getFullPathName(),
                        "--sidechain",
                        files["slow.wav"].getFullPathName() });
    const auto run = render_testing::runRenderer (refused);
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (run.output.contains ("must match")) << run.output;
    // The output file not existing shows that the rate check ran before anything was written.
    EXPECT_FALSE (files["never.wav"].exists());
}
