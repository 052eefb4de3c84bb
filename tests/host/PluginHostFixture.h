#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

// Scans the built bundle and creates instances of it through the VST3 interface.
class PluginHostFixture : public ::testing::Test
{
protected:
    // The library sits in Halvex.vst3/Contents/<arch>-linux/; hosts are given the bundle folder.
    static juce::File bundle()
    {
        return juce::File (HALVEX_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
    }

    juce::PluginDescription describe()
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle().getFullPathName());

        if (found.size() != 1)
        {
            ADD_FAILURE() << "expected one plug-in class in " << bundle().getFullPathName() << ", found "
                          << found.size();
            return {};
        }

        return *found[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> instantiate (double sampleRate = 48000.0, int blockSize = 512)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (describe(), sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    // Parameter changes reach a VST3 processor with the next block: runs one, then saves.
    static juce::MemoryBlock stateAfterABlock (juce::AudioPluginInstance& instance)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        instance.processBlock (buffer, midi);

        juce::MemoryBlock state;
        instance.getStateInformation (state);
        return state;
    }

    static juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* p : instance.getParameters())
            if (p->getName (100) == name)
                return p;

        ADD_FAILURE() << "no parameter named " << name;
        return nullptr;
    }

    juce::VST3PluginFormat format;
};
