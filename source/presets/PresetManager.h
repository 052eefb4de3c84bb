#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "state/StateRestorer.h"

#include <cstdint>
#include <functional>

namespace halvex
{
// Keeps the presets as XML files in one folder under the documents folder: the user's own at its
// top, the factory presets in a subfolder written on first run. Saves and loads them and steps
// through the one sorted list of both. Message thread only. Presets are loaded through the
// restorer; any other restore (the host's, an undo) ends the current preset.
class PresetManager
{
public:
    static const juce::String PRESET_FOLDER;
    static const juce::String PRESET_EXTENSION;
    static const juce::String FACTORY_FOLDER;

    // The folder is created, and the factory presets written into it, the first time the
    // presets are listed or stepped through (never by the constructor).
    PresetManager (juce::AudioProcessorValueTreeState& state, StateRestorer& restorer, const juce::File& folder);

    // Corvane/Halvex/Presets in the user's documents folder.
    static juce::File defaultFolder();

    // Both return false, and change nothing the caller can see, when they fail; loadPreset
    // then says why, when asked. A preset from a newer Halvex still loads, as far as this build
    // understands it; note, when given, then says so (and is emptied by any other load).
    bool savePreset (const juce::String& presetName);
    bool loadPreset (const juce::File& presetFile, juce::String* whyFailed = nullptr, juce::String* note = nullptr);

    // Run around each preset load, loaded or not, so that an undo history can record it as one step.
    std::function<void()> onLoadStarting, onLoadFinished;

    // True when saving under this name would replace an existing file other than the current
    // preset's own (a file loaded from elsewhere may share its name with one in the folder).
    bool wouldReplaceAnotherFile (const juce::String& presetName) const;

    // Step from the current preset through the list, rescanned first so presets written by another
    // instance take part. With no current preset in the list, "next" starts at the first and
    // "previous" at the last. A file that fails to load is passed over; both return false only
    // when none of the list loads.
    bool loadNextPreset();
    bool loadPreviousPreset();

    // Writes the factory presets missing from the factory folder, never replacing a file.
    // Returns how many it wrote, or -1 when one could not be written.
    int restoreFactoryPresets();

    // The user's presets, then the factory presets, each sorted by name ignoring case.
    juce::Array<juce::File> getPresetFiles() const { return presetFiles; }
    void rescanPresets();

    // Empty before a preset was saved or loaded, and after any other restore of the state (the
    // host's, an undo or A/B switch). Any thread.
    juce::String getCurrentPresetName() const;
    // The file last saved or loaded, which may lie outside the preset folder; empty like the name.
    juce::File getCurrentPresetFile() const;

    juce::File getPresetDirectory() const { return presetDirectory; }
    juce::File getFactoryDirectory() const { return presetDirectory.getChildFile (FACTORY_FOLDER); }
    bool isFactoryPreset (const juce::File& file) const { return file.getParentDirectory() == getFactoryDirectory(); }
    juce::File getPresetFile (const juce::String& name) const;

    // The file name a user-typed preset name is stored under: trimmed, without characters
    // that file systems reject or that would leave the folder, without leading dots.
    // Empty when nothing usable remains.
    static juce::String makeSafePresetName (const juce::String& presetName);

private:
    bool step (int direction);
    void prepareFolder();
    void setCurrentPreset (const juce::File& file);

    juce::AudioProcessorValueTreeState& valueTreeState;
    StateRestorer& restorer;
    juce::File presetDirectory;
    juce::String currentPresetName;
    juce::File currentPresetFile;
    juce::Array<juce::File> presetFiles;

    // The restorer's count when the current preset was set: once another restore moved it, the
    // sound is no longer that preset.
    std::uint32_t restoreCountAtCurrent = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
} // namespace halvex
