#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/CRTDialogLookAndFeel.h"

namespace halvex
{
// A small dark "CRT" window that fades in and paints its own panel, glow, scanlines and border.
// It owns its content. Closing it (close button, Escape or dismiss) ends its modal state, hides
// it and deletes it.
class CRTDialogWindow : public juce::DialogWindow, private juce::Timer
{
public:
    CRTDialogWindow (const juce::String& title, std::unique_ptr<juce::Component> content);
    ~CRTDialogWindow() override;

    // Opens a modal window around the content, centred over the window that holds owner (the
    // screen's centre without one), without waiting for it. The window deletes itself when it
    // closes.
    static CRTDialogWindow*
        launch (const juce::String& title, std::unique_ptr<juce::Component> content, juce::Component* owner);

    // Dismisses the window that holds this content, if any.
    static void dismissWindowOf (juce::Component& content);

    // Ends the modal state and hides the window at once; the window deletes itself on the next
    // message, so a button inside it may call this from its own click handler.
    void dismiss();

    bool isFadingIn() const noexcept { return isTimerRunning(); }

    void paint (juce::Graphics&) override;
    void closeButtonPressed() override;
    bool escapeKeyPressed() override;

    // Public so the fade-in can be stepped without a running message loop.
    void timerCallback() override;

private:
    CRTDialogLookAndFeel lookAndFeel;
    bool dismissed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CRTDialogWindow)
};

// The dialogs' text buttons: transparent, white text, drawn by the default look otherwise.
void styleDialogButton (juce::TextButton& button);
} // namespace halvex
