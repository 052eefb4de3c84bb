#include "EditorTestHelpers.h"

#include "look/LookTestHelpers.h"

using namespace halvex;

using namespace editor_testing;

namespace
{
// The setting new instances start from lives in the (temporary) documents folder, which every
// test of this program shares: each test here leaves it as it found it, absent.
struct ScopedScaleSetting
{
    ScopedScaleSetting() { file().deleteRecursively(); }
    ~ScopedScaleSetting() { file().deleteRecursively(); }
    static juce::File file() { return halvex::EditorSession::settingsFile(); }
};

// As the corner grip does: the editor's own constrainer decides what it gets.
void dragCornerTo (juce::AudioProcessorEditor& editor, int width, int height)
{
    editor.getConstrainer()->setBoundsForComponent (&editor, { 0, 0, width, height }, false, false, true, true);
}

juce::Image snapshotOf (juce::Component& editor)
{
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}
} // namespace

TEST (EditorScale, ResizingKeepsTheShapeAndTheLimits)
{
    const ScopedScaleSetting setting;
    EditorRig rig;
    auto& editor = *rig.editor;
    EXPECT_TRUE (editor.isResizable());

    struct Case
    {
        int width, height;
        int minimumWidth, maximumWidth; // what the window may end up as
    };

    const Case cases[] = {
        { 1500, 600, 1500, 1500 }, { 2000, 800, 2000, 2000 }, { 1300, 900, 1000, 2250 },  { 2000, 400, 1000, 2000 },
        { 100, 40, 750, 750 },     { 600, 500, 750, 1250 },   { 5000, 2000, 3000, 3000 }, { 3600, 1440, 3000, 3000 },
    };

    for (auto& c : cases)
    {
        dragCornerTo (editor, c.width, c.height);
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + " asked, "
                      + editor.getBounds().toString() + " given");

        EXPECT_GE (editor.getWidth(), c.minimumWidth);
        EXPECT_LE (editor.getWidth(), c.maximumWidth);
        EXPECT_NEAR ((double) editor.getWidth() / (double) editor.getHeight(), 2.5, 0.01);
        EXPECT_GE (editor.getWidth(), 750);
        EXPECT_LE (editor.getWidth(), 3000);

        // The whole drawing follows: a control's place in the window scales with it.
        const auto scale = (float) editor.getWidth() / 1000.0f;
        auto& knob = rig.slider ("topShapeKnob");
        const auto inWindow = editor.getLocalArea (&knob, knob.getLocalBounds());
        EXPECT_NEAR ((float) inWindow.getX(), 567.0f * scale, 1.0f);
        EXPECT_NEAR ((float) inWindow.getWidth(), 132.0f * scale, 1.0f);
    }
}

