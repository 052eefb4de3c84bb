#include "RenderTestHelpers.h"

#include <cstdlib>

using namespace halvex;

using namespace render_testing;

namespace
{
const juce::String pluginUri { JucePlugin_LV2URI };

juce::String runTool (const juce::StringArray& command, int& exitCode)
{
    juce::ChildProcess child;
    if (! child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        ADD_FAILURE() << "cannot start " << command[0];
        exitCode = -1;
        return {};
    }

    const auto output = child.readAllProcessOutput();
    if (! child.waitForProcessToFinish (60000))
        ADD_FAILURE() << command[0] << " did not finish";

    exitCode = (int) child.getExitCode();
    return output;
}

juce::String runTool (const juce::StringArray& command)
{
    int exitCode = -1;
    const auto output = runTool (command, exitCode);
    EXPECT_EQ (exitCode, 0) << command.joinIntoString (" ") << "\n" << output;
    return output;
}

// The bundle installed once for the whole suite into a temporary folder on LV2_PATH, by the
// same staged copy scripts/install.sh makes; every LV2 tool started afterwards sees only it.
class Lv2Bundle : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new TempFolder();
        runTool ({ HALVEX_INSTALL_BUNDLE, HALVEX_LV2_BUNDLE, folder->folder.getFullPathName() });
        setenv ("LV2_PATH", folder->folder.getFullPathName().toRawUTF8(), 1);
    }

    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    static juce::File installed() { return folder->file ("Halvex.lv2"); }

    // Renders through the LV2 in the lilv host; the settings are plain values by parameter ID.
    static juce::AudioBuffer<float> renderWithLv2 (const juce::File& input,
                                                   const juce::File& output,
                                                   const std::vector<PlainValue>& values,
                                                   int blockSize,
                                                   juce::StringArray extra = {})
    {
        juce::StringArray command { HALVEX_LV2_HOST,          pluginUri, input.getFullPathName(),
                                    output.getFullPathName(), "--block", juce::String (blockSize) };
        for (const auto& v : values)
            command.addArray ({ "--set", v.id, juce::String (v.value) });
        command.addArray (extra);
        runTool (command);
        return readAudioFile (output).samples;
    }

    static juce::AudioBuffer<float> renderWithRenderer (const juce::File& input,
                                                        const juce::File& output,
                                                        const std::vector<PlainValue>& values,
                                                        int blockSize)
    {
        juce::StringArray command {
            input.getFullPathName(), output.getFullPathName(), "--block", juce::String (blockSize)
        };
        for (const auto& v : values)
            command.addArray ({ "--set", juce::String (v.id) + "=" + juce::String (v.value) });
        const auto run = runRenderer (command);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return readAudioFile (output).samples;
    }

    static inline TempFolder* folder = nullptr;
    TempFolder temp;
};
} // namespace

TEST_F (Lv2Bundle, InstallsWhereLv2HostsFindIt)
{
    EXPECT_TRUE (installed().getChildFile ("manifest.ttl").existsAsFile());
    EXPECT_TRUE (installed().getChildFile ("dsp.ttl").existsAsFile());
    EXPECT_TRUE (installed().getChildFile ("libHalvex.so").existsAsFile());
    EXPECT_EQ (folder->names(), juce::StringArray ({ "Halvex.lv2" })) << "the staged copy was left behind";

    const auto listed = juce::StringArray::fromLines (runTool ({ "lv2ls" }).trim());
    EXPECT_TRUE (listed.contains (pluginUri)) << listed.joinIntoString ("\n");
}

