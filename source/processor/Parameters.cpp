/*
 * Creates every parameter of the processor through PendingParameters, and reads typed settings and
 * gain factors back from them. Sound parameters go into the state tree through inTree. Solo, mute,
 * bypass, delta, the oversampling choices and anti-aliasing are kept by the processor through own.
 * The Parameters constructor fixes the host order, because members are built in declaration order,
 * and the modulation parameters sit between the oversampling filter and anti-aliasing. finiteValue
 * and finiteIndex swap a NaN or infinite stored value for the parameter's default before any
 * setting is derived from it.
 */
#include "Parameters.h"

#include "ChoiceLists.h"
#include "ParameterTexts.h"
#include "dsp/BandSplitter.h"
#include "state/ModulationCatalogue.h"
#include "state/ParameterIDs.h"

namespace halvex
{
namespace
{
    using Layout = PendingParameters;

    // A parameter for the state tree, which owns it once handed over.
    template <typename ParameterType, typename... Args>
    ParameterType& add (Layout& layout, Args&&... args)
    {
        // The tree takes ownership; the caller keeps only the returned reference.
        return layout.inTree<ParameterType> (std::forward<Args> (args)...);
    }

    // A parameter outside the tree: the processor owns it.
    template <typename ParameterType, typename... Args>
    ParameterType& addOwn (Layout& layout, Args&&... args)
    {
        // Kept by the processor, not the tree; the caller still receives a reference to it.
        return layout.own<ParameterType> (std::forward<Args> (args)...);
    }

    // Version hint 0 for the ParameterID, like every parameter here.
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

    // 0..1 in steps of 0.001, linear.
    juce::NormalisableRange<float> unitRange() { return { 0.0f, 1.0f, 0.001f, 1.0f }; }

    // A host shows the value as toText writes it, and reads typed text back with fromText.
    juce::AudioParameterFloatAttributes textsBy (juce::String (*toText) (float),
                                                 float (*fromText) (const juce::String&))
    {
        // Captures plain function pointers by value, so nothing else has to outlive the
        // attributes; the text function ignores the framework's length argument.
        return juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([toText] (float value, int) { return toText (value); })
            .withValueFromStringFunction ([fromText] (const juce::String& text) { return fromText (text); });
    }

    // For the 0..1 amounts: 0.25 shows as "25 %".
    juce::AudioParameterFloatAttributes percentTexts() { return textsBy (texts::percent, texts::fromPercent); }

    // For linear gains shown in decibels, as Output Level is.
    juce::AudioParameterFloatAttributes decibelTexts() { return textsBy (texts::decibels, texts::fromDecibels); }

    SwitchParameter& addSwitch (Layout& layout, const char* id, const juce::String& name)
    {
        // Switches start off.
        return add<SwitchParameter> (layout, juce::ParameterID { id, 0 }, name, false);
    }

    SwitchParameter& addOwnSwitch (Layout& layout, const char* id, const juce::String& name)
    {
        // Same as addSwitch, but owned by the processor and outside the tree.
        return addOwn<SwitchParameter> (layout, juce::ParameterID { id, 0 }, name, false);
    }

    // Symmetric around 0 dB, in 0.1 dB steps, linear.
    juce::NormalisableRange<float> trimRange() { return { -trimRangeDecibels, trimRangeDecibels, 0.1f, 1.0f }; }

    juce::AudioParameterFloatAttributes decibelValueTexts()
    {
        // For values that are already decibels, such as the input and output trims.
        return textsBy (texts::decibelValue, texts::fromDecibelValue);
    }

    ListenParameters addListen (Layout& layout, const ParamIDs::ListenIDs& ids, const juce::String& bandWord)
    {
        // Solo, mute and bypass for one band, all outside the tree; the braced order is the host
        // order.
        return ListenParameters { addOwnSwitch (layout, ids.solo, "Solo " + bandWord),
                                  addOwnSwitch (layout, ids.mute, "Mute " + bandWord),
                                  addOwnSwitch (layout, ids.bypass, "Bypass " + bandWord) };
    }

    // Poly Control is the crossover frequency in Band mode and the exciter amount in the others: its
    // text asks the split-mode parameter, which lives as long as it does.
    juce::AudioParameterFloatAttributes polyControlTexts (const juce::AudioParameterChoice& splitMode)
    {
        // Captures the parameter by reference, so it must outlive the attributes; it is compared
        // with bandSplit at each call.
        auto inBandMode = [&splitMode] { return splitMode.getIndex() == bandSplit; };

        // The mode is read on every call, so the same value shows as a frequency in Band mode and
        // as a percentage in the others.
        return juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([inBandMode] (float value, int)
                                          { return inBandMode() ? texts::crossover (value) : texts::percent (value); })
            .withValueFromStringFunction (
                [inBandMode] (const juce::String& text)
                { return inBandMode() ? texts::fromCrossover (text) : texts::fromPercent (text); });
    }

