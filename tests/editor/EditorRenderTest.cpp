#include "EditorTestHelpers.h"

#include "look/LookTestHelpers.h"

using namespace editor_testing;

namespace
{
juce::Image snapshotOf (juce::Component& editor)
{
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}

int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()),
                       std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}
} // namespace

// Pictures for a person to look at ("renders" next to the test program), plus the pixels the
// editor's own painting fixes.
TEST (EditorRender, DefaultsAndAWorkedSettingRenderAtFullSize)
{
    EditorRig rig;
    rig.tick (25); // the display eases to its level
    auto defaults = snapshotOf (*rig.editor);

    ASSERT_EQ (defaults.getWidth(), 1000);
    ASSERT_EQ (defaults.getHeight(), 400);
    EXPECT_TRUE (look_testing::writePng (defaults, "editor-defaults.png"));

    // The header strip is the editor's own gradient where nothing covers it.
    for (int y : { 5, 25, 45 })
    {
        const auto t = ((float) y + 0.5f) / 50.0f;
        const auto expected = juce::Colour (0xff121214).interpolatedWith (juce::Colour (0xff060608), t);
        EXPECT_LE (channelDistance (defaults.getPixelAt (850, y), expected), 2) << "header at y " << y;
    }

    EXPECT_NE (defaults.getPixelAt (850, 55), defaults.getPixelAt (850, 45)) << "the artwork starts under the header";

    rig.set ("halvexSplitMode", 1.0f);
    rig.set ("halvexTopShapeAmount", 0.8f);
    rig.set ("halvexTopShapeType", 4.0f);
    rig.set ("halvexBottomWarpAmount", 0.5f);
    rig.set ("halvexBottomWarpType", 10.0f);
    rig.set ("halvexBottomSatAmount", 0.3f);
    rig.set ("halvexTopSatType", 1.0f);
    rig.set ("halvexTopCircuitryType", 1.0f);
    rig.set ("halvexTopOutputLevel", 1.5f);
    rig.set ("halvexBottomDryWet", 0.5f);
    rig.set ("halvexInputGain", 9.0f);
    rig.set ("halvexGainLink", 1.0f);
    rig.set ("halvexTopAutoGain", 1.0f);
    rig.set ("halvexBottomSolo", 1.0f);
    rig.tick (25);

    auto worked = snapshotOf (*rig.editor);
    EXPECT_TRUE (look_testing::writePng (worked, "editor-worked.png"));

    // The raised amounts must show in the transfer display.
    auto visualizerArea = [] (const juce::Image& image) { return image.getClippedImage ({ 445, 170, 110, 110 }); };
    EXPECT_FALSE (look_testing::samePixels (visualizerArea (defaults), visualizerArea (worked))) << "the trace moved";

    // Linked, the Bottom band's knobs show the Top band's settings, dimmed; the link lights up.
    rig.set ("halvexLinkBands", 1.0f);
    rig.tick();
    auto linked = snapshotOf (*rig.editor);
    EXPECT_TRUE (look_testing::writePng (linked, "editor-linked.png"));

    auto brightness = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        double sum = 0.0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += image.getPixelAt (x, y).getPerceivedBrightness();
        return sum / area.getWidth() / area.getHeight();
    };

    const juce::Rectangle<int> bottomShapeKnob { 65, 159, 132, 132 }, link { 482, 330, 36, 36 };
    EXPECT_LT (brightness (linked, bottomShapeKnob), 0.8 * brightness (worked, bottomShapeKnob)) << "dimmed";
    EXPECT_FALSE (look_testing::samePixels (linked.getClippedImage (link), worked.getClippedImage (link)))
        << "the link shows it is on";
}
