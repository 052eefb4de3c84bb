/*
 * Tests parseCommandLine, which fills an Options value from an argument list and returns a result
 * carrying an error message on failure. Accepted lines are checked field by field against a table
 * of expected inputs, outputs, block sizes and --set pairs, with relative paths resolved against
 * the working directory. Rejected lines need only an error message containing a given fragment.
 * Further tests cover --preset, batch mode with --out-dir and its defaults, and the --help and
 * --list-presets flags, which need no file names.
 */
#include "CommandLine.h"
#include "RenderTestHelpers.h"

using halvex::render::Options;
using halvex::render::parseCommandLine;

namespace
{
// The path the parser is expected to produce for a relative name: the current working directory
// joined with it.
juce::File fromWorkingDirectory (const char* path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// One accepted command line and the options it must yield; settings lists the expected ID and
// value pairs in order.
struct AcceptedLine
{
    const char* name;
    juce::StringArray arguments;
    const char* input;
    const char* output;
    int blockSize;
    bool rateCheck;
    std::vector<std::pair<const char*, const char*>> settings;
};

class AcceptedCommandLines : public ::testing::TestWithParam<AcceptedLine>
{
};
} // namespace

TEST_P (AcceptedCommandLines, YieldTheOptionsAsTyped)
{
    const auto& line = GetParam();
    Options options;

    // A fresh Options per case, so each field the parser leaves alone keeps its default, which the
    // expectations below check.
    const auto result = parseCommandLine (line.arguments, options);

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_FALSE (options.showHelp);
    EXPECT_EQ (options.input, fromWorkingDirectory (line.input));
    EXPECT_EQ (options.output, fromWorkingDirectory (line.output));
    EXPECT_EQ (options.blockSize, line.blockSize);
    EXPECT_EQ (options.rateCheck, line.rateCheck);
    // No accepted case gives --preset, so the preset must stay an empty File.
    EXPECT_EQ (options.preset, juce::File());

    // Settings are kept as typed strings in command-line order, and duplicates are not merged:
    // halvexSplitMode appears twice in one case.
    ASSERT_EQ (options.settings.size(), line.settings.size());
    for (size_t i = 0; i < line.settings.size(); ++i)
    {
        EXPECT_EQ (options.settings[i].id, line.settings[i].first);
        EXPECT_EQ (options.settings[i].value, line.settings[i].second);
    }
}

// The cases cover the default block of 512 with the rate check off, options placed between file
// names, and values given after '='. They also cover the largest block of 65536, repeated --set
// kept in order, spaces around '=' trimmed, and '--' turning later dashed words into file names.
INSTANTIATE_TEST_SUITE_P (
    CommandLine,
    AcceptedCommandLines,
    ::testing::Values (AcceptedLine { "Defaults", { "in.wav", "out.wav" }, "in.wav", "out.wav", 512, false, {} },
                       AcceptedLine { "OptionsAnywhere",
                                      { "--block", "64", "in.wav", "--rate-check", "sub/out.aiff" },
                                      "in.wav",
                                      "sub/out.aiff",
                                      64,
                                      true,
                                      {} },
                       AcceptedLine { "InlineValues",
                                      { "in.wav", "out.wav", "--block=1", "--set=halvexCrossover=0.7" },
                                      "in.wav",
                                      "out.wav",
                                      1,
                                      false,
                                      { { "halvexCrossover", "0.7" } } },
                       AcceptedLine { "LargestBlock",
                                      { "in.wav", "out.wav", "--block", "65536" },
                                      "in.wav",
                                      "out.wav",
                                      65536,
                                      false,
                                      {} },
                       AcceptedLine { "SettingsKeepTheirOrder",
                                      { "--set",
                                        "halvexSplitMode=Mid/Side",
                                        "in.wav",
                                        "--set",
                                        "halvexAirBandGain=-3",
                                        "out.wav",
                                        "--set",
                                        "halvexSplitMode=0" },
                                      "in.wav",
                                      "out.wav",
                                      512,
                                      false,
                                      { { "halvexSplitMode", "Mid/Side" },
                                        { "halvexAirBandGain", "-3" },
                                        { "halvexSplitMode", "0" } } },
                       AcceptedLine { "SpacesAroundTheEqualsSign",
                                      { "in.wav", "out.wav", "--set", "halvexTopShapeType = Wave Shaper" },
                                      "in.wav",
                                      "out.wav",
                                      512,
                                      false,
                                      { { "halvexTopShapeType", "Wave Shaper" } } },
                       AcceptedLine { "DoubleDashEndsOptions",
                                      { "--", "-dash.wav", "--out.wav" },
                                      "-dash.wav",
                                      "--out.wav",
                                      512,
                                      false,
                                      {} }),
    render_testing::caseName<AcceptedLine>);

TEST (CommandLine, PresetIsResolvedAgainstTheWorkingDirectory)
{
    Options options;

    // A relative preset path is resolved against the working directory, like the audio files.
    ASSERT_TRUE (parseCommandLine ({ "in.wav", "out.wav", "--preset", "presets/warm.hvxpreset" }, options).wasOk());
    EXPECT_EQ (options.preset, fromWorkingDirectory ("presets/warm.hvxpreset"));

    // An absolute path given after '=' is kept as it is; the same Options is reused, so the second
    // preset must replace the first.
    ASSERT_TRUE (parseCommandLine ({ "in.wav", "out.wav", "--preset=/tmp/a.hvxpreset" }, options).wasOk());
    EXPECT_EQ (options.preset, juce::File ("/tmp/a.hvxpreset"));
}

TEST (CommandLine, AnOutputFolderMakesEveryFileNameAnInput)
{
    Options options;

    // With --out-dir every remaining file name, file or folder, becomes an input in the order
    // given, and --jobs, --suffix, --overwrite and --quality fill the batch fields.
    const auto result = parseCommandLine ({ "a.wav",
                                            "--out-dir",
                                            "rendered",
                                            "stems",
                                            "b.flac",
                                            "--jobs=3",
                                            "--suffix",
                                            "-hx",
                                            "--overwrite",
                                            "--quality",
                                            "6.5" },
                                          options);

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_TRUE (options.isBatch());
    EXPECT_EQ (options.outputFolder, fromWorkingDirectory ("rendered"));
    EXPECT_EQ (
        options.inputs,
        juce::Array<juce::File> (
            { fromWorkingDirectory ("a.wav"), fromWorkingDirectory ("stems"), fromWorkingDirectory ("b.flac") }));
    EXPECT_EQ (options.jobs, 3);
    EXPECT_EQ (options.suffix, "-hx");
    EXPECT_TRUE (options.overwrite);
    EXPECT_EQ (options.quality, 6.5);
}

TEST (CommandLine, BatchDefaultsToOneJobPerCoreAndKeepsExistingOutputs)
{
    Options options;

    // Without --jobs the field stays 0; without --overwrite or --suffix, existing files are kept
    // and the suffix is empty; the quality equals defaultQuality.
    ASSERT_TRUE (parseCommandLine ({ "--out-dir", "out", "a.wav" }, options).wasOk());
    EXPECT_EQ (options.jobs, 0);
    EXPECT_FALSE (options.overwrite);
    EXPECT_EQ (options.suffix, "");
    EXPECT_EQ (options.quality, halvex::render::defaultQuality);
}

TEST (CommandLine, HelpNeedsNoFiles)
{
    // Help is accepted alone, without the two file names every other single-file line needs.
    for (const auto* flag : { "-h", "--help" })
    {
        Options options;
        ASSERT_TRUE (parseCommandLine ({ flag }, options).wasOk());
        EXPECT_TRUE (options.showHelp) << flag;
    }
}

namespace
{
// One rejected command line and a fragment its error message must contain.
struct RejectedLine
{
    const char* name;
    juce::StringArray arguments;
    const char* message;
};

class RejectedCommandLines : public ::testing::TestWithParam<RejectedLine>
{
};
} // namespace

TEST_P (RejectedCommandLines, FailWithAMessageNamingTheProblem)
{
    const auto& line = GetParam();
    Options options;

    const auto result = parseCommandLine (line.arguments, options);

    ASSERT_TRUE (result.failed());
    // Only a fragment is matched, so several cases check just the part that differs, such as the
    // offending value.
    EXPECT_TRUE (result.getErrorMessage().contains (line.message)) << result.getErrorMessage();
}

// The cases cover wrong file counts, bad batch flags, and numbers outside their ranges: jobs 1 to
// 256, quality 0 to 10, block 1 to 65536. They also cover flags that take no value, missing
// values, malformed --set pairs and a second --preset.
INSTANTIATE_TEST_SUITE_P (
    CommandLine,
    RejectedCommandLines,
    ::testing::Values (
        RejectedLine { "NoFiles", {}, "expected an INPUT and an OUTPUT file, got 0 file names" },
        RejectedLine { "OneFile", { "in.wav" }, "got 1 file name" },
        RejectedLine { "ThreeFiles",
                       { "a.wav", "b.wav", "c.wav" },
                       "got 3 file names (--out-dir DIR renders several files into a folder)" },
        RejectedLine { "OutputFolderWithoutInputs",
                       { "--out-dir", "out" },
                       "--out-dir needs at least one input file or folder" },
        RejectedLine { "EmptyOutputFolder", { "a.wav", "--out-dir=" }, "--out-dir needs a folder name" },
        RejectedLine { "SuffixWithASlash",
                       { "--out-dir", "out", "a.wav", "--suffix", "x/y" },
                       "--suffix must not contain a path separator" },
        RejectedLine { "JobsNotWhole",
                       { "--out-dir", "out", "a.wav", "--jobs", "1.5" },
                       "--jobs expects a whole number from 1 to 256, got '1.5'" },
        RejectedLine { "TooManyJobs", { "--out-dir", "out", "a.wav", "--jobs", "257" }, "got '257'" },
        RejectedLine { "NegativeQuality",
                       { "a.wav", "b.ogg", "--quality", "-1" },
                       "--quality expects a number from 0 to 10, got '-1'" },
        RejectedLine { "QualityNotANumber", { "a.wav", "b.ogg", "--quality", "high" }, "got 'high'" },
        RejectedLine { "OverwriteWithValue",
                       { "--out-dir", "out", "a.wav", "--overwrite=yes" },
                       "--overwrite takes no value" },
        RejectedLine { "EmptyFileName", { "in.wav", "" }, "must not be empty" },
        RejectedLine { "UnknownOption", { "in.wav", "out.wav", "--frobnicate" }, "unknown option '--frobnicate'" },
        RejectedLine { "UnknownShortOption", { "in.wav", "out.wav", "-b", "64" }, "unknown option '-b'" },
        RejectedLine { "BlockZero",
                       { "in.wav", "out.wav", "--block", "0" },
                       "--block expects a whole number of samples from 1 to 65536, got '0'" },
        RejectedLine { "BlockTooLarge", { "in.wav", "out.wav", "--block", "65537" }, "got '65537'" },
        RejectedLine { "BlockNegative", { "in.wav", "out.wav", "--block", "-5" }, "got '-5'" },
        RejectedLine { "BlockNotWhole", { "in.wav", "out.wav", "--block=25.5" }, "got '25.5'" },
        RejectedLine { "BlockWithoutValue", { "in.wav", "out.wav", "--block" }, "--block needs a value" },
        RejectedLine { "SetWithoutEquals",
                       { "in.wav", "out.wav", "--set", "halvexCrossover" },
                       "--set expects ID=VALUE, got 'halvexCrossover'" },
        RejectedLine { "SetWithoutID", { "in.wav", "out.wav", "--set", "=0.5" }, "--set expects ID=VALUE" },
        RejectedLine { "SetWithoutValue", { "in.wav", "out.wav", "--set" }, "--set needs a value" },
        RejectedLine { "RateCheckWithValue",
                       { "in.wav", "out.wav", "--rate-check=yes" },
                       "--rate-check takes no value" },
        RejectedLine { "ListPresetsWithValue", { "--list-presets=all" }, "--list-presets takes no value" },
        RejectedLine { "ListPresetsWithOneFile", { "--list-presets", "in.wav" }, "got 1 file name" },
        RejectedLine { "TwoPresets",
                       { "in.wav", "out.wav", "--preset", "a", "--preset", "b" },
                       "--preset given more than once" }),
    render_testing::caseName<RejectedLine>);

TEST (CommandLine, ListPresetsNeedsNoFiles)
{
    // --list-presets alone, or with two file names, is accepted and sets listPresets; with one
    // file name it is rejected in the table above.
    for (const auto& arguments :
         { juce::StringArray { "--list-presets" }, juce::StringArray { "in.wav", "out.wav", "--list-presets" } })
    {
        Options options;
        const auto result = parseCommandLine (arguments, options);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_TRUE (options.listPresets);
    }

    Options options;
    // Without the flag listPresets stays false.
    ASSERT_TRUE (parseCommandLine ({ "in.wav", "out.wav" }, options).wasOk());
    EXPECT_FALSE (options.listPresets);
}
