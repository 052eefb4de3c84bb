#include <gtest/gtest.h>

#include "BinaryData.h"
#include "LookTestHelpers.h"
#include "look/CRTComboBoxLookAndFeel.h"
#include "look/HalvexKnobLookAndFeel.h"
#include "look/HalvexVisualizer.h"
#include "look/SegmentMeterLookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace halvex;

// Renders every look-and-feel on sample controls, over the plug-in's own panel art, and holds
// each picture to one composed independently (the panel art, then every control painted on its
// own where it sits) and to what must differ between the controls' values. The pictures are also
// written as PNG files under the build folder ("renders" next to the test program) for a person
// to look at.

namespace
{
struct Stage : public juce::Component
{
    Stage (int width, int height) { setSize (width, height); }

    ~Stage() override
    {
        for (auto* child : getChildren())
            child->setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        g.drawImage (background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }

    template <typename ComponentType>
    ComponentType& add (std::unique_ptr<ComponentType> component, juce::Rectangle<int> bounds, juce::LookAndFeel& look)
    {
        component->setLookAndFeel (&look);
        component->setBounds (bounds);
        addAndMakeVisible (*component);
        auto& result = *component;
        owned.add (component.release());
        return result;
    }

    juce::Image snapshot (int scale) { return createComponentSnapshot (getLocalBounds(), true, (float) scale); }

    // The same picture put together by hand: the art stretched over the whole stage, then each
    // control painted on its own over its bounds. (Drawn through the same transform as the
    // stage's own picture, since text placed a fraction of a pixel differently rasterises
    // differently.)
    juce::Image composed (int scale)
    {
        auto image = bare (scale);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));

        for (auto* child : getChildren())
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (child->getBounds());
            g.setOrigin (child->getPosition());
            child->paintEntireComponent (g, true);
        }

        return image;
    }

    // The stage with its art only, at a scale.
    juce::Image bare (int scale)
    {
        juce::Image image (juce::Image::ARGB, getWidth() * scale, getHeight() * scale, true);
        juce::Graphics g (image);
        g.drawImage (background, image.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        return image;
    }

    juce::Image background =
        juce::ImageCache::getFromMemory (BinaryData::Background_png, BinaryData::Background_pngSize);
    juce::OwnedArray<juce::Component> owned;
};

std::unique_ptr<juce::Slider> knob (double value)
{
    auto slider = std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider->setRange (0.0, 1.0);
    slider->setValue (value, juce::dontSendNotification);
    return slider;
}

std::unique_ptr<juce::Slider> linear (double value, double maximum)
{
    auto slider = std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider->setRange (0.0, maximum);
    slider->setValue (value, juce::dontSendNotification);
    return slider;
}

std::unique_ptr<juce::ComboBox> box (const juce::String& text)
{
    auto combo = std::make_unique<juce::ComboBox>();
    combo->addItem (text, 1);
    combo->setSelectedId (1, juce::dontSendNotification);
    return combo;
}

void expectWritten (const juce::Image& image, const juce::String& name)
{
    ASSERT_TRUE (image.isValid());
    EXPECT_TRUE (look_testing::writePng (image, name)) << name;
}

int largestChannelDifference (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()),
                       std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()),
                       std::abs (a.getAlpha() - b.getAlpha()) });
}

// Pixels of an area that differ between two pictures by more than the rounding of blending a
// translucent picture onto another instead of painting over it directly.
int differingPixels (const juce::Image& a,
                     juce::Rectangle<int> areaOfA,
                     const juce::Image& b,
                     juce::Rectangle<int> areaOfB)
{
    constexpr int blendingRounding = 2;
    int count = 0;

    for (int y = 0; y < areaOfA.getHeight(); ++y)
        for (int x = 0; x < areaOfA.getWidth(); ++x)
            if (largestChannelDifference (a.getPixelAt (areaOfA.getX() + x, areaOfA.getY() + y),
                                          b.getPixelAt (areaOfB.getX() + x, areaOfB.getY() + y))
                > blendingRounding)
                ++count;

    return count;
}

int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    return differingPixels (a, area, b, area);
}

// The stage's picture at a scale is its art with every control painted on it, and each control
// paints something.
void expectComposedPicture (Stage& stage, int scale, const juce::String& name)
{
    SCOPED_TRACE (name.toStdString());
    const auto picture = stage.snapshot (scale);
    const auto bare = stage.bare (scale);
    ASSERT_EQ (picture.getBounds(), stage.getLocalBounds() * scale);

    EXPECT_EQ (differingPixels (picture, stage.composed (scale), picture.getBounds()), 0);
    for (auto* child : stage.getChildren())
        EXPECT_GT (differingPixels (picture, bare, child->getBounds() * scale), 0)
            << "nothing painted at " << child->getBounds().toString();

    expectWritten (picture, name);
}