TEST_F (Lv2Bundle, OffersTheProcessorsParametersWithTheirNamesRangesAndDefaults)
{
    std::map<juce::String, juce::StringArray> described;
    // Only the line breaks are trimmed: a number parameter's line ends in its empty last field.
    for (const auto& line : juce::StringArray::fromLines (
             runTool ({ HALVEX_LV2_HOST, "--describe", pluginUri }).trimCharactersAtEnd ("\r\n")))
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", "");
        ASSERT_EQ (fields.size(), 6) << line;
        described[fields[0]] = fields;
    }

    HalvexAudioProcessor processor;
    ASSERT_EQ (described.size(), (size_t) processor.getParameters().size());

    for (auto* parameter : processor.getParameters())
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
        const auto id = ranged.getParameterID();
        ASSERT_EQ (described.count (id), 1u) << id << " is not an LV2 parameter under " << pluginUri << ":" << id;

        const auto& fields = described[id];
        const auto& range = ranged.getNormalisableRange();
        EXPECT_EQ (fields[1], ranged.getName (1024)) << id;
        EXPECT_FLOAT_EQ (fields[2].getFloatValue(), range.start) << id;
        EXPECT_FLOAT_EQ (fields[3].getFloatValue(), range.end) << id;
        EXPECT_NEAR (fields[4].getFloatValue(), ranged.convertFrom0to1 (ranged.getDefaultValue()), 1.0e-6f) << id;

        // A host's menu sends the value of the entry picked: it must be the plain index.
        juce::String expectedPoints;
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&ranged))
            for (int i = 0; i < choice->choices.size(); ++i)
                expectedPoints << i << "=" << choice->choices[i] << "|";
        else if (ranged.isBoolean())
            expectedPoints = "0=Off|1=On|";

        EXPECT_EQ (fields[5], expectedPoints) << id;
    }
}

// The editor opens in an LV2 host's window (through instance access, as Ardour and Carla open it),
// asks for the size the editor has, and draws its artwork there.
TEST_F (Lv2Bundle, OpensTheEditorInTheHostsWindow)
{
    const auto report = runTool ({ HALVEX_LV2_HOST, "--editor", pluginUri }).trim();

    HalvexAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);

    EXPECT_TRUE (report.startsWith ("editor " + juce::String (editor->getWidth()) + "x"
                                    + juce::String (editor->getHeight()) + ", "))
        << report;
    EXPECT_GT (report.fromFirstOccurrenceOf ("painted ", false, false).getDoubleValue(), 0.99) << report;
    EXPECT_GT (report.fromFirstOccurrenceOf ("colours ", false, false).getIntValue(), 1000) << report;
}

namespace
{
struct SoundCase
{
    const char* name;
    std::vector<PlainValue> values;
};

class Lv2Sound : public Lv2Bundle, public ::testing::WithParamInterface<SoundCase>
{
};
} // namespace

