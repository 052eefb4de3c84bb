/*
 * Runs the renderer binary on files and checks its output against renderDirectly, which drives the
 * processor as a host's offline bounce would. Parameterised RenderedFiles cases cover channel
 * counts, rates, bit depths, block sizes, and settings given by name or by number. PresetRender
 * builds a preset file in SetUp and checks --preset and --set together. Further tests cover the
 * tail's length and decay, --rate-check, --help, factory presets by name, --list-presets, and that
 * the block size never changes a single output bit. Every test works in its own TempFolder, so
 * leftover files and missing outputs can be checked.
 */
#include "RenderTestHelpers.h"
#include "presets/FactoryPresets.h"

using namespace halvex;

using namespace render_testing;

namespace
{
// One table row: extraArguments go to the renderer and plainValues to the direct run, so both must
// describe the same settings; an empty plainValues skips the check that the settings change the
// sound.
struct RenderCase
{
    const char* name;
    int channels;
    double sampleRate;
    int bitsPerSample;
    const char* inputName;
    const char* outputName;
    // Must equal any --block in extraArguments, or 512 when there is none, for an exact comparison
    // to hold.
    int blockSize; // as the reference processes; the renderer's default is 512
    int inputLength;
    std::vector<const char*> extraArguments;
    std::vector<PlainValue> plainValues; // the same settings, as numbers, for the direct run
    // 1.01 of one step at the output's depth, for example 1.01/128 for the 8-bit row.
    float tolerance; // the output format's quantisation; 0 for float
};

class RenderedFiles : public ::testing::TestWithParam<RenderCase>
{
protected:
    TempFolder temp;
};
} // namespace

