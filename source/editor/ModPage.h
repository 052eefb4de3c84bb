#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ControlSlider.h"
#include "ParameterBindings.h"
#include "PixelText.h"
#include "look/CRTComboBoxLookAndFeel.h"
#include "look/GlowButton.h"
#include "state/ModulationIDs.h"

#include <array>
#include <memory>
#include <vector>

namespace halvex
{
// The MOD page, over the panels below the header: both bands' envelope followers (attack,
// release, sensitivity, what they listen to), the LFO (shape, sync, rate or division) and the
// four slots (source, target, depth). Every control is bound to its parameter, so the host,
// presets, A/B and undo see each change; under each control its value reads in its units.
class ModPage : public juce::Component
{
public:
    ModPage (juce::AudioProcessorValueTreeState&, juce::LookAndFeel& knobLook, CRTComboBoxLookAndFeel& comboLook);
    ~ModPage() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // The readouts and the rate/division swap, on the editor's tick.
    void update();

    // The area the page covers, in the surface's coordinates: everything below the header.
    static juce::Rectangle<int> area() { return { 0, 52, 1000, 348 }; }

private:
    struct Knob
    {
        ControlSlider slider;
        std::unique_ptr<PixelText> name;
        std::unique_ptr<PixelText> value;
        std::unique_ptr<SliderBinding> binding;
    };

    struct Box
    {
        juce::ComboBox box;
        std::unique_ptr<PixelText> name;
        std::unique_ptr<ComboBoxBinding> binding;
    };

    Knob& addKnob (const char* parameterID, const juce::String& id, const juce::String& name);
    Box& addBox (const char* parameterID, const juce::String& id, const juce::String& name);
    void placeKnob (Knob&, juce::Rectangle<int> cell, int size = 52);
    void placeBox (Box&, juce::Rectangle<int> cell);

    juce::AudioProcessorValueTreeState& state;
    juce::LookAndFeel& knobLook;
    CRTComboBoxLookAndFeel& comboLook;

    std::vector<std::unique_ptr<Knob>> knobs;
    std::vector<std::unique_ptr<Box>> boxes;
    std::array<std::unique_ptr<PixelText>, 4> sectionTitles;
    std::array<std::unique_ptr<PixelText>, ParamIDs::numModSlots> slotNumbers;
    GlowButton syncButton { "SYNC" };
    std::unique_ptr<ButtonBinding> syncBinding;

    // Indices into knobs and boxes, for the layout.
    std::array<std::array<Knob*, 3>, 2> followerKnobs {};
    std::array<Box*, 2> followerInputs {};
    Knob* rateKnob = nullptr;
    Box *shapeBox = nullptr, *divisionBox = nullptr;
    std::array<Box*, ParamIDs::numModSlots> sourceBoxes {}, targetBoxes {};
    std::array<Knob*, ParamIDs::numModSlots> depthKnobs {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModPage)
};
} // namespace halvex
