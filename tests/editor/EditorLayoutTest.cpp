#include "EditorTestHelpers.h"

using namespace halvex;

using namespace editor_testing;

namespace
{
// The window's sizes the editor offers run from its smallest scale to its largest.
constexpr float offeredScales[] = { EditorSession::minimumScale, 1.0f, 1.25f, 1.5f, 2.0f, EditorSession::maximumScale };

// A part's area in the window, through the surface's scaling.
juce::Rectangle<int> areaInWindow (juce::Component& editor, juce::Component& part)
{
    return editor.getLocalArea (&part, part.getLocalBounds());
}

void setScale (juce::Component& editor, float scale)
{
    editor.setSize (juce::roundToInt ((float) EditorSurface::designWidth * scale),
                    juce::roundToInt ((float) EditorSurface::designHeight * scale));
}

bool isControl (juce::Component& c)
{
    return dynamic_cast<juce::Slider*> (&c) != nullptr || dynamic_cast<juce::ComboBox*> (&c) != nullptr
           || dynamic_cast<juce::Button*> (&c) != nullptr || dynamic_cast<PresetManagerComponent*> (&c) != nullptr
           || dynamic_cast<OversamplingSelector*> (&c) != nullptr;
}
} // namespace

TEST (EditorLayout, EveryPartIsWhatItsIDSaysAndLiesInsideTheWindowAtEveryScale)
{
    EditorRig rig;
    auto& editor = *rig.editor;

    std::vector<juce::Component*> parts;
    collectParts (rig.surface(), parts);
    EXPECT_EQ (parts.size(), layout().size()) << "each ID names exactly one part";

    for (const auto scale : offeredScales)
    {
        setScale (editor, scale);
        SCOPED_TRACE ("scale " + juce::String (scale));
        ASSERT_EQ (editor.getWidth(), juce::roundToInt (1000.0f * scale));

        for (auto& placement : layout())
        {
            auto* part = EditorRig::findByID (editor, placement.name);
            ASSERT_NE (part, nullptr) << placement.name;
            EXPECT_TRUE (matches (*part, placement)) << placement.name;

            const auto area = areaInWindow (editor, *part);
            EXPECT_FALSE (area.isEmpty()) << placement.name;
            EXPECT_TRUE (editor.getLocalBounds().contains (area)) << placement.name << " at " << area.toString();
        }
    }
}

// The Top band's panel is the Bottom band's seen in a mirror: each part of one lies where the
// mirror image of its counterpart lies (to a pixel of rounding), in the left or right half.
TEST (EditorLayout, TheBandPanelsMirrorEachOtherAboutTheCentreAtEveryScale)
{
    // Left part, its mirror image on the right. The knob columns mirror as a row, so the outer
    // left column (Shape) faces the outer right one (Sat).
    const std::pair<const char*, const char*> mirrored[] = {
        { "leftCircuitryPanel", "rightCircuitryPanel" },
        { "leftCircuitryTitle", "rightCircuitryTitle" },
        { "letterB", "letterT" },
        { "letterM", "letterS" },
        { "letterL", "letterR" },
        { "knobPanel0", "knobPanel3" },
        { "knobPanel1", "knobPanel4" },
        { "knobPanel2", "knobPanel5" },
        { "bottomShapeKnob", "topSatKnob" },
        { "bottomWarpKnob", "topWarpKnob" },
        { "bottomSatKnob", "topShapeKnob" },
        { "bottomShapeTypeBox", "topSatTypeBox" },
        { "bottomWarpTypeBox", "topWarpTypeBox" },
        { "bottomSatTypeBox", "topShapeTypeBox" },
        { "bottomShaperTitle", "topWarmerTitle" },
        { "bottomWarperTitle", "topWarperTitle" },
        { "bottomWarmerTitle", "topShaperTitle" },
        { "inputKnob", "outputKnob" },
        { "gainLinkButton", "deltaButton" },
    };

    // Parts that keep their size and height on both sides but sit in the same place within
    // each half rather than mirrored: the sliders with their titles, and the circuitry boxes.
    const std::pair<const char*, const char*> repeated[] = {
        { "bottomDryWetSlider", "topDryWetSlider" }, { "bottomOutputSlider", "topOutputSlider" },
        { "bottomMixTitle", "topMixTitle" },         { "bottomOutputTitle", "topOutputTitle" },
        { "topCircuitryBox", "bottomCircuitryBox" }, { "bottomAutoGainButton", "topAutoGainButton" },
        { "bottomSoloButton", "topSoloButton" },     { "bottomMuteButton", "topMuteButton" },
        { "bottomBypassButton", "topBypassButton" },
    };

    EditorRig rig;
    auto& editor = *rig.editor;

    for (const auto scale : offeredScales)
    {
        setScale (editor, scale);
        const auto tolerance = (int) std::ceil (scale) + 1;
        const auto width = editor.getWidth();
        auto area = [&] (const char* id) { return areaInWindow (editor, rig.find<juce::Component> (id)); };

        for (const auto& [left, right] : mirrored)
        {
            SCOPED_TRACE (juce::String (left) + " / " + right + " at scale " + juce::String (scale));
            const auto l = area (left), r = area (right);
            EXPECT_LE (l.getRight(), width / 2);
            EXPECT_GE (r.getX(), width / 2);
            EXPECT_NEAR (r.getX(), width - l.getRight(), tolerance);
            EXPECT_NEAR (r.getY(), l.getY(), tolerance);
            EXPECT_NEAR (r.getWidth(), l.getWidth(), tolerance);
            EXPECT_NEAR (r.getHeight(), l.getHeight(), tolerance);
        }

        for (const auto& [left, right] : repeated)
        {
            SCOPED_TRACE (juce::String (left) + " / " + right + " at scale " + juce::String (scale));
            const auto l = area (left), r = area (right);
            EXPECT_LE (l.getRight(), width / 2);
            EXPECT_GE (r.getX(), width / 2);
            EXPECT_NEAR (r.getY(), l.getY(), tolerance);
            EXPECT_NEAR (r.getWidth(), l.getWidth(), tolerance);
            EXPECT_NEAR (r.getHeight(), l.getHeight(), tolerance);
        }

        // Each circuitry box sits on its own side's circuitry panel.
        EXPECT_TRUE (area ("leftCircuitryPanel").contains (area ("topCircuitryBox")));
        EXPECT_TRUE (area ("rightCircuitryPanel").contains (area ("bottomCircuitryBox")));
    }
}

