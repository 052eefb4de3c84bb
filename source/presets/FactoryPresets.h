#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace halvex
{
// One band's settings in a factory preset, as plain parameter values.
struct FactoryBand
{
    int shapeType = 0;
    float shapeAmount = 0.0f;
    int warpType = 0;
    float warpAmount = 0.0f;
    int saturationType = 0;
    float saturationAmount = 0.0f;
    int circuitryType = 0;
    float dryWet = 1.0f;
    float outputLevel = 1.0f;
};

// A preset shipped with the plug-in. Its name is also its file name in the factory folder and
// starts with its category ("Bus - Tape Glue").
struct FactoryPreset
{
    juce::String name;
    int splitMode = 0;
    float polyControl = 0.5f;
    int exciterType = 1;
    FactoryBand top, bottom;
    // The modulation's parameters the preset sets (ID and plain value); the rest stay at their
    // defaults, which leave modulation off.
    std::vector<std::pair<const char*, float>> modulation {};
};

// Every factory preset, in the order they were designed (by category).
const std::vector<FactoryPreset>& getFactoryPresets();

// Case-insensitive; nullptr for a name that is no factory preset.
const FactoryPreset* findFactoryPreset (const juce::String& name);

// The preset as a saved preset holds it: the "PARAMETERS" tree with every parameter of the state,
// each at its default unless the preset sets it, so loading it leaves nothing of the last sound.
std::unique_ptr<juce::XmlElement> createFactoryPresetXml (const FactoryPreset& preset,
                                                          juce::AudioProcessorValueTreeState& state);
} // namespace halvex
