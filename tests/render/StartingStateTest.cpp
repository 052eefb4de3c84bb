#include "RenderTestHelpers.h"

#include "StartingState.h"

namespace
{
struct StartingCase
{
    const char* name;
    bool withPreset; // split mode Band, Poly Control 0.8
    std::vector<std::pair<const char*, float>> settings;
    int expectedSplitMode;
    float expectedPolyControl;

    friend void PrintTo (const StartingCase& c, std::ostream* os) { *os << c.name; }
};

// The starting state is one restore: a split mode given on the command line is no user's switch
// of the mode, so it never resets the Poly Control the preset or the command line brings.
class StartingState : public ::testing::TestWithParam<StartingCase>
{
protected:
    juce::TemporaryFile presetFile { ".hvxpreset" };
};

TEST_P (StartingState, KeepsThePolyControlItIsGiven)
{
    const auto& c = GetParam();
    ASSERT_TRUE (presetFile.getFile().replaceWithText (R"(<PARAMETERS><PARAM id="halvexSplitMode" value="0"/><PARAM id="halvexCrossover" value="0.8"/></PARAMETERS>)"));

    HalvexAudioProcessor processor;
    std::vector<halvex::render::ResolvedSetting> settings;
    for (const auto& [id, value] : c.settings)
        settings.push_back ({ &testing_helpers::param (processor, id), value });

    const auto result = halvex::render::setUpStartingState (processor, c.withPreset ? presetFile.getFile() : juce::File(), settings);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    // Whatever a pending reset would do happens now.
    processor.flushPendingReset();
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    juce::MidiBuffer midi;
    processor.prepareToPlay (48000.0, 64);
    processor.processBlock (block, midi);
    processor.flushPendingReset();

    EXPECT_EQ (testing_helpers::getPlain (processor, "halvexSplitMode"), (float) c.expectedSplitMode);
    EXPECT_FLOAT_EQ (testing_helpers::getPlain (processor, "halvexCrossover"), c.expectedPolyControl);
}

INSTANTIATE_TEST_SUITE_P (Cases, StartingState, ::testing::Values (StartingCase { "PresetModeChanged", true, { { "halvexSplitMode", 2.0f } }, 2, 0.8f }, StartingCase { "PresetModeAndPolyControlChanged", true, { { "halvexSplitMode", 2.0f }, { "halvexCrossover", 0.3f } }, 2, 0.3f }, StartingCase { "PolyControlBeforeTheMode", true, { { "halvexCrossover", 0.3f }, { "halvexSplitMode", 1.0f } }, 1, 0.3f }, StartingCase { "NoPresetModeChanged", false, { { "halvexSplitMode", 1.0f } }, 1, 0.5f }), [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

TEST (StartingStateFailure, AMissingPresetFailsAndSetsNothing)
{
    HalvexAudioProcessor processor;
    auto* shape = &testing_helpers::param (processor, "halvexTopShapeAmount");
    const std::vector<halvex::render::ResolvedSetting> settings { { shape, 0.9f } };

    const auto missing = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-preset.hvxpreset");
    EXPECT_TRUE (halvex::render::setUpStartingState (processor, missing, settings).failed());
    EXPECT_EQ (shape->getValue(), shape->getDefaultValue());
}
} // namespace
