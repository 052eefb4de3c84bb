#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Keeps the user's presets as XML files in one folder under the documents folder,
// saves and loads them and steps through the sorted list. Message thread only.
class PresetManager
{
public:
    static const juce::String PRESET_FOLDER;
    static const juce::String PRESET_EXTENSION;

    explicit PresetManager (juce::AudioProcessorValueTreeState& state);

    // Both return false, and change nothing the caller can see, when they fail.
    bool savePreset (const juce::String& presetName);
    bool loadPreset (const juce::File& presetFile);

    // Both return true only when a preset was loaded; the index moves even when its file fails.
    bool loadNextPreset();
    bool loadPreviousPreset();

    juce::StringArray getPresetList() const { return presetList; }
    juce::String getCurrentPresetName() const { return currentPresetName; }
    // The file last saved or loaded, which may lie outside the preset folder; empty before that.
    juce::File getCurrentPresetFile() const { return currentPresetFile; }
    juce::File getPresetDirectory() const { return presetDirectory; }
    juce::File getPresetFile (const juce::String& name) const;

    // The file name a user-typed preset name is stored under: trimmed, without characters
    // that file systems reject or that would leave the folder, without leading dots.
    // Empty when nothing usable remains.
    static juce::String makeSafePresetName (const juce::String& presetName);

private:
    void refreshPresetList();

    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::File presetDirectory;
    juce::String currentPresetName;
    juce::File currentPresetFile;
    juce::StringArray presetList;
    int currentPresetIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
