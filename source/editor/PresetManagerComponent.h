#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/CRTComboBoxLookAndFeel.h"
#include "look/GlowButton.h"
#include "presets/PresetManager.h"

namespace halvex
{
class CRTDialogWindow;

// The preset strip at the top of the editor: "LOAD", "<", the preset box, ">" and "SAVE", and a
// short status text that fades out. All file work is the preset manager's; this only calls it
// and shows what happened.
class PresetManagerComponent : public juce::Component, private juce::ComboBox::Listener, private juce::Timer
{
public:
    explicit PresetManagerComponent (PresetManager& manager);
    ~PresetManagerComponent() override;

    // The item of the preset box's list that writes back the missing factory presets.
    static constexpr int restoreFactoryItemId = 1 << 20;

    // Shows the manager's list, rescanned, and the current name without loading anything.
    void refreshPresetBox();
    void showStatusMessage (const juce::String& text);

    // The save prompt's action: saves under the trimmed name and says whether that worked;
    // a blank name does nothing at all. A name whose file exists and is not the current preset's
    // opens the replace prompt instead, and only its "REPLACE" saves.
    void saveTypedName (const juce::String& typedName);
    // The restore item's action: writes the missing factory presets and says what happened.
    void restoreFactoryPresets();
    // The file chooser's completion: loads an existing file and says whether that worked;
    // anything else (cancel, a folder, a missing path) changes nothing.
    void loadChosenFile (const juce::File& file);

    juce::String getStatusMessage() const { return statusMessage; }
    float getMessageAlpha() const noexcept { return messageAlpha; }
    bool isFading() const noexcept { return isTimerRunning(); }
    CRTDialogWindow* getSavePrompt() const noexcept;
    CRTDialogWindow* getReplacePrompt() const noexcept;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    // Public so the fade can be stepped without a running message loop.
    void timerCallback() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void step (bool forwards);
    void save (const juce::String& name);
    void openSavePrompt();
    void openReplacePrompt (const juce::String& name);
    void openFileChooser();

    PresetManager& presetManager;
    CRTComboBoxLookAndFeel comboLookAndFeel;
    juce::ComboBox presetBox;
    // The files behind the box's items: item ID i + 1 is boxFiles[i].
    juce::Array<juce::File> boxFiles;
    GlowButton saveButton { "SAVE" };
    GlowButton loadButton { "LOAD" };
    GlowButton nextButton { ">" };
    GlowButton prevButton { "<" };
    juce::String statusMessage;
    float messageAlpha = 0.0f;
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::Component::SafePointer<CRTDialogWindow> savePrompt;
    juce::Component::SafePointer<CRTDialogWindow> replacePrompt;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerComponent)
};
} // namespace halvex