// The controls' pictures differ pairwise wherever their values (or texts) differ.
void expectDistinctControls (Stage& stage, const juce::Image& picture, const std::vector<int>& childIndices)
{
    for (size_t i = 0; i < childIndices.size(); ++i)
        for (size_t j = i + 1; j < childIndices.size(); ++j)
        {
            const auto a = stage.getChildComponent (childIndices[i])->getBounds();
            const auto b = stage.getChildComponent (childIndices[j])->getBounds();
            ASSERT_EQ (a.getWidth(), b.getWidth());
            ASSERT_EQ (a.getHeight(), b.getHeight());
            EXPECT_GT (differingPixels (picture, a, picture, b), 0)
                << "controls " << childIndices[i] << " and " << childIndices[j] << " look alike";
        }
}

// A column of popup rows as a menu would draw them.
juce::Image popupColumn (juce::LookAndFeel& lookAndFeel, const juce::Colour* textColour)
{
    const char* items[] { "Fold", "Sine Fold", "", "Hard Clip", "Bit Crush" };
    const int rowHeight = 24, width = 160;

    return look_testing::render (width,
                                 rowHeight * 5,
                                 [&] (juce::Graphics& g)
                                 {
                                     g.fillAll (juce::Colour (0xFF0A0E14));
                                     for (int i = 0; i < 5; ++i)
                                         lookAndFeel.drawPopupMenuItem (g,
                                                                        { 0, i * rowHeight, width, rowHeight },
                                                                        items[i][0] == 0,
                                                                        true,
                                                                        i == 1,
                                                                        false,
                                                                        false,
                                                                        items[i],
                                                                        {},
                                                                        nullptr,
                                                                        textColour);
                                 });
}
} // namespace

TEST (LookRenders, KnobsAtTheirEditorSizes)
{
    HalvexKnobLookAndFeel lookAndFeel;
    Stage stage (660, 190);

    const double values[] { 0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0 };
    for (int i = 0; i < 4; ++i)
        stage.add (knob (values[i]), { 10 + i * 132, 29, 132, 132 }, lookAndFeel);
    stage.add (knob (0.5), { 548, 45, 100, 100 }, lookAndFeel);

    expectComposedPicture (stage, 1, "knobs.png");
    expectComposedPicture (stage, 3, "knobs@3x.png");

    // Four values of one size: four pointer positions over the art.
    expectDistinctControls (stage, stage.snapshot (1), { 0, 1, 2, 3 });
}

TEST (LookRenders, MetersAtTheirEditorSizes)
{
    SegmentMeterLookAndFeel output { SegmentMeterLookAndFeel::Style::output };
    SegmentMeterLookAndFeel leftOutput { SegmentMeterLookAndFeel::Style::output };
    SegmentMeterLookAndFeel dryWet { SegmentMeterLookAndFeel::Style::dryWet };
    Stage stage (460, 200);

    const double levels[] { 0.0, 0.5, 1.0, 1.5, 2.0 };
    for (int i = 0; i < 5; ++i)
    {
        stage.add (linear (levels[i] / 2.0, 1.0), { 20, 16 + i * 36, 200, 10 }, dryWet);
        stage.add (linear (levels[i], 2.0),
                   { 240, 12 + i * 36, 160, 20 },
                   i % 2 == 0 ? static_cast<juce::LookAndFeel&> (output) : leftOutput);
    }

    expectComposedPicture (stage, 1, "meters.png");
    expectComposedPicture (stage, 3, "meters@3x.png");

    // Each meter lights more of itself as its level rises.
    const auto picture = stage.snapshot (1);
    const auto bare = stage.bare (1);

    for (const int column : { 0, 1 })
    {
        int previousLit = -1;

        for (int i = 0; i < 5; ++i)
        {
            const auto area = stage.getChildComponent (2 * i + column)->getBounds();
            const auto lit = differingPixels (picture, bare, area);
            EXPECT_GT (lit, previousLit) << "column " << column << ", level " << levels[i];
            previousLit = lit;
        }
    }
}