    // Nine parameters per band; the braced BandParameters fixes both the member binding and the
    // host order.
    BandParameters addBand (Layout& layout, const ParamIDs::BandIDs& ids, const juce::String& bandWord)
    {
        // Gives names such as "Output Level Top".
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
    // getDefaultValue is normalised, and convertFrom0to1 maps it onto the plain range: for a
    // choice that gives the default index as a float.
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

float finiteValue (const juce::AudioParameterFloat& parameter) noexcept
{
    // get() returns the plain value in the parameter's own range.
    const auto value = parameter.get();
    return std::isfinite (value) ? value : defaultPlainValue (parameter);
}

int finiteIndex (const juce::AudioParameterChoice& parameter) noexcept
{
    // The cast reaches getValue through the public base class; the normalised value is checked,
    // because getIndex would only give a number derived from it.
    if (std::isfinite (static_cast<const juce::RangedAudioParameter&> (parameter).getValue()))
        return parameter.getIndex();

    // Rounds the default's plain value back to an index, for example 1.0 to 1 for Exciter Type.
    return juce::roundToInt (defaultPlainValue (parameter));
}

BandSettings BandParameters::read() const noexcept
{
    BandSettings settings;
    // Warp amount is absent here; it is read through warpTarget, clamped.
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

// Keeps the warp amount within 0..1 even if the stored value lies outside.
float BandParameters::warpTarget() const noexcept { return juce::jlimit (0.0f, 1.0f, finiteValue (warpAmount)); }

float GainParameters::inputFactor() const noexcept
{
    // The trim is in decibels, so +6 dB gives about 2.0; the -1000 floor keeps any reading inside
    // the trim range from turning into 0.
    return juce::Decibels::decibelsToGain (finiteValue (input), -1000.0f);
}

float GainParameters::outputFactor() const noexcept
{
    // With Gain Link on, the input trim is taken off the output: input +6 with output 0 gives -6
    // dB on the way out, so the two together leave the level unchanged.
    const auto decibels = finiteValue (output) - (link.get() ? finiteValue (input) : 0.0f);
    return juce::Decibels::decibelsToGain (decibels, -1000.0f);
}

// Members are built in the order they are declared, which is the host's order of the parameters.
// The framework's constructor that takes a whole layout would add the tree's parameters at once,
// before the processor's own: created one by one, the later sound parameters can follow those.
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
    , bypass (addOwnSwitch (layout, ParamIDs::bypass, "Bypass"))
    , oversampling (addOwn<juce::AudioParameterChoice> (layout,
                                                        juce::ParameterID { ParamIDs::oversampling, 0 },
                                                        "Oversampling",
                                                        oversamplingNames,
                                                        0,
                                                        juce::AudioParameterChoiceAttributes().withAutomatable (false)))
    , renderOversampling (
          addOwn<juce::AudioParameterChoice> (layout,
                                              juce::ParameterID { ParamIDs::renderOversampling, 0 },
                                              "Render Oversampling",
                                              renderOversamplingNames,
                                              0,
                                              juce::AudioParameterChoiceAttributes().withAutomatable (false)))
    , gain { addFloat (layout, ParamIDs::inputGain, "Input", trimRange(), 0.0f, decibelValueTexts()),
             addFloat (layout, ParamIDs::outputTrim, "Output", trimRange(), 0.0f, decibelValueTexts()),
             addSwitch (layout, ParamIDs::gainLink, "Gain Link") }
    , topAutoGain (addSwitch (layout, ParamIDs::topAutoGain, "Auto Gain Top"))
    , bottomAutoGain (addSwitch (layout, ParamIDs::bottomAutoGain, "Auto Gain Bottom"))
    , topListen (addListen (layout, ParamIDs::topListen, "Top"))
    , bottomListen (addListen (layout, ParamIDs::bottomListen, "Bottom"))
    , delta (addOwnSwitch (layout, ParamIDs::delta, "Delta"))
    , oversamplingOff (addOwn<SwitchParameter> (layout,
                                                juce::ParameterID { ParamIDs::oversamplingOff, 0 },
                                                "Oversampling Off",
                                                false,
                                                false))
    , oversamplingFilter (
          addOwn<juce::AudioParameterChoice> (layout,
                                              juce::ParameterID { ParamIDs::oversamplingFilter, 0 },
                                              "Oversampling Filter",
                                              oversamplingFilterNames,
                                              0,
                                              juce::AudioParameterChoiceAttributes().withAutomatable (false)))
    , modulation (ModulationParameters::create (layout))
    , antiAliasing (addOwn<juce::AudioParameterChoice> (layout,
                                                        juce::ParameterID { ParamIDs::antiAliasing, 0 },
                                                        "Anti-aliasing",
                                                        antiAliasingNames,
                                                        0,
                                                        juce::AudioParameterChoiceAttributes().withAutomatable (false)))
{
}
} // namespace halvex
