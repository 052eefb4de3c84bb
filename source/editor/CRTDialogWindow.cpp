/*
 * A modal dialog window that deletes itself, fades in and paints its own dark frame. launch sizes
 * and centres it around its content and enters the modal state without blocking. The constructor
 * starts the window transparent and a 16 ms timer raises its alpha until it is opaque. The close
 * button, Escape and dismissWindowOf all lead to dismiss, which runs once, leaves the modal state,
 * hides the window and deletes it on a later message.
 */
#include "CRTDialogWindow.h"

#include "look/Palette.h"

#include <cmath>

namespace halvex
{
namespace
{
    // Alpha added per timer tick: twelve ticks reach 0.96, the thirteenth is clamped to 1.0, and
    // the next tick stops the timer.
    constexpr float fadeStep = 0.08f;
} // namespace

// The trailing arguments let Escape act as the close button and put the window on the desktop
// itself.
CRTDialogWindow::CRTDialogWindow (const juce::String& title, std::unique_ptr<juce::Component> content)
    : juce::DialogWindow (title, palette::dialogBackground, true, true, 1.0f)
{
    // The look is a member, so it is detached in the destructor before the member is destroyed.
    setLookAndFeel (&lookAndFeel);
    setResizable (false, false);
    setUsingNativeTitleBar (false);
    // The window takes ownership from the unique_ptr and resizes itself to fit the content.
    setContentOwned (content.release(), true);

    // Transparent before it is shown, so the window never flashes up at full opacity.
    setAlpha (0.0f);
    setVisible (true);
    startTimer (16);
}

CRTDialogWindow::~CRTDialogWindow()
{
    stopTimer();
    // The base classes still own the close button and the content, and outlive this member.
    setLookAndFeel (nullptr);
}

CRTDialogWindow* CRTDialogWindow::launch (const juce::String& title,
                                          std::unique_ptr<juce::Component> content,
                                          juce::Component* owner)
{
    // The size is read before the move below, after which content is null.
    const auto width = content->getWidth();
    const auto height = content->getHeight();

    auto* window = new CRTDialogWindow (title, std::move (content));
    // With no owner, centreAroundComponent receives null and centres on the screen.
    window->centreAroundComponent (owner != nullptr ? owner->getTopLevelComponent() : nullptr, width, height);
    // No callback, and deleteWhenDismissed is false: deletion is left to dismiss, so the window is
    // never deleted twice.
    window->enterModalState (true, nullptr, false);
    // The caller does not own the returned pointer; the window may delete itself after any later
    // message.
    return window;
}

void CRTDialogWindow::dismissWindowOf (juce::Component& content)
{
    // Walks up from the content; does nothing when the content is not inside one of these windows.
    if (auto* window = content.findParentComponentOfClass<CRTDialogWindow>())
        window->dismiss();
}

void CRTDialogWindow::dismiss()
{
    // A second call, such as Escape after the close button, finds the flag set and schedules no
    // second deletion.
    if (dismissed)
        return;

    dismissed = true;
    stopTimer();
    exitModalState (0);
    // The deletion goes through a SafePointer, so if the window is gone before the message
    // arrives, delete receives null and does nothing.
    setVisible (false);

    // Deleting now would destroy the button whose click handler is still running.
    juce::MessageManager::callAsync ([window = juce::Component::SafePointer<CRTDialogWindow> (this)]
                                     { delete window.getComponent(); });
}

void CRTDialogWindow::closeButtonPressed() { dismiss(); }

bool CRTDialogWindow::escapeKeyPressed()
{
    // The base only hides the window, which would leave it alive and unowned.
    dismiss();
    // Returning true marks the key as handled.
    return true;
}

void CRTDialogWindow::timerCallback()
{
    const auto alpha = getAlpha();

    if (alpha < 1.0f)
        setAlpha (juce::jmin (1.0f, alpha + fadeStep));
    else
        stopTimer();

    // Each tick also redraws the glow, whose pulse follows the clock.
    repaint();
}

void CRTDialogWindow::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // The window is opaque: cover every pixel, since the glow alone is mostly transparent.
    g.fillAll (getBackgroundColour());

    const auto t = (float) juce::Time::getMillisecondCounterHiRes();
    // The sine keeps the factor between 0.6 and 1.0, so the glow's alpha swings between 0.09 and
    // 0.15, with a period of about 2.1 seconds.
    const auto glowAlpha = (std::sin (t * 0.003f) * 0.2f + 0.8f) * 0.15f;
    g.setGradientFill (juce::ColourGradient (palette::lightGrey.withAlpha (glowAlpha),
                                             w / 2.0f,
                                             h / 2.0f,
                                             palette::lightGrey.withAlpha ((juce::uint8) 0),
                                             w,
                                             h,
                                             true));
    // Drawn 12 px beyond every edge so the rounded corners fall outside the window.
    g.fillRoundedRectangle (-12.0f, -12.0f, w + 24.0f, h + 24.0f, 16.0f);

    // Inset 8 px on each side; the jmax keeps the size at zero for windows under 16 px.
    const juce::Rectangle<float> panel (8.0f, 8.0f, juce::jmax (0.0f, w - 16.0f), juce::jmax (0.0f, h - 16.0f));
    g.setColour (palette::dialogPanel);
    g.fillRoundedRectangle (panel, 10.0f);

    g.setColour (palette::scanline);
    // One-pixel lines on rows 0, 3, 6 and so on, drawn over the panel but under its outline.
    for (int y = 0; y < getHeight(); y += 3)
        g.fillRect (0, y, getWidth(), 1);

    g.setColour (palette::panelOutline);
    g.drawRoundedRectangle (panel, 10.0f, 1.5f);
}

void styleDialogButton (juce::TextButton& button)
{
    // Zero alpha leaves only the text visible over the panel.
    button.setColour (juce::TextButton::buttonColourId, palette::turquoise.withAlpha ((juce::uint8) 0));
    button.setColour (juce::TextButton::textColourOffId, palette::white);
    button.setColour (juce::TextButton::textColourOnId, palette::black);
}
} // namespace halvex