TEST_P (RenderedFiles, MatchTheProcessorDrivenDirectly)
{
    const auto& c = GetParam();
    const auto input = temp.file (c.inputName);
    const auto output = temp.file (c.outputName);

    // The input is written at the row's own depth, so the 16- and 8-bit rows quantise the test
    // signal before the renderer sees it.
    writeAudioFile (input, testSignal (c.channels, c.inputLength, c.sampleRate), c.sampleRate, c.bitsPerSample);
    const auto written = readAudioFile (input); // what the file holds after its own quantisation

    // The input and output paths come first, then the row's extra arguments in table order.
    juce::StringArray arguments { input.getFullPathName(), output.getFullPathName() };
    for (const auto* argument : c.extraArguments)
        arguments.add (argument);

    const auto run = runRenderer (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The renderer must name the path it wrote.
    EXPECT_TRUE (run.output.contains ("wrote " + output.getFullPathName())) << run.output;
    EXPECT_FALSE (run.output.containsChar ('\r')) << "a progress bar was drawn into a pipe";
    EXPECT_EQ (temp.names(), juce::StringArray ({ c.inputName, c.outputName }))
        << "only the output may be left beside the input";

    const auto rendered = readAudioFile (output);
    EXPECT_EQ (rendered.samples.getNumChannels(), 2);
    EXPECT_EQ (rendered.sampleRate, c.sampleRate);
    EXPECT_EQ (rendered.bitsPerSample, c.bitsPerSample);
    // The output keeps the input's bit depth and its integer or float kind, as read back from the
    // written file.
    EXPECT_EQ (rendered.floatingPoint, written.floatingPoint);
    // For example, DefaultsStereoFloatWav needs 22050 + ceil(0.2 * 44100) = 22050 + 8820 = 30870
    // samples.
    ASSERT_EQ (rendered.samples.getNumSamples(), c.inputLength + documentedTail (c.sampleRate));

    // A mono file is heard on both sides, as a host feeds a mono clip to a stereo effect.
    juce::AudioBuffer<float> stereoInput (2, c.inputLength);
    // jmin picks channel 0 for both sides of a mono file, and maps 0 to 0 and 1 to 1 for a stereo
    // one.
    for (int ch = 0; ch < 2; ++ch)
        stereoInput.copyFrom (ch, 0, written.samples, juce::jmin (ch, c.channels - 1), 0, c.inputLength);

    // The reference cuts blocks at c.blockSize, matching the --block given to the renderer.
    const auto reference = renderDirectly (stereoInput, c.sampleRate, c.blockSize, c.plainValues);
    EXPECT_LE (largestDifference (rendered.samples, reference), c.tolerance);

    // Settings the renderer ignored would go unnoticed if they changed nothing audible.
    if (! c.plainValues.empty())
    {
        // The settings must move some sample more than 0.01 away from the defaults' output;
        // otherwise the match above could not show that they were applied.
        EXPECT_GT (largestDifference (reference, renderDirectly (stereoInput, c.sampleRate, c.blockSize, {})), 0.01f);
    }
}

// The rows name values in several ways: choice names in any case ("tape" here and "Tape" in the
// formats test, both paired with 3), numbers such as halvexSplitMode=2, on for a switch, and both
// "--block 100" and "--block=1024".
INSTANTIATE_TEST_SUITE_P (
    Render,
    RenderedFiles,
    ::testing::Values (
        RenderCase { "DefaultsStereoFloatWav", 2, 44100.0, 32, "in.wav", "out.wav", 512, 22050, {}, {}, 0.0f },
        RenderCase { "MidSideByNameWithOddBlocks",
                     2,
                     48000.0,
                     32,
                     "in.wav",
                     "out.wav",
                     100,
                     24000,
                     { "--block",
                       "100",
                       "--set",
                       "halvexSplitMode=Mid/Side",
                       "--set",
                       "halvexCrossover=0.8",
                       "--set",
                       "halvexTopShapeType=Wave Shaper",
                       "--set",
                       "halvexTopShapeAmount=0.6",
                       "--set",
                       "halvexBottomSatType=tape",
                       "--set",
                       "halvexBottomSatAmount=0.7",
                       "--set",
                       "halvexExciterType=BBS" },
                     { { "halvexSplitMode", 1.0f },
                       { "halvexCrossover", 0.8f },
                       { "halvexTopShapeType", 4.0f },
                       { "halvexTopShapeAmount", 0.6f },
                       { "halvexBottomSatType", 3.0f },
                       { "halvexBottomSatAmount", 0.7f },
                       { "halvexExciterType", 2.0f } },
                     0.0f },
        RenderCase { "LeftRightLinkedBandsAt96k",
                     2,
                     96000.0,
                     32,
                     "in.wav",
                     "out.wav",
                     1024,
                     40000,
                     { "--block=1024",
                       "--set",
                       "halvexSplitMode=2",
                       "--set",
                       "halvexCrossover=0.5",
                       "--set",
                       "halvexLinkBands=on",
                       "--set",
                       "halvexTopWarpType=Foldback",
                       "--set",
                       "halvexTopWarpAmount=0.5",
                       "--set",
                       "halvexBottomOutputLevel=0.2" },
                     { { "halvexSplitMode", 2.0f },
                       { "halvexCrossover", 0.5f },
                       { "halvexLinkBands", 1.0f },
                       { "halvexTopWarpType", 1.0f },
                       { "halvexTopWarpAmount", 0.5f },
                       { "halvexBottomOutputLevel", 0.2f } },
                     0.0f },
        RenderCase { "MonoBandModeLowCrossover",
                     1,
                     44100.0,
                     32,
                     "mono.wav",
                     "out.wav",
                     512,
                     22050,
                     { "--set",
                       "halvexSplitMode=0",
                       "--set",
                       "halvexCrossover=0.1",
                       "--set",
                       "halvexTopCircuitryType=Steeler",
                       "--set",
                       "halvexBottomDryWet=0.4",
                       "--set",
                       "halvexBottomShapeAmount=0.9",
                       "--set",
                       "halvexTopOutputLevel=1.8" },
                     { { "halvexSplitMode", 0.0f },
                       { "halvexCrossover", 0.1f },
                       { "halvexTopCircuitryType", 8.0f },
                       { "halvexBottomDryWet", 0.4f },
                       { "halvexBottomShapeAmount", 0.9f },
                       { "halvexTopOutputLevel", 1.8f } },
                     0.0f },
        RenderCase { "SingleSampleBlocks",
                     2,
                     44100.0,
                     32,
                     "in.wav",
                     "out.wav",
                     1,
                     2000,
                     { "--block", "1", "--set", "halvexTopSatType=Triode", "--set", "halvexTopSatAmount=1" },
                     { { "halvexTopSatType", 1.0f }, { "halvexTopSatAmount", 1.0f } },
                     0.0f },
        RenderCase { "SixteenBitAiff",
                     2,
                     44100.0,
                     16,
                     "in.aiff",
                     "out.aiff",
                     512,
                     22050,
                     { "--set", "halvexTopOutputLevel=0.8" },
                     { { "halvexTopOutputLevel", 0.8f } },
                     1.01f / 32768.0f },
        RenderCase { "TwentyFourBitWavToAif",
                     2,
                     48000.0,
                     24,
                     "in.wav",
                     "out.aif",
                     512,
                     24000,
                     {},
                     {},
                     1.01f / 8388608.0f },
        RenderCase { "EightBitMonoWav", 1, 22050.0, 8, "in.wav", "out.wav", 512, 11025, {}, {}, 1.01f / 128.0f }),
    render_testing::caseName<RenderCase>);

namespace
{
// Each test renders in.wav with --preset pointing at warm.hvxpreset, a state saved from a
// processor set to presetValues, and compares the result with reference.
class PresetRender : public ::testing::Test
{
protected:
    static constexpr double rate = 44100.0;
    // Half a second at 44.1 kHz.
    static constexpr int length = 22050;

    void SetUp() override
    {
        // A 32-bit float input, so the reference reads back exactly what was written.
        writeAudioFile (temp.file ("in.wav"), testSignal (2, length, rate), rate, 32);

        // A preset in Band mode with Poly Control away from both modes' reset values.
        HalvexAudioProcessor source;
        // The values are set on a fresh processor and its whole parameter state is saved as XML,
        // the file --preset is then given.
        for (const auto& v : presetValues)
            testing_helpers::setPlain (source, v.id, v.value);
        // A fatal failure in SetUp skips the test body, so no test runs against a preset that was
        // never written.
        ASSERT_TRUE (source.apvts.copyState().createXml()->writeTo (temp.file ("warm.hvxpreset")));
    }

    // Overrides are set after the preset's values, so an id present in both ends up with the
    // override, as --set is expected to act on top of --preset.
    juce::AudioBuffer<float> reference (std::vector<PlainValue> overrides) const
    {
        auto values = presetValues;
        values.insert (values.end(), overrides.begin(), overrides.end());
        return renderDirectly (readAudioFile (temp.file ("in.wav")).samples, rate, 512, values);
    }

    // Always passes the preset first; extra comes after it, so --set flags follow --preset on the
    // command line.
    ToolRun render (const juce::StringArray& extra)
    {
        juce::StringArray arguments { temp.file ("in.wav").getFullPathName(),
                                      temp.file ("out.wav").getFullPathName(),
                                      "--preset",
                                      temp.file ("warm.hvxpreset").getFullPathName() };
        arguments.addArray (extra);
        return runRenderer (arguments);
    }

    TempFolder temp;
    // Crossover 0.3 lies away from 0, the value the Mid/Side test below uses for a Poly Control
    // reset.
    const std::vector<PlainValue> presetValues { { "halvexSplitMode", 0.0f },
                                                 { "halvexCrossover", 0.3f },
                                                 { "halvexTopShapeType", 1.0f },
                                                 { "halvexTopShapeAmount", 0.7f },
                                                 { "halvexBottomCircuitryType", 3.0f } };
};
} // namespace

TEST_F (PresetRender, StartsFromThePreset)
{
    const auto run = render ({});
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto rendered = readAudioFile (temp.file ("out.wav")).samples;
    // Exact match: the preset alone must give what the direct run with presetValues gives.
    EXPECT_EQ (largestDifference (rendered, reference ({})), 0.0f);
    // It must also differ from the defaults by more than 0.01, so an ignored preset would fail.
    EXPECT_GT (
        largestDifference (rendered, renderDirectly (readAudioFile (temp.file ("in.wav")).samples, rate, 512, {})),
        0.01f);
}

TEST_F (PresetRender, SettingsOverrideItAndKeepTheirPolyControlAcrossASplitModeChange)
{
    // The split mode differs from the preset's: a processor that took this for a user's switch
    // would reset Poly Control to 0 in its first block and lose the exciter amount given here.
    const auto run = render (
        { "--set", "halvexSplitMode=Mid/Side", "--set", "halvexCrossover=0.8", "--set", "halvexTopShapeAmount=0.4" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto rendered = readAudioFile (temp.file ("out.wav")).samples;
    // The preset's values, then the three --set values on top, keeping halvexCrossover at 0.8.
    const auto expected =
        reference ({ { "halvexSplitMode", 1.0f }, { "halvexCrossover", 0.8f }, { "halvexTopShapeAmount", 0.4f } });
    EXPECT_EQ (largestDifference (rendered, expected), 0.0f);

    // The same settings with halvexCrossover at 0, which is what the reset described above would
    // leave.
    const auto withPolyControlReset =
        reference ({ { "halvexSplitMode", 1.0f }, { "halvexCrossover", 0.0f }, { "halvexTopShapeAmount", 0.4f } });
    // The two must differ by more than 0.01, or the exact match above could not tell the kept
    // value from the reset one.
    EXPECT_GT (largestDifference (expected, withPolyControlReset), 0.01f);
}

TEST (RenderTail, CarriesTheRingingEndAndDiesAwayWithinIt)
{
    // A loud low tone cut off mid-cycle, with the crossover at its lowest, rings the longest.
    TempFolder temp;
    constexpr double rate = 48000.0;
    // 24000 samples at 48 kHz, half a second.
    auto input = testSignal (2, 24000, rate);
    // The largest sample testSignal can give is 0.35 + 0.2 + 0.1 = 0.65, so a gain of 1.5 brings
    // the peak to at most 0.975.
    input.applyGain (1.5f);
    // Stored as 32-bit float, so no quantisation enters.
    writeAudioFile (temp.file ("in.wav"), input, rate, 32);

    const auto run = runRenderer ({ temp.file ("in.wav").getFullPathName(),
                                    temp.file ("out.wav").getFullPathName(),
                                    "--set",
                                    "halvexCrossover=0" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto output = readAudioFile (temp.file ("out.wav")).samples;
    // ceil(0.2 * 48000) = 9600 tail samples follow the 24000 input samples.
    ASSERT_EQ (output.getNumSamples(), 24000 + 9600);

    // The largest magnitude on either channel over a range of samples.
    const auto peak = [&output] (int start, int length)
    { return juce::jmax (output.getMagnitude (0, start, length), output.getMagnitude (1, start, length)); };

    EXPECT_GT (peak (24000, 16), 0.01f) << "the first samples after the input must hold what the band split rings on";
    // The last 480 samples, 10 ms at 48 kHz, must stay below 1e-6 on both channels.
    EXPECT_LT (peak (output.getNumSamples() - 480, 480), 1.0e-6f) << "the tail is cut while the signal still rings";
}

TEST (RenderRateCheck, PrintsWhatItCheckedAndRendersASupportedRate)
{
    TempFolder temp;
    // 4800 samples, 0.1 s at 48 kHz, at 24 bits.
    writeAudioFile (temp.file ("in.wav"), testSignal (2, 4800, 48000.0), 48000.0, 24);

    const auto run = runRenderer (
        { temp.file ("in.wav").getFullPathName(), temp.file ("out.wav").getFullPathName(), "--rate-check" });

    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The printed line names the file's rate and the rate it was processed at; for a 48000 Hz
    // input the test expects 96000.
    EXPECT_TRUE (run.output.contains ("rate check: 48000 Hz, processed at 96000 Hz")) << run.output;
    EXPECT_TRUE (run.output.contains (": ok")) << run.output;
    // Checking the rate must not stop the render, so the output file must still appear.
    EXPECT_TRUE (temp.file ("out.wav").existsAsFile());
}

TEST (RenderHelp, ListsEveryParameterId)
{
    const auto run = runRenderer ({ "--help" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The help text must begin with the usage line.
    EXPECT_TRUE (run.output.startsWith ("Usage: halvex-render INPUT OUTPUT")) << run.output;

    HalvexAudioProcessor processor;
    // Every parameter the processor exposes must appear in the help text.
    for (auto* parameter : processor.getParameters())
    {
        // A reference dynamic_cast throws std::bad_cast if a parameter is not a
        // RangedAudioParameter, which ends the test with an error.
        const auto id = dynamic_cast<juce::RangedAudioParameter&> (*parameter).getParameterID();
        // Matching "\n  id " requires each id at the start of its own line, indented by two spaces
        // and followed by a space, so an id that is only a prefix of another one does not count.
        EXPECT_TRUE (run.output.contains ("\n  " + id + " ")) << id;
    }
}

TEST (FactoryPresetRender, ANameRendersTheCompiledInPresetInAnyCase)
{
    TempFolder temp;
    constexpr double rate = 44100.0;
    writeAudioFile (temp.file ("in.wav"), testSignal (2, 22050, rate), rate, 32);

    // The first factory preset is both rendered by name and saved to a file, and the two renders
    // must match.
    const auto& preset = halvex::getFactoryPresets().front();
    HalvexAudioProcessor processor;
    // After the rescan, the test expects the installed copy of this preset in the factory
    // directory, as asserted below.
    processor.presetManager.rescanPresets();
    // createFactoryPresetXml gives the XML a file render can load, written as same.hvxpreset.
    ASSERT_TRUE (halvex::createFactoryPresetXml (preset, processor.apvts)->writeTo (temp.file ("same.hvxpreset")));

    // Deleted from the user's factory folder, it still renders: the renderer carries its own copy.
    const auto installed = processor.presetManager.getFactoryDirectory().getChildFile (preset.name + ".hvxpreset");
    ASSERT_TRUE (installed.existsAsFile());
    ASSERT_TRUE (installed.deleteFile());

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros return from the enclosing
    // function and need a void one, while this lambda returns the buffer.
    const auto render = [&temp] (const juce::String& output, const juce::StringArray& extra)
    {
        juce::StringArray arguments { temp.file ("in.wav").getFullPathName(), temp.file (output).getFullPathName() };
        arguments.addArray (extra);
        const auto run = runRenderer (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return readAudioFile (temp.file (output)).samples;
    };

    // The name is lower-cased, so the renderer must match preset names regardless of case.
    const auto byName = render ("name.wav", { "--preset", preset.name.toLowerCase() });
    const auto byFile = render ("file.wav", { "--preset", temp.file ("same.hvxpreset").getFullPathName() });
    const auto plain = render ("plain.wav", {});

    // The name and the file must give the same bits.
    EXPECT_EQ (largestDifference (byName, byFile), 0.0f);
    // The preset must differ from a render with no preset, or the match above would prove nothing.
    EXPECT_GT (largestDifference (byName, plain), 0.01f);
    EXPECT_FALSE (installed.exists()) << "rendering must not bring back a deleted factory preset";
}

TEST (FactoryPresetRender, ListPresetsPrintsEveryNameAndAnUnknownNameFails)
{
    // --list-presets needs no input or output paths.
    const auto listed = runRenderer ({ "--list-presets" });
    ASSERT_EQ (listed.exitCode, 0) << listed.output;

    juce::StringArray expected;
    for (const auto& preset : halvex::getFactoryPresets())
        expected.add (preset.name);
    // The printed lines must equal the factory names in getFactoryPresets order; trimEnd drops
    // trailing whitespace before the text is split into lines.
    EXPECT_EQ (juce::StringArray::fromLines (listed.output.trimEnd()), expected);

    TempFolder temp;
    writeAudioFile (temp.file ("in.wav"), testSignal (2, 4410, 44100.0), 44100.0, 16);
    // A name that is neither an existing file nor a factory preset.
    const auto unknown = runRenderer ({ temp.file ("in.wav").getFullPathName(),
                                        temp.file ("out.wav").getFullPathName(),
                                        "--preset",
                                        "Bus - Nothing Like It" });
    // A failed preset lookup must give exit code 1 and the error message, and must leave no
    // out.wav at all.
    EXPECT_EQ (unknown.exitCode, 1);
    EXPECT_TRUE (unknown.output.contains ("no such file or factory preset")) << unknown.output;
    EXPECT_FALSE (temp.file ("out.wav").exists());
}

// How the renderer cuts the file must not change a bit of the sound: every stage type at full
// amount on both bands, and every exciter in both stereo modes, with blocks of 1, 100 and 512.
TEST (RenderBlockSizes, EveryStageTypeAndExciterGivesTheSameBitsWithBlocksOf1_100And512)
{
    TempFolder temp;
    const auto input = temp.file ("in.wav");
    // 3000 samples at 48 kHz in 32-bit float, so every comparison below can demand exact equality.
    writeAudioFile (input, testSignal (2, 3000, 48000.0), 48000.0, 32);

    // One argument list per setting; each is rendered at all three block sizes.
    std::vector<juce::StringArray> settings;
    // Adds a --set for each band; for example, both ("Sat", 2, true) yields halvexTopSatType=2,
    // halvexTopSatAmount=1, halvexBottomSatType=2 and halvexBottomSatAmount=1, each after its own
    // --set.
    const auto both = [&] (const char* family, int type, bool withAmount)
    {
        juce::StringArray s;
        for (const auto* band : { "Top", "Bottom" })
        {
            s.add ("--set");
            s.add (juce::String ("halvex") + band + family + "Type=" + juce::String (type));
            if (withAmount)
            {
                s.add ("--set");
                s.add (juce::String ("halvex") + band + family + "Amount=1");
            }
        }
        settings.push_back (s);
    };

    // Shape types start at index 0, while Warp, Sat and Circuitry start at 1, so index 0 of those
    // three gets no list of its own.
    for (int type = 0; type < (int) shapeTypes.size(); ++type)
        both ("Shape", type, true);
    for (int type = 1; type < (int) warpTypes.size(); ++type)
        both ("Warp", type, true);
    for (int type = 1; type < (int) saturationTypes.size(); ++type)
        both ("Sat", type, true);
    // Circuitry is set by type only, with no Amount setting.
    for (int type = 1; type < (int) circuitryTypes.size(); ++type)
        both ("Circuitry", type, false);
    // Every exciter type in split modes 1 and 2, each with crossover 0.8.
    for (const auto* mode : { "1", "2" })
        for (int type = 0; type < (int) exciterTypes.size(); ++type)
            settings.push_back ({ "--set",
                                  juce::String ("halvexSplitMode=") + mode,
                                  "--set",
                                  "halvexExciterType=" + juce::String (type),
                                  "--set",
                                  "halvexCrossover=0.8" });

    for (const auto& s : settings)
    {
        // Failures name the setting that caused them.
        SCOPED_TRACE (s.joinIntoString (" "));
        std::vector<juce::AudioBuffer<float>> outputs;

        // Each block size writes its own file, out1.wav, out100.wav and out512.wav, so no run
        // overwrites another.
        for (const auto* block : { "1", "100", "512" })
        {
            const auto output = temp.file (juce::String ("out") + block + ".wav");
            juce::StringArray arguments { input.getFullPathName(), output.getFullPathName(), "--block", block };
            arguments.addArray (s);
            const auto run = runRenderer (arguments);
            // An ASSERT here ends the whole test at the first failed run.
            ASSERT_EQ (run.exitCode, 0) << run.output;
            outputs.push_back (readAudioFile (output).samples);
        }

        // Blocks of 100 and 512 are each compared with blocks of 1, and their lengths must match
        // before any samples are compared.
        for (size_t k = 1; k < outputs.size(); ++k)
        {
            ASSERT_EQ (outputs[k].getNumSamples(), outputs[0].getNumSamples());
            // k is 1 for blocks of 100 and 2 for blocks of 512, following the order of the block
            // list.
            EXPECT_EQ (largestDifference (outputs[k], outputs[0]), 0.0f) << "blocks of " << (k == 1 ? 100 : 512);
        }
    }
}