TEST (LookRenders, SelectorsAndTheirMenus)
{
    CRTComboBoxLookAndFeel crt;
    HalvexKnobLookAndFeel knobLook;
    Stage stage (420, 110);

    const char* labels[] { "FOLD", "NONE", "DGTAL" };
    for (int i = 0; i < 3; ++i)
        stage.add (box (labels[i]), { 20 + i * 95, 20, 85, 25 }, crt);
    stage.add (box ("Mid/Side"), { 20, 65, 120, 25 }, crt);
    stage.add (box ("Type B"), { 160, 68, 96, 20 }, crt);
    stage.add (box ("Knob box"), { 280, 65, 120, 25 }, knobLook);

    expectComposedPicture (stage, 1, "selectors.png");
    expectComposedPicture (stage, 3, "selectors@3x.png");
    expectDistinctControls (stage, stage.snapshot (1), { 0, 1, 2 });

    // A menu's rows: the highlighted one, the separator and the plain ones all look different,
    // and a text colour given by the caller is used.
    const juce::Colour grey (0xFFA0A0A0);
    const auto crtMenu = popupColumn (crt, nullptr);
    const auto knobMenu = popupColumn (knobLook, &grey);
    const auto knobMenuOwnColour = popupColumn (knobLook, nullptr);

    for (const auto* menu : { &crtMenu, &knobMenu })
    {
        const auto row = [] (int index) { return juce::Rectangle<int> (0, index * 24, 160, 24); };
        const auto background =
            look_testing::render (160, 24, [] (juce::Graphics& g) { g.fillAll (juce::Colour (0xFF0A0E14)); });

        for (int i = 0; i < 5; ++i)
            EXPECT_GT (differingPixels (*menu, row (i), background, background.getBounds()), 0)
                << "row " << i << " drew nothing";

        EXPECT_GT (differingPixels (*menu, row (1), *menu, row (0)), 0) << "the highlighted row looks like a plain one";
        EXPECT_GT (differingPixels (*menu, row (2), *menu, row (3)), 0) << "the separator looks like an item";
    }

    EXPECT_GT (differingPixels (knobMenu, knobMenuOwnColour, knobMenu.getBounds()), 0)
        << "the caller's text colour is ignored";

    expectWritten (crtMenu.rescaled (480, 360, juce::Graphics::lowResamplingQuality), "crt-menu@3x.png");
    expectWritten (knobMenu.rescaled (480, 360, juce::Graphics::lowResamplingQuality), "knob-menu@3x.png");
}

TEST (LookRenders, VisualizerStates)
{
    // Flat, a gentle saturation, a hard fold: as the editor shows them after a moment.
    const std::function<float (float)> shapings[] {
        nullptr,
        [] (float x) { return std::tanh (1.6f * x) / std::tanh (1.6f); },
        [] (float x) { return std::sin (3.0f * x); },
    };

    const auto art = juce::ImageCache::getFromMemory (BinaryData::Background_png, BinaryData::Background_pngSize);
    juce::Image sheet (juce::Image::ARGB, 3 * 130 + 20, 150, true);
    juce::Image bareSheet (juce::Image::ARGB, sheet.getWidth(), sheet.getHeight(), true);

    for (auto* image : { &sheet, &bareSheet })
        juce::Graphics (*image).drawImage (art, image->getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);

    juce::Graphics g (sheet);
    std::vector<juce::Rectangle<int>> panels;

    for (int i = 0; i < 3; ++i)
    {
        HalvexVisualizer visualizer;
        visualizer.setSize (110, 110);
        visualizer.transferFunction = shapings[i];
        for (int tick = 0; tick < 30; ++tick)
            visualizer.timerCallback();

        panels.push_back (visualizer.getLocalBounds() + juce::Point<int> (20 + i * 130, 20));
        g.drawImageAt (visualizer.createComponentSnapshot (visualizer.getLocalBounds()),
                       panels.back().getX(),
                       panels.back().getY());
    }

    // Each display covers its panel (it is opaque), the art shows everywhere else, and the three
    // curves draw three different traces.
    for (const auto& panel : panels)
        EXPECT_GT (differingPixels (sheet, bareSheet, panel), panel.getWidth() * panel.getHeight() / 2)
            << panel.toString();

    juce::RectangleList<int> outside (sheet.getBounds());
    for (const auto& panel : panels)
        outside.subtract (panel);
    for (const auto& area : outside)
        EXPECT_EQ (differingPixels (sheet, bareSheet, area), 0) << area.toString();

    for (size_t i = 0; i < panels.size(); ++i)
        for (size_t j = i + 1; j < panels.size(); ++j)
            EXPECT_GT (differingPixels (sheet, panels[i], sheet, panels[j]), 0)
                << "states " << i << " and " << j << " look alike";

    expectWritten (sheet, "visualizer.png");
    expectWritten (sheet.rescaled (sheet.getWidth() * 3, sheet.getHeight() * 3, juce::Graphics::lowResamplingQuality),
                   "visualizer@3x.png");
}
