#include "PluginProcessor.h"
#include "StateRestore.h"

void HalvexAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void HalvexAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    halvex::restoreParameterState (apvts, getXmlFromBinary (data, sizeInBytes).get());
}