// At 200 % the window shows the 100 % drawing enlarged pixel by pixel, up to the finer detail
// that twice the pixels allow (edges of text, turned knob rings, downscaled artwork).
TEST (EditorScale, DrawingAtTwiceTheSizeIsTheNormalDrawingEnlarged)
{
    const ScopedScaleSetting setting;
    EditorRig rig;
    rig.set ("halvexTopShapeAmount", 0.8f);
    rig.set ("halvexBottomWarpType", 10.0f);
    rig.set ("halvexTopOutputLevel", 1.5f);
    rig.tick (15);
    const auto normal = snapshotOf (*rig.editor);
    look_testing::writePng (normal, "editor-100.png");

    dragCornerTo (*rig.editor, 2000, 800);
    ASSERT_EQ (rig.editor->getWidth(), 2000);
    rig.tick (15);
    const auto doubled = snapshotOf (*rig.editor);
    ASSERT_EQ (doubled.getWidth(), 2000);
    ASSERT_EQ (doubled.getHeight(), 800);
    look_testing::writePng (doubled, "editor-200.png");

    // The transfer display animates on its own timer; it is compared elsewhere.
    const juce::Rectangle<int> display { 445, 170, 110, 110 };
    double sum = 0.0;
    int far = 0, count = 0;

    for (int y = 0; y < 800; ++y)
    {
        for (int x = 0; x < 2000; ++x)
        {
            if (display.contains (x / 2, y / 2))
                continue;

            const auto a = doubled.getPixelAt (x, y);
            const auto b = normal.getPixelAt (x / 2, y / 2);
            const auto d = std::max ({ std::abs (a.getRed() - b.getRed()),
                                       std::abs (a.getGreen() - b.getGreen()),
                                       std::abs (a.getBlue() - b.getBlue()) });
            sum += d;
            far += d > 64 ? 1 : 0;
            ++count;
        }
    }

    const auto meanDifference = sum / count;
    const auto farShare = (double) far / count;
    EXPECT_LT (meanDifference, 5.0);
    EXPECT_LT (farShare, 0.015);

    // A control drawn in the wrong place would break the match: the same check against the
    // drawing shifted by a few pixels must fail, or the tolerance proves nothing.
    double shiftedSum = 0.0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 2000; ++x)
        {
            const auto a = doubled.getPixelAt (x, y);
            const auto b = normal.getPixelAt (juce::jmin (999, x / 2 + 3), y / 2);
            shiftedSum += std::abs (a.getGreen() - b.getGreen());
        }

    EXPECT_GT (shiftedSum / (2000.0 * 800.0), 2.0 * meanDifference);
}

TEST (EditorScale, ARestoredStateSizesTheOpenWindowAndNewWindowsOpenAtTheSessionScale)
{
    const ScopedScaleSetting setting;
    HalvexAudioProcessor source;
    source.editorSession.setScale (2.0f);
    const auto state = testing_helpers::stateOf (source);

    EditorRig rig;
    ASSERT_EQ (rig.editor->getWidth(), 1000);
    rig.processor.setStateInformation (state.getData(), (int) state.getSize());
    rig.tick();
    EXPECT_EQ (rig.editor->getBounds(), juce::Rectangle<int> (0, 0, 2000, 800));

    rig.close();
    rig.open();
    EXPECT_EQ (rig.editor->getBounds(), juce::Rectangle<int> (0, 0, 2000, 800));
    EXPECT_FALSE (ScopedScaleSetting::file().exists())
        << "a project's scale is not the user's choice for new instances";
}

TEST (EditorScale, TheUsersLastScaleIsWhereNewInstancesStart)
{
    const ScopedScaleSetting setting;

    {
        EditorRig rig;
        dragCornerTo (*rig.editor, 1250, 500);
        EXPECT_FLOAT_EQ (rig.processor.editorSession.getScale(), 1.25f);
        rig.tick();
        EXPECT_TRUE (ScopedScaleSetting::file().existsAsFile());
    }

    {
        HalvexAudioProcessor next;
        EXPECT_FLOAT_EQ (next.editorSession.getScale(), 1.25f);
        EditorRig rig;
        EXPECT_EQ (rig.editor->getBounds(), juce::Rectangle<int> (0, 0, 1250, 500));
    }

    // A damaged setting starts at a scale within the limits.
    ASSERT_TRUE (ScopedScaleSetting::file().replaceWithText ("<HALVEX_SETTINGS editorScale=\"nan\"/>"));
    EXPECT_FLOAT_EQ (HalvexAudioProcessor().editorSession.getScale(), 1.0f);
    ASSERT_TRUE (ScopedScaleSetting::file().replaceWithText ("<HALVEX_SETTINGS editorScale=\"0.1\"/>"));
    EXPECT_FLOAT_EQ (HalvexAudioProcessor().editorSession.getScale(), 0.75f);

    // A write that cannot happen says so and leaves what was there.
    ScopedScaleSetting::file().deleteFile();
    ASSERT_TRUE (ScopedScaleSetting::file().getChildFile ("in the way").create());
    HalvexAudioProcessor blocked;
    blocked.editorSession.setScale (2.0f);
    EXPECT_FALSE (blocked.editorSession.rememberScaleForNewInstances());
    EXPECT_TRUE (ScopedScaleSetting::file().isDirectory());
}