// Controls overlap only where the design lays one into another: a type box in its knob's square,
// neighbouring knobs' squares (only each circle answers), the exciter box under the crossover knob.
TEST (EditorLayout, ControlsOverlapOnlyWhereDesignedAtEveryScale)
{
    auto intended = [] (const juce::String& a, const juce::String& b)
    {
        auto pairIs = [&] (const juce::String& x, const juce::String& y)
        { return (a == x && b == y) || (a == y && b == x); };

        for (auto* band : { "top", "bottom" })
        {
            const juce::String prefix (band);
            for (auto* stage : { "Shape", "Warp", "Sat" })
                if (pairIs (prefix + stage + "Knob", prefix + stage + "TypeBox"))
                    return true;

            if (pairIs (prefix + "ShapeKnob", prefix + "WarpKnob") || pairIs (prefix + "WarpKnob", prefix + "SatKnob"))
                return true;
        }

        return pairIs ("crossoverKnob", "exciterTypeBox");
    };

    EditorRig rig;
    auto& editor = *rig.editor;

    std::vector<juce::Component*> controls;
    // The framing panels are disabled picture buttons that lie behind the controls on purpose.
    for (auto& placement : layout())
        if (auto* part = EditorRig::findByID (editor, placement.name);
            part != nullptr && placement.kind != Kind::panel && isControl (*part))
            controls.push_back (part);

    ASSERT_GE (controls.size(), 20u);

    for (const auto scale : offeredScales)
    {
        setScale (editor, scale);
        int designedOverlaps = 0;

        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j)
            {
                const auto a = controls[i]->getComponentID(), b = controls[j]->getComponentID();
                if (! areaInWindow (editor, *controls[i]).intersects (areaInWindow (editor, *controls[j])))
                    continue;

                EXPECT_TRUE (intended (a, b)) << a << " overlaps " << b << " at scale " << scale;
                designedOverlaps += intended (a, b) ? 1 : 0;
            }

        EXPECT_EQ (designedOverlaps, 11) << "every designed overlap is still there at scale " << scale;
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
        auto& part = rig.find<juce::Component> (p.name);
        const auto bounds = surfaceBounds (rig.surface(), part);

        if (auto* image = dynamic_cast<juce::ImageComponent*> (&part))
            return juce::RectanglePlacement (juce::RectanglePlacement::centred)
                .appliedTo (image->getImage().getBounds().toFloat(), bounds.toFloat())
                .getSmallestIntegerContainer();

        return bounds;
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
        { { 405, 99 }, "inputKnob" },
        { { 405, 136 }, "gainLinkButton" },
        { { 595, 136 }, "deltaButton" },
        { { 414, 351 }, "bottomAutoGainButton" },
        { { 294, 131 }, "bottomSoloButton" }, // the left panel is the Bottom band's
        { { 747, 131 }, "topBypassButton" },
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

// The input and output meters stand side by side, inside the window below the header, tall
// enough to read, and clear of every other part (of a knob only its drawn circle counts).
TEST (EditorLayout, TheLevelMetersStandSideBySideInRoomOfTheirOwn)
{
    EditorRig rig;
    const auto input = surfaceBounds (rig.surface(), rig.find<juce::Component> ("inputMeter"));
    const auto output = surfaceBounds (rig.surface(), rig.find<juce::Component> ("outputMeter"));

    for (const auto& meter : { input, output })
    {
        SCOPED_TRACE (meter.toString());
        EXPECT_GE (meter.getHeight(), 100);
        EXPECT_GE (meter.getWidth(), 18) << "room for the OUT label";
        EXPECT_TRUE (rig.surface().getLocalBounds().contains (meter));
        EXPECT_GE (meter.getY(), 52) << "below the header";

        for (auto& placement : layout())
        {
            auto bounds = surfaceBounds (rig.surface(), rig.find<juce::Component> (placement.name)).toFloat();

            if (placement.kind == Kind::rotaryKnob)
                bounds = bounds.withSizeKeepingCentre (bounds.getWidth() * 0.8f, bounds.getHeight() * 0.8f);

            EXPECT_FALSE (bounds.intersects (meter.toFloat())) << placement.name;
        }
    }

    EXPECT_EQ (input.getY(), output.getY());
    EXPECT_EQ (input.getHeight(), output.getHeight());
    EXPECT_LT (input.getRight(), output.getX() + 1) << "input on the left";
    EXPECT_LE (output.getX() - input.getRight(), 4) << "side by side";
}
