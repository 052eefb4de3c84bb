#include "PluginProcessor.h"

HalvexAudioProcessor::HalvexAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout()),
      presetManager (apvts)
{
    for (auto* id : listenedParameterIDs)
        apvts.addParameterListener (id, this);
}

HalvexAudioProcessor::~HalvexAudioProcessor()
{
    for (auto* id : listenedParameterIDs)
        apvts.removeParameterListener (id, this);
}

bool HalvexAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
        && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void HalvexAudioProcessor::prepareToPlay (double, int)
{
}

void HalvexAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}

void HalvexAudioProcessor::parameterChanged (const juce::String&, float)
{
}

juce::AudioProcessorEditor* HalvexAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new HalvexAudioProcessor();
}
