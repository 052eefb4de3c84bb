/*
 * Tests the renderer's starting-state setup, in which a preset file and a list of command-line
 * settings are applied to a fresh processor. The split mode and the Poly Control (the
 * halvexCrossover parameter) are checked only after any pending reset has had its chance to run.
 * One parameterised suite covers a preset plus a mode change, a preset plus both values in either
 * order, and no preset at all. A second test checks that a missing preset fails and applies none
 * of the settings. A further suite gives readPreset each kind of file it must refuse and matches
 * part of the error text.
 */
#include "RenderTestHelpers.h"

#include "StartingState.h"
#include "state/StateXml.h"

#include <sys/stat.h>

using namespace halvex;

namespace
{
// One scenario: whether the preset is loaded, the settings to apply in their listed order, and the
// split mode and crossover values expected afterwards.
struct StartingCase
{
    const char* name;
    bool withPreset; // split mode Band, Poly Control 0.8
    // ID and value pairs, each resolved to a parameter of the test's own processor before
    // setUpStartingState runs; the PolyControlBeforeTheMode case depends on this order being kept.
    std::vector<std::pair<const char*, float>> settings;
    int expectedSplitMode;
    float expectedPolyControl;

    // Lets gtest print the case name in failure messages instead of a byte dump of the struct.
    friend void PrintTo (const StartingCase& c, std::ostream* os) { *os << c.name; }
};

// The starting state is one restore: a split mode given on the command line is no user's switch
// of the mode, so it never resets the Poly Control the preset or the command line brings.
class StartingState : public ::testing::TestWithParam<StartingCase>
{
protected:
    // JUCE deletes the temporary file when the fixture is destroyed, so each test instance starts
    // with a fresh path.
    juce::TemporaryFile presetFile { ".hvxpreset" };
};

TEST_P (StartingState, KeepsThePolyControlItIsGiven)
{
    const auto& c = GetParam();
    // Written even for the case that loads no preset, so all cases share one setup; its crossover
    // of 0.8 is what PresetModeChanged expects to survive the mode change to 2.
    ASSERT_TRUE (presetFile.getFile().replaceWithText (
        R"(<PARAMETERS><PARAM id="halvexSplitMode" value="0"/><PARAM id="halvexCrossover" value="0.8"/></PARAMETERS>)"));

    HalvexAudioProcessor processor;
    // The pointers in these settings belong to this processor, so they are valid only while it
    // lives.
    std::vector<halvex::render::ResolvedSetting> settings;
    for (const auto& [id, value] : c.settings)
        settings.push_back ({ &testing_helpers::param (processor, id), value });

    const auto result =
        halvex::render::setUpStartingState (processor, c.withPreset ? presetFile.getFile() : juce::File(), settings);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    // Whatever a pending reset would do happens now.
    processor.flushPendingReset();
    // A silent stereo block of 64 samples, matching the block size given to prepareToPlay below.
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    juce::MidiBuffer midi;
    processor.prepareToPlay (48000.0, 64);
    // One block is processed so that a reset which only takes effect inside processBlock would
    // show in the values read below.
    processor.processBlock (block, midi);
    processor.flushPendingReset();

    // getPlain returns a float, hence the cast of the expected mode index.
    EXPECT_EQ (testing_helpers::getPlain (processor, "halvexSplitMode"), (float) c.expectedSplitMode);
    EXPECT_FLOAT_EQ (testing_helpers::getPlain (processor, "halvexCrossover"), c.expectedPolyControl);
}

// The name generator uses each case's name, so these names must be unique and made only of
// letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P (
    Cases,
    StartingState,
    ::testing::Values (StartingCase { "PresetModeChanged", true, { { "halvexSplitMode", 2.0f } }, 2, 0.8f },
                       StartingCase { "PresetModeAndPolyControlChanged",
                                      true,
                                      { { "halvexSplitMode", 2.0f }, { "halvexCrossover", 0.3f } },
                                      2,
                                      0.3f },
                       StartingCase { "PolyControlBeforeTheMode",
                                      true,
                                      { { "halvexCrossover", 0.3f }, { "halvexSplitMode", 1.0f } },
                                      1,
                                      0.3f },
                       StartingCase { "NoPresetModeChanged", false, { { "halvexSplitMode", 1.0f } }, 1, 0.5f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The preset read fails, and the shape setting passed alongside it must not have been applied
// either.
TEST (StartingStateFailure, AMissingPresetFailsAndSetsNothing)
{
    HalvexAudioProcessor processor;
    auto* shape = &testing_helpers::param (processor, "halvexTopShapeAmount");
    const std::vector<halvex::render::ResolvedSetting> settings { { shape, 0.9f } };

    const auto missing =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-preset.hvxpreset");
    EXPECT_TRUE (halvex::render::setUpStartingState (processor, missing, settings).failed());
    // getValue and getDefaultValue are both normalised, so the test holds whatever the default is.
    EXPECT_EQ (shape->getValue(), shape->getDefaultValue());
}
} // namespace

namespace
{
// One file kind for readPreset: a function that creates it at the given path, and a fragment that
// the error message must contain.
struct PresetFileCase
{
    const char* name;
    std::function<void (const juce::File&)> make; // writes the preset at the given path
    const char* message; // empty when the preset reads

    friend void PrintTo (const PresetFileCase& c, std::ostream* os) { *os << c.name; }
};

class PresetFile : public ::testing::TestWithParam<PresetFileCase>
{
protected:
    // gtest builds a new fixture for each test, so every case gets its own TempFolder.
    render_testing::TempFolder temp;
};

// Split mode 0, crossover 0.8 and shape 0.6; the Valid case checks only the shape after applying
// the preset.
const char* const warmPreset =
    R"(<PARAMETERS><PARAM id="halvexSplitMode" value="0"/><PARAM id="halvexCrossover" value="0.8"/><PARAM id="halvexTopShapeAmount" value="0.6"/></PARAMETERS>)";
} // namespace

TEST_P (PresetFile, ReadsOnlyAHalvexPresetFromARegularFile)
{
    const auto& c = GetParam();
    // The path is only named here; for Missing, the make step leaves nothing at it.
    const auto file = temp.file ("preset.hvxpreset");
    c.make (file);

    HalvexAudioProcessor processor;
    std::unique_ptr<juce::XmlElement> xml;
    // On failure, xml must stay null, which the else branch checks.
    const auto result = halvex::render::readPreset (processor, file, xml);

    // An empty message marks the one case that is expected to read.
    if (juce::String (c.message).isEmpty())
    {
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        ASSERT_NE (xml, nullptr);
        // An empty settings list applies the preset's XML alone.
        EXPECT_TRUE (halvex::render::applyStartingState (processor, xml.get(), {}).wasOk());
        EXPECT_FLOAT_EQ (testing_helpers::getPlain (processor, "halvexTopShapeAmount"), 0.6f);
    }
    else
    {
        EXPECT_TRUE (result.failed());
        // Only a fragment is matched, so the full message may also carry the path or other detail.
        EXPECT_TRUE (result.getErrorMessage().contains (c.message)) << result.getErrorMessage();
        EXPECT_EQ (xml, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Cases,
    PresetFile,
    ::testing::Values (
        PresetFileCase { "Valid", [] (const juce::File& f) { f.replaceWithText (warmPreset); }, "" },
        PresetFileCase { "Missing", [] (const juce::File&) {}, "no such file or factory preset" },
        PresetFileCase { "AFolder", [] (const juce::File& f) { f.createDirectory(); }, "not a regular file" },
        // Reading a pipe as a file would wait for a writer that never comes.
        PresetFileCase { "APipe",
                         [] (const juce::File& f) { ::mkfifo (f.getFullPathName().toRawUTF8(), 0600); },
                         "not a regular file" },
        PresetFileCase { "Garbage",
                         [] (const juce::File& f) { f.replaceWithText ("not a preset at all"); },
                         "not well-formed XML" },
        PresetFileCase { "AnotherRoot",
                         [] (const juce::File& f)
                         { f.replaceWithText (R"(<PRESET><PARAM id="halvexCrossover" value="0.2"/></PRESET>)"); },
                         "not a Halvex preset" },
        PresetFileCase { "LargerThanAnyPreset",
                         [] (const juce::File& f)
                         {
                             // Adding maximumBytes spaces to the preset goes over the limit
                             // whatever the preset's own length; the expected message assumes that
                             // limit prints as 4.0 MB.
                             f.replaceWithText (
                                 juce::String (warmPreset)
                                 + juce::String::repeatedString (" ", (int) halvex::stateXmlLimits::maximumBytes));
                         },
                         "it is larger than 4.0 MB" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
