#include "Parameters.h"

#include "ChoiceLists.h"
#include "ParameterTexts.h"
#include "dsp/BandSplitter.h"
#include "state/ParameterIDs.h"

namespace halvex
{
namespace
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    // Adds the parameter to the layout, which owns it from then on, and hands back a reference.
    template <typename ParameterType, typename... Args>
    ParameterType& add (Layout& layout, Args&&... args)
    {
        auto parameter = std::make_unique<ParameterType> (std::forward<Args> (args)...);
        auto& reference = *parameter;
        layout.add (std::move (parameter));
        return reference;
    }

    juce::AudioParameterChoice& addChoice (Layout& layout,
                                           const char* id,
                                           const juce::String& name,
                                           const juce::StringArray& choices,
                                           int defaultIndex)
    {
        return add<juce::AudioParameterChoice> (layout, juce::ParameterID { id, 0 }, name, choices, defaultIndex);
    }

    juce::AudioParameterFloat& addFloat (Layout& layout,
                                         const char* id,
                                         const juce::String& name,
                                         juce::NormalisableRange<float> range,
                                         float defaultValue,
                                         const juce::AudioParameterFloatAttributes& attributes = {})
    {
        return add<juce::AudioParameterFloat> (
            layout, juce::ParameterID { id, 0 }, name, range, defaultValue, attributes);
    }

    juce::NormalisableRange<float> unitRange() { return { 0.0f, 1.0f, 0.001f, 1.0f }; }

    // A host shows the value as toText writes it, and reads typed text back with fromText.
    juce::AudioParameterFloatAttributes textsBy (juce::String (*toText) (float),
                                                 float (*fromText) (const juce::String&))
    {
        return juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([toText] (float value, int) { return toText (value); })
            .withValueFromStringFunction ([fromText] (const juce::String& text) { return fromText (text); });
    }

    juce::AudioParameterFloatAttributes percentTexts() { return textsBy (texts::percent, texts::fromPercent); }

    juce::AudioParameterFloatAttributes decibelTexts() { return textsBy (texts::decibels, texts::fromDecibels); }

    // Poly Control is the crossover frequency in Band mode and the exciter amount in the others: its
    // text asks the split-mode parameter, which lives as long as it does.
    juce::AudioParameterFloatAttributes polyControlTexts (const juce::AudioParameterChoice& splitMode)
    {
        auto inBandMode = [&splitMode] { return splitMode.getIndex() == bandSplit; };

        return juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([inBandMode] (float value, int)
                                          { return inBandMode() ? texts::crossover (value) : texts::percent (value); })
            .withValueFromStringFunction (
                [inBandMode] (const juce::String& text)
                { return inBandMode() ? texts::fromCrossover (text) : texts::fromPercent (text); });
    }

    BandParameters addBand (Layout& layout, const ParamIDs::BandIDs& ids, const juce::String& bandWord)
    {
        auto name = [&bandWord] (const char* section) { return juce::String (section) + " " + bandWord; };

        // Braced, so the parameters are added in this order: it is the host's.
        return BandParameters {
            addChoice (layout, ids.shapeType, name ("Shape Type"), shapeTypeNames, 0),
            addFloat (layout, ids.shapeAmount, name ("Shape Amount"), unitRange(), 0.0f, percentTexts()),
            addChoice (layout, ids.warpType, name ("Warp Type"), warpTypeNames, 0),
            addFloat (layout, ids.warpAmount, name ("Warp Amount"), unitRange(), 0.0f, percentTexts()),
            addChoice (layout, ids.satType, name ("Saturation Type"), saturationTypeNames, 0),
            addFloat (layout, ids.satAmount, name ("Saturation Amount"), unitRange(), 0.0f, percentTexts()),
            addChoice (layout, ids.circuitryType, name ("Circuitry"), circuitryTypeNames, 0),
            addFloat (layout, ids.dryWet, name ("Dry/Wet"), unitRange(), 1.0f, percentTexts()),
            addFloat (
                layout, ids.outputLevel, name ("Output Level"), { 0.0f, 2.0f, 0.001f, 1.0f }, 1.0f, decibelTexts())
        };
    }
} // namespace

// The framework keeps getValue and getDefaultValue private in the typed parameters.
static float defaultPlainValue (const juce::RangedAudioParameter& parameter) noexcept
{
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

float finiteValue (const juce::AudioParameterFloat& parameter) noexcept
{
    const auto value = parameter.get();
    return std::isfinite (value) ? value : defaultPlainValue (parameter);
}

int finiteIndex (const juce::AudioParameterChoice& parameter) noexcept
{
    if (std::isfinite (static_cast<const juce::RangedAudioParameter&> (parameter).getValue()))
        return parameter.getIndex();

    return juce::roundToInt (defaultPlainValue (parameter));
}

BandSettings BandParameters::read() const noexcept
{
    BandSettings settings;
    settings.shapeAmount = finiteValue (shapeAmount);
    settings.saturationAmount = finiteValue (saturationAmount);
    settings.dryWet = finiteValue (dryWet);
    settings.outputLevel = finiteValue (outputLevel);
    settings.shapeType = finiteIndex (shapeType);
    settings.warpType = finiteIndex (warpType);
    settings.saturationType = finiteIndex (saturationType);
    settings.circuitryType = finiteIndex (circuitryType);
    return settings;
}

float BandParameters::warpTarget() const noexcept { return juce::jlimit (0.0f, 1.0f, finiteValue (warpAmount)); }

// Members are built in the order they are declared, which is the host's order of the parameters.
Parameters::Parameters (Layout& layout)
    : top (addBand (layout, ParamIDs::topBand, "Top"))
    , bottom (addBand (layout, ParamIDs::bottomBand, "Bottom"))
    , splitMode (addChoice (layout, ParamIDs::splitMode, "Split Mode", splitModeNames, 0))
    , polyControl (
          addFloat (layout, ParamIDs::crossover, "Poly Control", unitRange(), 0.5f, polyControlTexts (splitMode)))
    , linkBands (add<SwitchParameter> (layout, juce::ParameterID { ParamIDs::linkBands, 0 }, "Link Bands", false))
    , exciterType (addChoice (layout, ParamIDs::exciterType, "Exciter Type", exciterTypeNames, 1))
    , exciterAmount (addFloat (layout, ParamIDs::exciterAmount, "Exciter Amount", unitRange(), 0.4f))
    , airBandFrequency (
          addFloat (layout, ParamIDs::airBandFreq, "AirBand Frequency", { 2000.0f, 16000.0f, 1.0f, 0.3f }, 8000.0f))
    , airBandGain (addFloat (layout, ParamIDs::airBandGain, "AirBand Gain", { -6.0f, 6.0f, 0.1f, 1.0f }, 0.0f))
{
}
} // namespace halvex
