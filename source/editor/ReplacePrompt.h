#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvex
{
class CRTDialogWindow;

// The question asked before a save replaces another preset: the name in a line of text and the
// "REPLACE" and "CANCEL" buttons, on a transparent 360 x 160 panel like the save prompt's.
class ReplacePromptPanel : public juce::Component
{
public:
    ReplacePromptPanel (const juce::String& presetName, const juce::Font& textFont);

    // Called when "REPLACE" is clicked; the prompt closes either way.
    std::function<void()> onReplace;

    juce::Label& getMessage() noexcept { return message; }
    juce::TextButton& getReplaceButton() noexcept { return replaceButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

private:
    void close();

    juce::Label message;
    juce::TextButton replaceButton { "REPLACE" };
    juce::TextButton cancelButton { "CANCEL" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReplacePromptPanel)
};

// Opens the question without waiting for it (the window is modal but nothing blocks) and returns
// its window, which deletes itself when it closes. Cancel, the close button and Escape replace nothing.
// Centred over the window that holds `owner`, like the save prompt.
CRTDialogWindow* launchReplacePrompt (juce::Component* owner,
                                      const juce::String& presetName,
                                      const juce::Font& textFont,
                                      std::function<void()> onReplace);
} // namespace halvex
