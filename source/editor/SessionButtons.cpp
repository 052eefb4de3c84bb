/*
 * Keeps the header's undo, redo, A/B switch and slot-copy buttons in step with the EditorSession.
 * Each click calls the session or its history first and then update(), which re-reads the session
 * to set which buttons are enabled and what the slot buttons say. The component spans the whole
 * editor surface, so its buttons are placed in the surface's coordinates while clicks on its empty
 * area pass to what lies beneath.
 */
#include "SessionButtons.h"

namespace halvex
{
SessionButtons::SessionButtons (EditorSession& sessionToUse, CRTComboBoxLookAndFeel& look) : session (sessionToUse)
{
    // The component covers the surface, so it must not take clicks itself; only its buttons do.
    setInterceptsMouseClicks (false, true);

    const std::pair<juce::Button*, const char*> buttons[] = { { &undoButton, "undoButton" },
                                                              { &redoButton, "redoButton" },
                                                              { &compareButton, "compareButton" },
                                                              { &copyButton, "copySlotButton" } };

    for (auto& [button, id] : buttons)
    {
        button->setComponentID (id);
        button->setLookAndFeel (&look);
        // Clicking a button leaves keyboard focus where it was.
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (*button);
    }

    undoButton.setTooltip ("Undo (Ctrl+Z)");
    redoButton.setTooltip ("Redo (Ctrl+Shift+Z or Ctrl+Y)");
    compareButton.setTooltip ("A/B: switch to the other settings slot");
    copyButton.setTooltip ("Copy these settings to the other slot");

    undoButton.onClick = [this] { undo(); };
    redoButton.onClick = [this] { redo(); };
    compareButton.onClick = [this]
    {
        session.switchSlot();
        // The slot buttons' labels and the undo state follow the slot now active.
        update();
    };
    copyButton.onClick = [this]
    {
        session.copyActiveToOther();
        update();
    };

    update();
}

SessionButtons::~SessionButtons()
{
    // The look-and-feel is owned outside this component, so each button drops it before the
    // buttons go.
    for (auto* button : { &undoButton, &redoButton, &compareButton, &copyButton })
        button->setLookAndFeel (nullptr);
}

void SessionButtons::undo()
{
    session.history.undo();
    update();
}

void SessionButtons::redo()
{
    session.history.redo();
    update();
}

void SessionButtons::update()
{
    auto showEnabled = [] (juce::Button& button, bool enabled)
    {
        button.setEnabled (enabled);
        // Disabled buttons are dimmed to 40% so the state shows in the custom painting.
        button.setAlpha (enabled ? 1.0f : 0.4f);
    };

    showEnabled (undoButton, session.history.canUndo());
    showEnabled (redoButton, session.history.canRedo());

    // Slot 0 is A; any other slot reads as B, and the copy button points from the active slot to
    // the other.
    const bool onA = session.getActiveSlot() == 0;
    compareButton.setButtonText (onA ? "A" : "B");
    copyButton.setButtonText (onA ? "A>B" : "B>A");
}

// In the header, right of the preset bar (the surface's coordinates are this component's).
void SessionButtons::resized()
{
    undoButton.setBounds (722, 14, 44, 22);
    redoButton.setBounds (770, 14, 44, 22);
    compareButton.setBounds (878, 14, 28, 22);
    copyButton.setBounds (910, 14, 40, 22);
}
} // namespace halvex
