#include "PluginProcessor.h"
#include "StateRestore.h"

void HalvexAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // A split-mode reset the audio thread has already applied belongs in the saved state.
    if (polyControlReset != nullptr)
        polyControlReset->applyPending();

    if (const auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void HalvexAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    halvex::restoreParameterState (apvts, halvex::parseStateBlock (data, sizeInBytes).get());
}
