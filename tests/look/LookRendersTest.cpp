#include <gtest/gtest.h>

#include "BinaryData.h"
#include "LookTestHelpers.h"
#include "look/CRTComboBoxLookAndFeel.h"
#include "look/DryWetSliderLookAndFeel.h"
#include "look/HalvexKnobLookAndFeel.h"
#include "look/HalvexVisualizer.h"
#include "look/LeftOutputSliderLookAndFeel.h"
#include "look/OutputSliderLookAndFeel.h"

#include <cmath>

// Renders every look-and-feel on sample controls, over the plug-in's own panel art, into PNG
// files under the build folder ("renders" next to the test program) for a person to look at.

namespace
{
struct Stage : public juce::Component
{
    Stage (int width, int height)
    {
        setSize (width, height);
    }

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

    juce::Image snapshot (int scale)
    {
        return createComponentSnapshot (getLocalBounds(), true, (float) scale);
    }

    juce::Image background = juce::ImageCache::getFromMemory (BinaryData::Background_png, BinaryData::Background_pngSize);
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

// A column of popup rows as a menu would draw them.
juce::Image popupColumn (juce::LookAndFeel& lookAndFeel, const juce::Colour* textColour)
{
    const char* items[] { "Fold", "Sine Fold", "", "Hard Clip", "Bit Crush" };
    const int rowHeight = 24, width = 160;

    return look_testing::render (width, rowHeight * 5, [&] (juce::Graphics& g)
                                 {
                                     g.fillAll (juce::Colour (0xFF0A0E14));
                                     for (int i = 0; i < 5; ++i)
                                         lookAndFeel.drawPopupMenuItem (g, { 0, i * rowHeight, width, rowHeight }, items[i][0] == 0, true, i == 1,
                                                                        false, false, items[i], {}, nullptr, textColour); });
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

    expectWritten (stage.snapshot (1), "knobs.png");
    expectWritten (stage.snapshot (3), "knobs@3x.png");
}

TEST (LookRenders, MetersAtTheirEditorSizes)
{
    OutputSliderLookAndFeel output;
    LeftOutputSliderLookAndFeel leftOutput;
    DryWetSliderLookAndFeel dryWet;
    Stage stage (460, 200);

    const double levels[] { 0.0, 0.5, 1.0, 1.5, 2.0 };
    for (int i = 0; i < 5; ++i)
    {
        stage.add (linear (levels[i] / 2.0, 1.0), { 20, 16 + i * 36, 200, 10 }, dryWet);
        stage.add (linear (levels[i], 2.0), { 240, 12 + i * 36, 160, 20 }, i % 2 == 0 ? static_cast<juce::LookAndFeel&> (output) : leftOutput);
    }

    expectWritten (stage.snapshot (1), "meters.png");
    expectWritten (stage.snapshot (3), "meters@3x.png");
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

    expectWritten (stage.snapshot (1), "selectors.png");
    expectWritten (stage.snapshot (3), "selectors@3x.png");

    const juce::Colour grey (0xFFA0A0A0);
    expectWritten (popupColumn (crt, nullptr).rescaled (480, 360, juce::Graphics::lowResamplingQuality), "crt-menu@3x.png");
    expectWritten (popupColumn (knobLook, &grey).rescaled (480, 360, juce::Graphics::lowResamplingQuality), "knob-menu@3x.png");
}

TEST (LookRenders, VisualizerStates)
{
    // Flat, a gentle saturation, a hard fold: as the editor shows them after a moment.
    const std::function<float (float)> shapings[] {
        nullptr,
        [] (float x)
        { return std::tanh (1.6f * x) / std::tanh (1.6f); },
        [] (float x)
        { return std::sin (3.0f * x); },
    };

    juce::Image sheet (juce::Image::ARGB, 3 * 130 + 20, 150, true);
    juce::Graphics g (sheet);
    g.drawImage (juce::ImageCache::getFromMemory (BinaryData::Background_png, BinaryData::Background_pngSize),
                 sheet.getBounds().toFloat(),
                 juce::RectanglePlacement::stretchToFit);

    for (int i = 0; i < 3; ++i)
    {
        HalvexVisualizer visualizer;
        visualizer.setSize (110, 110);
        visualizer.transferFunction = shapings[i];
        for (int tick = 0; tick < 30; ++tick)
            visualizer.timerCallback();

        g.drawImageAt (visualizer.createComponentSnapshot (visualizer.getLocalBounds()), 20 + i * 130, 20);
    }

    expectWritten (sheet, "visualizer.png");
    expectWritten (sheet.rescaled (sheet.getWidth() * 3, sheet.getHeight() * 3, juce::Graphics::lowResamplingQuality), "visualizer@3x.png");
}
