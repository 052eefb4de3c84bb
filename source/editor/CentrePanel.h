#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ControlSlider.h"
#include "EditorArtwork.h"
#include "LimitedKnob.h"
#include "ParameterBindings.h"
#include "PixelText.h"
#include "look/GlowButton.h"
#include "look/HalvexVisualizer.h"

#include <memory>

namespace halvex
{
// The middle column: the Poly Control knob (the crossover in Band mode, the exciter amount in
// the others) with its label, the exciter type, the transfer display, the split mode and the
// band-link button; beside the Poly Control, the Input knob with the gain link on the left and the
// Output knob with Delta on the right. Like the band panels it spans the whole editor surface and
// lets clicks through where it has no part.
class CentrePanel : public juce::Component
{
public:
    CentrePanel (juce::AudioProcessorValueTreeState&,
                 const EditorArtwork&,
                 juce::LookAndFeel& knobLook,
                 CRTComboBoxLookAndFeel& comboLook);
    ~CentrePanel() override;

    void resized() override;

    // Shows what the mode (0 Band, 1 Mid/Side, 2 Left/Right) makes of the centre controls.
    void showSplitMode (int splitMode);

    LimitedKnob crossoverKnob;
    juce::ComboBox exciterTypeBox, splitModeBox;
    juce::DrawableButton bandLinkButton { "BandLink", juce::DrawableButton::ImageFitted };
    HalvexVisualizer visualizer;
    PixelText polyControlLabel; // "CROSSOVER" in Band mode, "EXCITE" in the others
    ControlSlider inputKnob, outputKnob;
    PixelText inputLabel, outputLabel;
    GlowButton gainLinkButton { "LINK" }, deltaButton { "DELTA" };

    // Run whenever the split-mode box or the band-link button shows a new value of its parameter.
    std::function<void (int splitMode)> onSplitModeShown;
    std::function<void (bool linked)> onLinkShown;

private:
    void showPolyControlLabel (int splitMode);

    juce::AudioProcessorValueTreeState& state;
    juce::ImageButton crossoverPanel, splitPanel, visualizerPanel;
    std::unique_ptr<juce::DrawableImage> linkOffDrawable, linkOnDrawable;

    std::unique_ptr<SliderBinding> crossoverBinding;
    std::unique_ptr<ComboBoxBinding> exciterTypeBinding, splitModeBinding;
    std::unique_ptr<ButtonBinding> bandLinkBinding;
    std::unique_ptr<SliderBinding> inputBinding, outputBinding;
    std::unique_ptr<ButtonBinding> gainLinkBinding, deltaBinding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CentrePanel)
};
} // namespace halvex
