#pragma once

#include "look/CRTComboBoxLookAndFeel.h"
#include "look/GlowButton.h"
#include "session/EditorSession.h"

namespace halvex
{
// The header's undo and redo buttons and the A/B comparison: a button that shows the active
// slot and switches to the other, and one that copies the active slot to the other ("A>B" or
// "B>A"). Message thread only.
class SessionButtons : public juce::Component
{
public:
    SessionButtons (EditorSession&, CRTComboBoxLookAndFeel&);
    ~SessionButtons() override;

    void resized() override;

    // Shows what can be undone or redone and which slot is active.
    void update();

    void undo();
    void redo();

    GlowButton undoButton { "UNDO" }, redoButton { "REDO" }, compareButton { "A" }, copyButton { "A>B" };

private:
    EditorSession& session;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SessionButtons)
};
} // namespace halvex
