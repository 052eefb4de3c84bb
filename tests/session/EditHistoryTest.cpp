#include <gtest/gtest.h>

#include "TestHelpers.h"

using namespace halvex;

using namespace testing_helpers;

namespace
{
constexpr const char* shape = "halvexTopShapeAmount";

// One editor gesture, as a knob drag makes it.
void drag (HalvexAudioProcessor& processor, const char* id, float plainValue)
{
    auto& parameter = param (processor, id);
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    parameter.endChangeGesture();
}

juce::MemoryBlock stateWith (float shapeAmount)
{
    HalvexAudioProcessor source;
    setPlain (source, shape, shapeAmount);
    return stateOf (source);
}
} // namespace

// After a host restore (a project revert, a host-side undo), Undo never applies a snapshot taken
// before it: the restore starts a new history.
TEST (EditHistory, AHostRestoreStartsANewHistory)
{
    HalvexAudioProcessor processor;
    auto& history = processor.editorSession.history;

    drag (processor, shape, 0.2f);
    drag (processor, shape, 0.4f);
    ASSERT_TRUE (history.canUndo());

    const auto reverted = stateWith (0.7f);
    processor.setStateInformation (reverted.getData(), (int) reverted.getSize());

    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.undo());
    EXPECT_FLOAT_EQ (getPlain (processor, shape), 0.7f) << "the host's state stays";

    // Steps after the restore undo back to it, no further.
    drag (processor, shape, 0.9f);
    EXPECT_TRUE (history.undo());
    EXPECT_FLOAT_EQ (getPlain (processor, shape), 0.7f);
    EXPECT_FALSE (history.undo());
    EXPECT_FLOAT_EQ (getPlain (processor, shape), 0.7f);
    EXPECT_TRUE (history.redo());
    EXPECT_FLOAT_EQ (getPlain (processor, shape), 0.9f);
}

TEST (EditHistory, AHostRestoreAlsoDropsRedo)
{
    HalvexAudioProcessor processor;
    auto& history = processor.editorSession.history;

    drag (processor, shape, 0.2f);
    ASSERT_TRUE (history.undo());
    ASSERT_TRUE (history.canRedo());

    const auto reverted = stateWith (0.6f);
    processor.setStateInformation (reverted.getData(), (int) reverted.getSize());

    EXPECT_FALSE (history.canRedo());
    EXPECT_FALSE (history.redo());
    EXPECT_FLOAT_EQ (getPlain (processor, shape), 0.6f);
}

// The history's own restores (undo, redo, a preset load) keep it.
TEST (EditHistory, ItsOwnRestoresKeepTheHistory)
{
    ASSERT_TRUE (runsInTestHome());
    HalvexAudioProcessor processor;
    auto& history = processor.editorSession.history;

    setPlain (processor, shape, 0.5f);
    ASSERT_TRUE (processor.presetManager.savePreset ("history"));
    setPlain (processor, shape, 0.1f);

    drag (processor, shape, 0.2f);
    ASSERT_TRUE (processor.presetManager.loadPreset (processor.presetManager.getPresetFile ("history")));
    drag (processor, shape, 0.3f);

    const std::vector<float> expected { 0.5f, 0.2f, 0.1f };
    for (const auto value : expected)
    {
        ASSERT_TRUE (history.undo());
        EXPECT_FLOAT_EQ (getPlain (processor, shape), value);
    }

    EXPECT_FALSE (history.canUndo());
    processor.presetManager.getPresetFile ("history").deleteFile();
}
