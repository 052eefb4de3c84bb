/*
 * Builds the replace question as a fixed 360 x 160 panel and hands it to CRTDialogWindow::launch,
 * which owns the window. REPLACE copies onReplace, closes the window and then runs the copy.
 * CANCEL only closes.
 */
#include "ReplacePrompt.h"

#include "CRTDialogWindow.h"
#include "look/Palette.h"

namespace halvex
{
namespace
{
    constexpr int panelWidth = 360;
    constexpr int panelHeight = 160;
} // namespace

ReplacePromptPanel::ReplacePromptPanel (const juce::String& presetName, const juce::Font& textFont)
{
    setSize (panelWidth, panelHeight);

    message.setText ("REPLACE \"" + presetName + "\"?", juce::dontSendNotification);
    message.setFont (textFont);
    message.setColour (juce::Label::textColourId, palette::white);
    message.setJustificationType (juce::Justification::centred);
    // Long names are squeezed to as little as 60 % of their width before they are cut.
    message.setMinimumHorizontalScale (0.6f);
    message.setBounds (30, 36, 300, 32);
    addAndMakeVisible (message);

    styleDialogButton (replaceButton);
    // The two buttons, 70 to 150 and 210 to 290, are placed symmetrically about the panel's centre
    // at 180.
    replaceButton.setBounds (70, 90, 80, 28);
    replaceButton.onClick = [this]
    {
        // close dismisses the window, which may delete this panel and its onReplace. The copy
        // keeps the callback alive so it can run afterwards.
        const auto callback = onReplace;
        close();

        if (callback != nullptr)
            callback();
    };
    addAndMakeVisible (replaceButton);

    styleDialogButton (cancelButton);
    cancelButton.setBounds (210, 90, 80, 28);
    cancelButton.onClick = [this] { close(); };
    addAndMakeVisible (cancelButton);
}

void ReplacePromptPanel::close() { CRTDialogWindow::dismissWindowOf (*this); }

CRTDialogWindow* launchReplacePrompt (juce::Component* owner,
                                      const juce::String& presetName,
                                      const juce::Font& textFont,
                                      std::function<void()> onReplace)
{
    auto panel = std::make_unique<ReplacePromptPanel> (presetName, textFont);
    panel->onReplace = std::move (onReplace);

    return CRTDialogWindow::launch ("REPLACE PRESET", std::move (panel), owner);
}
} // namespace halvex
