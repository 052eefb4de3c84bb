#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/LimitedKnob.h"
#include "editor/OversamplingSelector.h"
#include "editor/ParameterBindings.h"
#include "look/CRTComboBoxLookAndFeel.h"
#include "look/DryWetSliderLookAndFeel.h"
#include "look/HalvexKnobLookAndFeel.h"
#include "look/HalvexVisualizer.h"
#include "look/LeftOutputSliderLookAndFeel.h"
#include "look/OutputSliderLookAndFeel.h"
#include "presets/PresetManagerComponent.h"
#include "processor/PluginProcessor.h"

#include <array>
#include <memory>

// The plug-in window: a fixed 1000 x 400 surface of bitmap artwork with the Bottom band's
// controls on the left, the Top band's on the right, the crossover, split mode, band link and
// transfer display in the middle and the preset bar on top. Every control is bound to its
// parameter; the editor's own state is only the band-link toggle.
class HalvexAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::Timer
{
public:
    explicit HalvexAudioProcessorEditor (HalvexAudioProcessor&);
    ~HalvexAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

private:
    using SliderAttachment = SliderBinding;
    using ComboBoxAttachment = ComboBoxBinding;

    // Construction recipes (PluginEditor.cpp).
    void setupKnob (juce::Slider&, const juce::String& parameterID, std::unique_ptr<SliderAttachment>&);
    void setupLinearSlider (juce::Slider&, juce::LookAndFeel&, const juce::String& parameterID, std::unique_ptr<SliderAttachment>&);
    void setupTypeBox (juce::ComboBox&, const juce::StringArray& names, const juce::StringArray& shortNames, const juce::String& parameterID, std::unique_ptr<ComboBoxAttachment>&);
    void setupCircuitryBox (juce::ComboBox&, const juce::String& parameterID, std::unique_ptr<ComboBoxAttachment>&);
    void setupSplitModeBox();
    void setupBandLinkButton();
    void setupTitles();

    // Layout helpers (PluginEditorLayout.cpp).
    static void setupPanel (juce::ImageButton&, const juce::Image&, juce::Colour overColour, juce::Colour downColour);
    void addClickThroughPanel (juce::ImageButton&);
    void placeKnobPanel (juce::ImageButton&, int centreX, int centreY);
    void placeHeaderArtwork();

    // Split mode and band link (PluginEditorModes.cpp).
    void updateBandLetters();
    void updateExciterVisibility();
    void splitModeShown();
    int splitModeIndex() const;
    void mirrorToTwin (juce::Slider& moved, juce::Slider& twin);
    void bandLinkClicked();

    // Value texts and short labels (PluginEditorCallbacks.cpp).
    static juce::String amountText (double value);
    static void showShortLabel (juce::ComboBox&, const juce::StringArray& shortNames);
    static void showCircuitryLabel (juce::ComboBox&);
    void installBandLinkMirroring();
    void installTransferFunction();

    HalvexAudioProcessor& audioProcessor;

    std::unique_ptr<HalvexKnobLookAndFeel> knobLookAndFeel;
    std::unique_ptr<CRTComboBoxLookAndFeel> comboLookAndFeel;
    OutputSliderLookAndFeel outputSliderLookAndFeel;
    LeftOutputSliderLookAndFeel leftOutputSliderLookAndFeel;
    DryWetSliderLookAndFeel dryWetSliderLookAndFeel;

    std::unique_ptr<PresetManagerComponent> presetBar;
    std::unique_ptr<OversamplingSelector> oversamplingSelector;

    juce::ImageComponent logoComponent, nameComponent;
    juce::ImageComponent letterB, letterT, letterM, letterS, letterL, letterR;
    juce::ImageComponent bottomShaperTitle, bottomWarperTitle, bottomWarmerTitle;
    juce::ImageComponent topShaperTitle, topWarperTitle, topWarmerTitle;
    juce::ImageComponent leftCircuitryTitle, rightCircuitryTitle;
    juce::ImageButton leftCircuitryPanel, rightCircuitryPanel, crossoverPanel, splitPanel;

    juce::Slider topShapeKnob;
    std::unique_ptr<SliderAttachment> topShapeAttachment;
    juce::ComboBox topShapeTypeBox;
    std::unique_ptr<ComboBoxAttachment> topShapeTypeAttachment;
    juce::Slider topWarpKnob;
    std::unique_ptr<SliderAttachment> topWarpAttachment;
    juce::ComboBox topWarpTypeBox;
    std::unique_ptr<ComboBoxAttachment> topWarpTypeAttachment;
    juce::Slider topSatKnob;
    std::unique_ptr<SliderAttachment> topSatAttachment;
    juce::ComboBox topSatTypeBox;
    std::unique_ptr<ComboBoxAttachment> topSatTypeAttachment;
    juce::ComboBox topCircuitryBox;
    std::unique_ptr<ComboBoxAttachment> topCircuitryAttachment;
    juce::Slider topDryWetSlider;
    std::unique_ptr<SliderAttachment> topDryWetAttachment;
    juce::Slider topOutputSlider;
    std::unique_ptr<SliderAttachment> topOutputAttachment;
    juce::ImageComponent topMixTitle, topOutputTitle;

    juce::Slider bottomShapeKnob;
    std::unique_ptr<SliderAttachment> bottomShapeAttachment;
    juce::ComboBox bottomShapeTypeBox;
    std::unique_ptr<ComboBoxAttachment> bottomShapeTypeAttachment;
    juce::Slider bottomWarpKnob;
    std::unique_ptr<SliderAttachment> bottomWarpAttachment;
    juce::ComboBox bottomWarpTypeBox;
    std::unique_ptr<ComboBoxAttachment> bottomWarpTypeAttachment;
    juce::Slider bottomSatKnob;
    std::unique_ptr<SliderAttachment> bottomSatAttachment;
    juce::ComboBox bottomSatTypeBox;
    std::unique_ptr<ComboBoxAttachment> bottomSatTypeAttachment;
    juce::ComboBox bottomCircuitryBox;
    std::unique_ptr<ComboBoxAttachment> bottomCircuitryAttachment;
    juce::Slider bottomDryWetSlider;
    std::unique_ptr<SliderAttachment> bottomDryWetAttachment;
    juce::Slider bottomOutputSlider;
    std::unique_ptr<SliderAttachment> bottomOutputAttachment;
    juce::ImageComponent bottomMixTitle, bottomOutputTitle;

    LimitedKnob crossoverKnob;
    std::unique_ptr<SliderAttachment> crossoverAttachment;
    juce::ComboBox splitModeBox;
    std::unique_ptr<ComboBoxAttachment> splitModeAttachment;

    juce::DrawableButton bandLinkButton { "BandLink", juce::DrawableButton::ImageFitted };
    std::unique_ptr<juce::DrawableImage> bandLinkPlainDrawable, bandLinkTintedDrawable;
    bool bandLinkEnabled = false;

    juce::ComboBox exciterTypeBox;
    std::unique_ptr<ComboBoxAttachment> exciterTypeAttachment;

    juce::Image backgroundImage, leftStripeImage, rightStripeImage;
    HalvexVisualizer editorVisualizer;
    juce::Image visualizerPanelImage;
    juce::ImageButton visualizerPanel;
    std::array<juce::ImageButton, 6> knobPanels;

    // The split mode as the timer last saw it: a change by automation, a restore or a preset
    // is found here, on the message thread, whichever thread made it.
    int lastSeenSplitMode = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvexAudioProcessorEditor)
};
