#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvex
{
class CRTDialogWindow;

// The content of the save prompt: the words "PRESET NAME" over a name field and the "SAVE" and
// "CANCEL" buttons on a transparent 360 x 160 panel, so the dialog's own painting shows behind
// them. Enter in the field saves as "SAVE" does; Escape closes the prompt.
class SavePromptPanel : public juce::Component
{
public:
    SavePromptPanel (const juce::String& currentName, const juce::Font& textFont);

    // Gets the field's text, untrimmed, on "SAVE" or Enter; the prompt closes afterwards.
    std::function<void (const juce::String&)> onSave;

    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    juce::Label& getQuestion() noexcept { return question; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

private:
    void save();
    void close();

    juce::Label question { "question", "PRESET NAME" };
    juce::TextEditor nameEditor { "name" };
    juce::TextButton saveButton { "SAVE" };
    juce::TextButton cancelButton { "CANCEL" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePromptPanel)
};

// Opens the modal save prompt, pre-filled with the current preset name and centred over the window
// that holds `owner` (the screen's centre without one), and returns its window, which deletes
// itself when it closes.
CRTDialogWindow* launchSavePrompt (juce::Component* owner,
                                   const juce::String& currentName,
                                   const juce::Font& textFont,
                                   std::function<void (const juce::String&)> onSave);
} // namespace halvex