// The same processing code at the same block size: the LV2 and the renderer agree bit for bit.
TEST_P (Lv2Sound, MatchesTheRendererAtTheSameSettings)
{
    constexpr double rate = 48000.0;
    const auto input = temp.file ("in.wav");
    writeAudioFile (input, testSignal (2, 30000, rate), rate, 32);

    const auto fromLv2 = renderWithLv2 (input, temp.file ("lv2.wav"), GetParam().values, 512);
    const auto fromRenderer = renderWithRenderer (input, temp.file ("render.wav"), GetParam().values, 512);

    ASSERT_EQ (fromLv2.getNumSamples(), 30000 + documentedTail (rate));
    ASSERT_EQ (fromLv2.getNumSamples(), fromRenderer.getNumSamples());
    EXPECT_EQ (largestDifference (fromLv2, fromRenderer), 0.0f);

    // Settings the LV2 ignored would go unnoticed if they changed nothing audible.
    if (! GetParam().values.empty())
    {
        EXPECT_GT (largestDifference (fromLv2, renderWithRenderer (input, temp.file ("defaults.wav"), {}, 512)), 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P (Lv2,
                          Lv2Sound,
                          ::testing::Values (SoundCase { "Defaults", {} },
                                             SoundCase { "BandLowCrossoverShapedAndSaturated",
                                                         { { "halvexCrossover", 0.15f },
                                                           { "halvexTopShapeType", 4.0f },
                                                           { "halvexTopShapeAmount", 0.7f },
                                                           { "halvexBottomSatType", 3.0f },
                                                           { "halvexBottomSatAmount", 0.6f },
                                                           { "halvexBottomOutputLevel", 1.4f } } },
                                             SoundCase { "MidSideExciterKeepsItsPolyControl",
                                                         { { "halvexSplitMode", 1.0f },
                                                           { "halvexCrossover", 0.8f },
                                                           { "halvexExciterType", 2.0f },
                                                           { "halvexTopWarpType", 8.0f },
                                                           { "halvexTopWarpAmount", 0.5f } } },
                                             SoundCase { "LeftRightLinkedCircuitry",
                                                         { { "halvexSplitMode", 2.0f },
                                                           { "halvexCrossover", 0.4f },
                                                           { "halvexLinkBands", 1.0f },
                                                           { "halvexTopCircuitryType", 5.0f },
                                                           { "halvexTopDryWet", 0.6f } } }),
                          render_testing::caseName<SoundCase>);

// A host may run other block sizes than the renderer's 512. In Band mode the sound does not
// depend on them; in the stereo modes the exciter's cross-feed sine starts again with every
// block, so the two agree only at equal block sizes.
TEST_F (Lv2Bundle, TheSoundDoesNotDependOnTheHostsBlockSize)
{
    constexpr double rate = 44100.0;
    const auto input = temp.file ("in.wav");
    writeAudioFile (input, testSignal (1, 20000, rate), rate, 32);

    const std::vector<PlainValue> band { { "halvexCrossover", 0.6f },
                                         { "halvexTopShapeAmount", 0.5f },
                                         { "halvexBottomWarpType", 3.0f },
                                         { "halvexBottomWarpAmount", 0.4f } };
    EXPECT_LE (largestDifference (renderWithLv2 (input, temp.file ("a.wav"), band, 100),
                                  renderWithRenderer (input, temp.file ("b.wav"), band, 512)),
               1.0e-6f);

    const std::vector<PlainValue> midSide { { "halvexSplitMode", 1.0f }, { "halvexCrossover", 0.6f } };
    const auto lv2At100 = renderWithLv2 (input, temp.file ("c.wav"), midSide, 100);
    EXPECT_EQ (largestDifference (lv2At100, renderWithRenderer (input, temp.file ("d.wav"), midSide, 100)), 0.0f);

    // The exciter's cross-feed runs on across blocks, so other block sizes agree too.
    EXPECT_LE (largestDifference (lv2At100, renderWithRenderer (input, temp.file ("e.wav"), midSide, 512)), 1.0e-6f);
}

TEST_F (Lv2Bundle, KeepsTheSameStateAsTheOtherFormats)
{
    constexpr double rate = 48000.0;
    const auto input = temp.file ("in.wav");
    writeAudioFile (input, testSignal (2, 12000, rate), rate, 32);
    const std::vector<PlainValue> values { { "halvexSplitMode", 1.0f },
                                           { "halvexCrossover", 0.3f },
                                           { "halvexBottomShapeType", 2.0f },
                                           { "halvexBottomShapeAmount", 0.8f },
                                           { "halvexAirBandGain", -2.5f } };

    const auto saved = temp.file ("saved.txt");
    const auto withSettings =
        renderWithLv2 (input, temp.file ("set.wav"), values, 512, { "--save-state", saved.getFullPathName() });

    // The LV2 stores the processor's own state block: it restores in the processor as it is.
    juce::MemoryBlock block;
    ASSERT_TRUE (block.fromBase64Encoding (saved.loadFileAsString().trim()));
    const auto xml = HalvexAudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("formatVersion"), juce::String (halvex::stateVersion::current))
        << "it names its format like the VST3's";
    HalvexAudioProcessor processor;
    processor.setStateInformation (block.getData(), (int) block.getSize());
    for (const auto& v : values)
        EXPECT_NEAR (testing_helpers::getPlain (processor, v.id), v.value, 1.0e-6f) << v.id;

    // Restored into a new instance, as a host reopens a session, it sounds the same.
    EXPECT_EQ (
        largestDifference (
            renderWithLv2 (input, temp.file ("restored.wav"), {}, 512, { "--load-state", saved.getFullPathName() }),
            withSettings),
        0.0f);

    // And a state block saved by the VST3 (the same processor) opens in the LV2.
    HalvexAudioProcessor fromVst3;
    for (const auto& v : values)
        testing_helpers::setPlain (fromVst3, v.id, v.value);
    juce::MemoryBlock vst3State;
    fromVst3.getStateInformation (vst3State);
    const auto vst3File = temp.file ("vst3.txt");
    vst3File.replaceWithText (vst3State.toBase64Encoding());
    EXPECT_EQ (
        largestDifference (
            renderWithLv2 (input, temp.file ("vst3.wav"), {}, 512, { "--load-state", vst3File.getFullPathName() }),
            withSettings),
        0.0f);
}

// lv2_validate checks the bundle's description against the LV2 vocabularies. JUCE 7.0.5's helper
// writes a few statements in places those vocabularies do not define them for; hosts read them
// anyway. Any other finding fails.
TEST_F (Lv2Bundle, DescriptionValidatesApartFromJucesKnownDeviations)
{
    const juce::File validator ("/usr/bin/lv2_validate");
    ASSERT_TRUE (validator.existsAsFile()) << "lv2_validate (Debian package lv2-dev) is missing";

    int exitCode = -1;
    const auto report = runTool ({ validator.getFullPathName(),
                                   installed().getChildFile ("manifest.ttl").getFullPathName(),
                                   installed().getChildFile ("dsp.ttl").getFullPathName(),
                                   installed().getChildFile ("ui.ttl").getFullPathName() },
                                 exitCode);
    // It exits with 1 when it reports anything, so what it reports is checked instead.
    EXPECT_TRUE (exitCode == 0 || exitCode == 1) << report;
    ASSERT_TRUE (report.contains ("restrictions)")) << "lv2_validate did not run:\n" << report;

    struct Known
    {
        const char* error;
        const char* predicate;
        const char* why;
    };

    const Known known[] = {
        { "Subject not in domain <http://lv2plug.in/ns/lv2core#Port>",
          "lv2core#portProperty",
          "choices and switches marked as enumerations, on parameters rather than ports" },
        { "Subject not in domain <http://usefulinc.com/ns/doap#Project>",
          "doap#maintainer",
          "the maintainer given on the plug-in itself" },
        { "Subject not in domain <http://usefulinc.com/ns/doap#Project>",
          "doap#release",
          "the version given on the plug-in itself" },
        { "Object not in range <http://lv2plug.in/ns/lv2core#ExtensionData>",
          "lv2core#extensionData",
          "UI features listed as extension data" },
        { "Object not in range <http://lv2plug.in/ns/lv2core#Feature>",
          "lv2core#optionalFeature",
          "UI interfaces listed as features" },
        { "Use of undefined property", pluginUri.toRawUTF8(), "the default program's property in the preset" },
        { "has no label", pluginUri.toRawUTF8(), "the default program's property in the preset" },
    };

    const auto lines = juce::StringArray::fromLines (report);
    for (int i = 0; i < lines.size(); ++i)
    {
        if (! lines[i].startsWith ("error: "))
            continue;

        juce::String block = lines[i];
        for (int j = i + 1; j < lines.size() && ! lines[j].startsWith ("error: ") && ! lines[j].startsWith ("Found ");
             ++j)
            block << "\n" << lines[j];

        const auto isKnown =
            std::any_of (std::begin (known),
                         std::end (known),
                         [&block] (const Known& k) {
                             return block.contains (k.error)
                                    && block.fromFirstOccurrenceOf ("\n", false, false).contains (k.predicate);
                         });
        EXPECT_TRUE (isKnown) << "a new finding:\n" << block;
    }

    EXPECT_FALSE (report.contains ("scalePoint")) << report;
}

// A host's export switches the plug-in to free-wheeling without preparing it again. The export
// renders at the render factor from its first sample, and the latency the port reports after
// the first block is that factor's: lined up by it, an impulse comes out where it went in, and
// the whole file matches the renderer's.
TEST_F (Lv2Bundle, AFreewheelExportRendersAtTheRenderFactorLinedUpFromTheFirstSample)
{
    constexpr double rate = 48000.0;
    constexpr int at = 4800;

    // A raised-cosine click: a single sample's energy at the top of the band, where the
    // half-band filters ring, would put its loudest output sample a few samples late.
    juce::AudioBuffer<float> impulse (2, 12000);
    impulse.clear();
    for (int ch = 0; ch < 2; ++ch)
        for (int k = -4; k <= 4; ++k)
            impulse.setSample (
                ch, at + k, 0.4f * (1.0f + std::cos (juce::MathConstants<float>::pi * (float) k / 5.0f)));
    const auto input = temp.file ("impulse.wav");
    writeAudioFile (input, impulse, rate, 32);

    for (const int renderIndex : { 1, 3 }) // 4x, 16x
    {
        SCOPED_TRACE (::testing::Message() << "render oversampling index " << renderIndex);
        const std::vector<PlainValue> values { { "halvexSplitMode", 2.0f },
                                               { "halvexCrossover", 0.0f },
                                               { "halvexRenderOversampling", (float) renderIndex } };

        const auto fromLv2 = renderWithLv2 (input, temp.file ("lv2.wav"), values, 512);
        int peak = 0;
        for (int i = 0; i < fromLv2.getNumSamples(); ++i)
            if (std::abs (fromLv2.getSample (0, i)) > std::abs (fromLv2.getSample (0, peak)))
                peak = i;

        EXPECT_EQ (peak, at);
        EXPECT_EQ (largestDifference (fromLv2, renderWithRenderer (input, temp.file ("render.wav"), values, 512)),
                   0.0f);
    }
}

// The lv2:enabled port and the Bypass parameter each bypass the sound; neither overrides the
// other (the wrapper used to write the port into the parameter every cycle).
TEST_F (Lv2Bundle, TheEnabledPortAndTheBypassParameterEachBypass)
{
    constexpr double rate = 48000.0;
    const auto signal = testSignal (2, 24000, rate);
    const auto input = temp.file ("in.wav");
    writeAudioFile (input, signal, rate, 32);

    const std::vector<PlainValue> loud { { "halvexTopShapeAmount", 1.0f },
                                         { "halvexBottomShapeAmount", 1.0f },
                                         { "halvexTopOutputLevel", 0.5f } };
    auto withBypass = loud;
    withBypass.push_back ({ "halvexBypass", 1.0f });

    // Past the bypass crossfade at the start, the bypassed output is the input.
    const auto differenceFromInput = [&signal] (const juce::AudioBuffer<float>& output)
    {
        float largest = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 4800; i < signal.getNumSamples(); ++i)
                largest = juce::jmax (largest, std::abs (output.getSample (ch, i) - signal.getSample (ch, i)));
        return largest;
    };

    EXPECT_GT (differenceFromInput (renderWithLv2 (input, temp.file ("processed.wav"), loud, 512)), 0.05f);
    EXPECT_LT (differenceFromInput (renderWithLv2 (input, temp.file ("parameter.wav"), withBypass, 512)), 1.0e-5f)
        << "the host's Bypass parameter holds while the port says enabled";
    EXPECT_LT (differenceFromInput (renderWithLv2 (input, temp.file ("port.wav"), loud, 512, { "--enabled", "0" })),
               1.0e-5f)
        << "the port bypasses";
}
