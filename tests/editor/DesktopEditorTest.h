#pragma once

#include "EditorTestHelpers.h"

#include "DesktopWindows.h"

namespace editor_testing
{
// An editor in a desktop window, driven by mouse events as the system sends them, with no
// remembered window scale from an earlier test.
class DesktopEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (preset_bar_testing::prepareDesktopWindows()) << "run under a display (xvfb-run)";
        halvex::EditorSession::settingsFile().deleteFile();
        rig = std::make_unique<EditorRig>();
        rig->showOnDesktop();
        mouse = std::make_unique<DesktopMouse> (*rig->editor);
    }

    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = {};
        mouse.reset();
        rig.reset();
    }

    std::unique_ptr<EditorRig> rig;
    std::unique_ptr<DesktopMouse> mouse;
};
} // namespace editor_testing
