#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ControlSlider.h"
#include "EditorArtwork.h"
#include "ParameterBindings.h"
#include "look/CRTComboBoxLookAndFeel.h"
#include "look/GlowButton.h"
#include "state/ParameterIDs.h"

#include <array>
#include <memory>

namespace halvex
{
// One band's group of controls: the three amount knobs over their type selectors, a circuitry
// selector, mix and output sliders with the auto gain switch, the band's solo, mute and bypass
// switches, their titles, the band letters and the framing panels. The
// editor holds two, Bottom on the left and Top on the right. It spans the whole editor surface
// so its parts are placed in the editor's coordinates, and lets clicks through where it has none.
//
// Every control has a component ID ("topShapeKnob", "leftCircuitryPanel", ...), which the
// readouts and the tests find it by.
class BandPanel : public juce::Component
{
public:
    // Where one side's parts go and what they are called.
    struct Side
    {
        const char* bandWord; // "top" or "bottom": the control IDs' prefix
        const char* sideWord; // "left" or "right": the decoration IDs' prefix
        ParamIDs::BandIDs band;
        // The one exception to the mirror: the selector over the left (Bottom) knobs drives the
        // Top band's circuit, the right one the Bottom band's.
        const char* circuitryParameterID;
        const char* circuitryBoxID;
        std::array<const char*, 3> knobPanelIDs;
        std::array<int, 3> knobPanelCentreX;
        std::array<int, 3> columnX;
        juce::Rectangle<int> circuitryPanel, circuitryBox, circuitryTitle, letters;
        juce::Rectangle<int> dryWet, output;
        std::array<const char*, 3> letterIDs; // Band, Mid/Side, Left/Right
        ParamIDs::ListenIDs listen;
        const char* autoGainID;
    };

    static const Side left, right;

    struct Looks
    {
        juce::LookAndFeel& knob;
        CRTComboBoxLookAndFeel& combo;
        juce::LookAndFeel& dryWet;
        juce::LookAndFeel& output;
    };

    BandPanel (juce::AudioProcessorValueTreeState&, const Side&, const EditorArtwork&, const Looks&);
    ~BandPanel() override;

    void resized() override;

    // Shows the letter of the split mode (0 Band, 1 Mid/Side, 2 Left/Right); another value hides all.
    void showLetterFor (int splitMode);

    // Linked, the Bottom band plays the Top band's settings: its controls then show the Top
    // parameters, dimmed and locked, so the screen shows what the sound uses.
    void setLinked (bool linked);
    bool isLinked() const noexcept { return linked; }

    std::array<ControlSlider, 3> knobs;
    std::array<juce::ComboBox, 3> typeBoxes;
    juce::ComboBox circuitryBox;
    ControlSlider dryWetSlider, outputSlider;
    GlowButton autoGainButton { "AUTO" };
    // Listening aids: solo, mute, bypass. They never lock with the link: each band is heard on its own.
    GlowButton soloButton { "S" }, muteButton { "M" }, bypassButton { "B" };

private:
    void bind();

    juce::AudioProcessorValueTreeState& state;
    const Side& side;
    bool linked = false;

    juce::ImageButton circuitryPanel;
    std::array<juce::ImageButton, 3> knobPanels;
    juce::ImageComponent outputTitle, mixTitle;
    std::array<juce::ImageComponent, 3> letters;
    std::array<juce::ImageComponent, 3> sectionTitles;
    juce::ImageComponent circuitryTitle;

    std::array<std::unique_ptr<SliderBinding>, 3> knobBindings;
    std::array<std::unique_ptr<ComboBoxBinding>, 3> typeBindings;
    std::unique_ptr<ComboBoxBinding> circuitryBinding;
    std::unique_ptr<SliderBinding> dryWetBinding, outputBinding;
    std::unique_ptr<ButtonBinding> autoGainBinding, soloBinding, muteBinding, bypassBinding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandPanel)
};

// Disabled decorative panels always draw their normal image: the background art stretched into
// their bounds, which reads as a bevelled frame.
void setUpDecorativePanel (juce::ImageButton&, const juce::Image&, juce::Colour overColour, juce::Colour downColour);
} // namespace halvex
