/*
 * Builds the processor's AudioProcessorValueTreeState parameter layout as one flat list. The Top
 * band's nine parameters come first, then the Bottom band's, then split mode, Poly Control, Link
 * Bands, the exciter and the AirBand. The helpers push unique_ptrs into a vector, and the order of
 * the pushes is the order of the parameters in the layout. Poly Control's texts read the
 * split-mode parameter, so split mode is created first and a reference to it is taken before its
 * pointer moves into the vector.
 */
#include "PluginProcessor.h"

#include "ChoiceLists.h"
#include "state/ParameterIDs.h"
#include "ParameterTexts.h"
#include "SwitchParameter.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using Params = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

// 0..1 in steps of 0.001 with skew 1, which means linear travel.
juce::NormalisableRange<float> unitRange()
{
    return { 0.0f, 1.0f, 0.001f, 1.0f };
}

// Version hint 0 for the ParameterID; the choice list is passed as given.
void addChoice (Params& params, const char* id, const juce::String& name, const juce::StringArray& choices, int defaultIndex)
{
    params.push_back (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 0 }, name, choices, defaultIndex));
}

// With the default empty attributes the framework's own value texts are used, as for the exciter
// and AirBand parameters.
void addFloat (Params& params, const char* id, const juce::String& name, juce::NormalisableRange<float> range, float defaultValue, const juce::AudioParameterFloatAttributes& attributes = {})
{
    params.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name, range, defaultValue, attributes));
}

// Shows a 0..1 value as a whole percentage and reads a typed percentage back into 0..1.
juce::AudioParameterFloatAttributes percentTexts()
{
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction ([] (float value, int)
                                      { return halvex::texts::percent (value); })
        .withValueFromStringFunction ([] (const juce::String& text)
                                      { return halvex::texts::fromPercent (text); });
}

// Shows a linear gain in decibels, with 0 shown as "-inf dB", and reads decibel text back into a
// gain.
juce::AudioParameterFloatAttributes decibelTexts()
{
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction ([] (float value, int)
                                      { return halvex::texts::decibels (value); })
        .withValueFromStringFunction ([] (const juce::String& text)
                                      { return halvex::texts::fromDecibels (text); });
}

// Poly Control is the crossover frequency in Band mode and the exciter amount in the others: its
// text asks the split-mode parameter, which lives as long as it does.
juce::AudioParameterFloatAttributes polyControlTexts (const juce::AudioParameterChoice& splitMode)
{
    // Captured by reference: the split-mode parameter must outlive these attributes. Index 0 is
    // taken as Band mode.
    auto inBandMode = [&splitMode]
    { return splitMode.getIndex() == 0; };

    // The mode is checked on every call, so the same 0.5 reads as a crossover frequency in Band
    // mode and as "50 %" in the others, and typed text is read by the matching unit.
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction ([inBandMode] (float value, int)
                                      { return inBandMode() ? halvex::texts::crossover (value) : halvex::texts::percent (value); })
        .withValueFromStringFunction ([inBandMode] (const juce::String& text)
                                      { return inBandMode() ? halvex::texts::fromCrossover (text) : halvex::texts::fromPercent (text); });
}

// Adds nine parameters for one band, in a fixed order that the bottom band repeats.
void addBand (Params& params, const halvex::ParamIDs::BandIDs& ids, const juce::String& bandWord)
{
    // Gives names such as "Shape Type Top" and "Dry/Wet Bottom".
    auto name = [&bandWord] (const char* section)
    { return juce::String (section) + " " + bandWord; };

    addChoice (params, ids.shapeType, name ("Shape Type"), halvex::shapeTypeNames, 0);
    addFloat (params, ids.shapeAmount, name ("Shape Amount"), unitRange(), 0.0f, percentTexts());
    addChoice (params, ids.warpType, name ("Warp Type"), halvex::warpTypeNames, 0);
    addFloat (params, ids.warpAmount, name ("Warp Amount"), unitRange(), 0.0f, percentTexts());
    addChoice (params, ids.satType, name ("Saturation Type"), halvex::saturationTypeNames, 0);
    addFloat (params, ids.satAmount, name ("Saturation Amount"), unitRange(), 0.0f, percentTexts());
    addChoice (params, ids.circuitryType, name ("Circuitry"), halvex::circuitryTypeNames, 0);
    // Dry/Wet starts fully wet, while the three amounts start at 0.
    addFloat (params, ids.dryWet, name ("Dry/Wet"), unitRange(), 1.0f, percentTexts());
    // Output Level is a linear gain from 0 to 2: the default 1 reads "0.0 dB", 2 reads "+6.0 dB"
    // and 0 reads "-inf dB".
    addFloat (params, ids.outputLevel, name ("Output Level"), { 0.0f, 2.0f, 0.001f, 1.0f }, 1.0f, decibelTexts());
}
} // namespace

// Both bands, then the global controls, all in one layout for the value tree state.
juce::AudioProcessorValueTreeState::ParameterLayout HalvexAudioProcessor::createParameterLayout()
{
    namespace ID = halvex::ParamIDs;
    Params params;

    addBand (params, ID::topBand, "Top");
    addBand (params, ID::bottomBand, "Bottom");

    auto splitMode = std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { ID::splitMode, 0 }, "Split Mode", halvex::splitModeNames, 0);
    // The reference is taken before the move: afterwards the unique_ptr is empty, while the
    // parameter itself stays at the same address.
    const auto& splitModeParameter = *splitMode;
    params.push_back (std::move (splitMode));
    // Poly Control is stored under the crossover id, with a default of 0.5.
    addFloat (params, ID::crossover, "Poly Control", unitRange(), 0.5f, polyControlTexts (splitModeParameter));
    params.push_back (std::make_unique<halvex::SwitchParameter> (juce::ParameterID { ID::linkBands, 0 }, "Link Bands", false));
    // Exciter type starts at index 1, not 0.
    addChoice (params, ID::exciterType, "Exciter Type", halvex::exciterTypeNames, 1);
    addFloat (params, ID::exciterAmount, "Exciter Amount", unitRange(), 0.4f);
    // A skew below 1 gives the low part of 2..16 kHz more travel, with 1 Hz steps.
    addFloat (params, ID::airBandFreq, "AirBand Frequency", { 2000.0f, 16000.0f, 1.0f, 0.3f }, 8000.0f);
    addFloat (params, ID::airBandGain, "AirBand Gain", { -6.0f, 6.0f, 0.1f, 1.0f }, 0.0f);

    // Hands every parameter to the layout, in the order they were pushed.
    return { params.begin(), params.end() };
}
