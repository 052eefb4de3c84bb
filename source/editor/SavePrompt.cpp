#include "SavePrompt.h"

#include "CRTDialogWindow.h"
#include "look/Palette.h"

namespace halvex
{
namespace
{
    constexpr int panelWidth = 360;
    constexpr int panelHeight = 160;
} // namespace

SavePromptPanel::SavePromptPanel (const juce::String& currentName, const juce::Font& textFont)
{
    setSize (panelWidth, panelHeight);

    question.setFont (textFont);
    question.setColour (juce::Label::textColourId, palette::lightGrey);
    question.setJustificationType (juce::Justification::centredLeft);
    question.setBorderSize ({});
    question.setBounds (40, 18, 280, 16);
    addAndMakeVisible (question);

    nameEditor.setText (currentName, true);
    nameEditor.setColour (juce::TextEditor::backgroundColourId, palette::fieldFill);
    nameEditor.setColour (juce::TextEditor::textColourId, palette::white);
    // setFont only affects text typed later; the pre-filled name needs the pixel font too.
    nameEditor.applyFontToAllText (textFont);
    nameEditor.setJustification (juce::Justification::centredLeft);
    // Let Escape reach the window, which closes on it.
    nameEditor.setEscapeAndReturnKeysConsumed (false);
    nameEditor.onReturnKey = [this] { save(); };
    nameEditor.setBounds (40, 40, 280, 24);
    addAndMakeVisible (nameEditor);

    styleDialogButton (saveButton);
    saveButton.setBounds (70, 90, 80, 28);
    saveButton.onClick = [this] { save(); };
    addAndMakeVisible (saveButton);

    styleDialogButton (cancelButton);
    cancelButton.setBounds (210, 90, 80, 28);
    cancelButton.onClick = [this] { close(); };
    addAndMakeVisible (cancelButton);
}

void SavePromptPanel::save()
{
    // Closed first, so that a prompt the save opens in turn (replace or not) is the only one left.
    const auto typedName = nameEditor.getText();
    const auto callback = onSave;
    close();

    if (callback != nullptr)
        callback (typedName);
}

void SavePromptPanel::close() { CRTDialogWindow::dismissWindowOf (*this); }

CRTDialogWindow* launchSavePrompt (juce::Component* owner,
                                   const juce::String& currentName,
                                   const juce::Font& textFont,
                                   std::function<void (const juce::String&)> onSave)
{
    auto panel = std::make_unique<SavePromptPanel> (currentName, textFont);
    panel->onSave = std::move (onSave);

    return CRTDialogWindow::launch (
        juce::String (juce::CharPointer_UTF8 ("\xf0\x9f\x92\xbe SAVE PRESET")), std::move (panel), owner);
}
} // namespace halvex
