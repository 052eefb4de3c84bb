#include "EditorTestHelpers.h"

using namespace editor_testing;

TEST (EditorLayout, EveryChildSitsAtItsPlaceInAFixedWindow)
{
    EditorRig rig;
    auto& editor = *rig.editor;

    EXPECT_EQ (editor.getName(), "Halvex");
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 1000, 400));
    EXPECT_FALSE (editor.isResizable());
    EXPECT_EQ (editor.getNumChildComponents(), (int) layout().size());

    for (auto& placement : layout())
    {
        int found = 0;

        for (auto* child : editor.getChildren())
            found += matches (*child, placement) ? 1 : 0;

        EXPECT_EQ (found, 1) << placement.name << " at " << placement.bounds.toString();
    }
}

TEST (EditorLayout, ChildrenAreStackedBackToFrontAsDesigned)
{
    EditorRig rig;
    auto& children = rig.editor->getChildren();
    ASSERT_EQ (children.size(), (int) layout().size());

    for (int i = 0; i < children.size(); ++i)
        EXPECT_EQ (nameOf (*children[i]), juce::String (layout()[(size_t) i].name)) << "position " << i << " from the back";
}

TEST (EditorLayout, DecorationLetsClicksThroughAndTitlesSwallowThem)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    editor.setVisible (true); // as the host shows it; hidden components take no clicks

    struct Case
    {
        juce::Point<int> point;
        const char* expected; // a layout name, or "editor" for the window's own surface
    };

    const Case cases[] = {
        { { 159, 104 }, "editor" }, // letter B over the left circuitry panel
        { { 841, 104 }, "editor" }, // letter T
        { { 299, 79 }, "editor" }, // CIRCUITRY title over its panel
        { { 80, 300 }, "editor" }, // knob panel 0 beside its knob
        { { 438, 350 }, "editor" }, // split panel beside the link button
        { { 452, 52 }, "editor" }, // corner of the crossover knob's square
        { { 460, 62 }, "editor" }, // corner over the crossover panel
        { { 30, 25 }, "editor" }, // logo
        { { 100, 25 }, "editor" }, // name lettering
        { { 500, 100 }, "crossoverKnob" }, // inside the knob's circle
        { { 500, 200 }, "editorVisualizer" },
        { { 440, 165 }, "visualizerPanel" }, // the visualizer's frame takes clicks without reacting
        { { 110, 165 }, "bottomShaperTitle" }, // a section title in front of its knob's top edge
        { { 131, 225 }, "bottomShapeKnob" },
        { { 314, 105 }, "topCircuitryBox" },
        { { 500, 307 }, "splitModeBox" },
        { { 500, 348 }, "bandLinkButton" },
    };

    // The editor's child that receives a click there (a control's own parts count as the control).
    auto receiver = [&editor] (juce::Point<int> point) -> juce::String
    {
        auto* hit = editor.getComponentAt (point);

        while (hit != nullptr && hit != &editor && hit->getParentComponent() != &editor)
            hit = hit->getParentComponent();

        if (hit == nullptr)
            return "nothing";

        return hit == &editor ? juce::String ("editor") : nameOf (*hit);
    };

    for (auto& c : cases)
        EXPECT_EQ (receiver (c.point), juce::String (c.expected)) << "click at " << c.point.toString();

    EXPECT_EQ (receiver ({ 500, 25 }), "presetBar") << "the preset bar lies in front of the header art";
}

TEST (EditorLayout, FreshEditorShowsTheLettersOfItsSplitMode)
{
    struct Case
    {
        int mode;
        const char* left;
        const char* right;
    };

    for (auto c : { Case { 0, "letterB", "letterT" }, Case { 1, "letterM", "letterS" }, Case { 2, "letterL", "letterR" } })
    {
        EditorRig rig;
        rig.close();
        rig.set ("halvexSplitMode", (float) c.mode);
        rig.open();

        for (auto* letter : { "letterB", "letterT", "letterM", "letterS", "letterL", "letterR" })
        {
            const bool shouldShow = juce::String (letter) == c.left || juce::String (letter) == c.right;
            EXPECT_EQ (rig.find<juce::ImageComponent> (letter).isVisible(), shouldShow) << letter << " in mode " << c.mode;
        }
    }
}
