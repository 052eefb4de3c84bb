#include "EditorTestHelpers.h"

using namespace halvex;

using namespace editor_testing;

TEST (EditorLayout, EveryPartSitsAtItsPlaceUnderItsOwnID)
{
    EditorRig rig;
    auto& editor = *rig.editor;

    EXPECT_EQ (editor.getName(), "Halvex");
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 1000, 400));

    std::vector<juce::Component*> parts;
    collectParts (rig.surface(), parts);
    EXPECT_EQ (parts.size(), layout().size()) << "each ID names exactly one part";

    for (auto& placement : layout())
    {
        auto* part = EditorRig::findByID (editor, placement.name);
        ASSERT_NE (part, nullptr) << placement.name;
        EXPECT_TRUE (matches (rig.surface(), *part, placement))
            << placement.name << " at " << surfaceBounds (rig.surface(), *part).toString();
    }
}

// Every control the user can reach carries an ID of its own, which the readouts and tests use.
TEST (EditorLayout, EveryControlHasAnIDOfItsOwn)
{
    EditorRig rig;
    juce::StringArray ids;

    std::function<void (juce::Component&)> visit = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            const bool isControl = dynamic_cast<juce::Slider*> (child) != nullptr
                                   || dynamic_cast<juce::ComboBox*> (child) != nullptr
                                   || dynamic_cast<juce::Button*> (child) != nullptr;

            if (isControl && child->getParentComponent() != nullptr
                && dynamic_cast<PresetManagerComponent*> (child->getParentComponent()) == nullptr)
            {
                EXPECT_TRUE (child->getComponentID().isNotEmpty()) << "a control at " << child->getBounds().toString();
                EXPECT_FALSE (ids.contains (child->getComponentID())) << child->getComponentID();
                ids.add (child->getComponentID());
            }

            if (dynamic_cast<juce::Slider*> (child) == nullptr && dynamic_cast<juce::ComboBox*> (child) == nullptr)
                visit (*child);
        }
    };

    visit (*rig.editor);
    EXPECT_GE (ids.size(), 22);
}

// Where two parts draw over the same pixels, the one listed later is painted over the other.
TEST (EditorLayout, OverlappingPartsArePaintedInTheDesignedOrder)
{
    EditorRig rig;
    std::vector<juce::Component*> parts;
    collectParts (rig.surface(), parts);

    auto paintIndex = [&parts] (const char* id)
    {
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i]->getComponentID() == id)
                return (int) i;

        return -1;
    };

    // An image component draws only where its centred image lands.
    auto drawnArea = [&rig] (const Placement& p)
    {
        if (auto* image = dynamic_cast<juce::ImageComponent*> (EditorRig::findByID (*rig.editor, p.name)))
            return juce::RectanglePlacement (juce::RectanglePlacement::centred)
                .appliedTo (image->getImage().getBounds().toFloat(), p.bounds.toFloat())
                .getSmallestIntegerContainer();

        return p.bounds;
    };

    int overlaps = 0;

    for (size_t a = 0; a < layout().size(); ++a)
    {
        for (size_t b = a + 1; b < layout().size(); ++b)
        {
            if (! drawnArea (layout()[a]).intersects (drawnArea (layout()[b])))
                continue;

            ++overlaps;
            EXPECT_LT (paintIndex (layout()[a].name), paintIndex (layout()[b].name))
                << layout()[b].name << " over " << layout()[a].name;
        }
    }

    EXPECT_GT (overlaps, 20);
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

    // The listed part that receives a click there (a control's own parts count as the control),
    // or "editor" when the click lands on no part.
    auto receiver = [&editor] (juce::Point<int> point) -> juce::String
    {
        auto* hit = editor.getComponentAt (point);

        while (hit != nullptr && hit != &editor && ! isListed (hit->getComponentID()))
            hit = hit->getParentComponent();

        if (hit == nullptr)
            return "nothing";

        return hit == &editor ? juce::String ("editor") : hit->getComponentID();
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

    for (auto c :
         { Case { 0, "letterB", "letterT" }, Case { 1, "letterM", "letterS" }, Case { 2, "letterL", "letterR" } })
    {
        EditorRig rig;
        rig.close();
        rig.set ("halvexSplitMode", (float) c.mode);
        rig.open();

        for (auto* letter : { "letterB", "letterT", "letterM", "letterS", "letterL", "letterR" })
        {
            const bool shouldShow = juce::String (letter) == c.left || juce::String (letter) == c.right;
            EXPECT_EQ (rig.find<juce::ImageComponent> (letter).isVisible(), shouldShow)
                << letter << " in mode " << c.mode;
        }
    }
}
