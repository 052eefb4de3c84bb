#pragma once

#include "BandPanel.h"
#include "CentrePanel.h"
#include "EditorArtwork.h"
#include "ModPage.h"
#include "ModulationRings.h"
#include "OversamplingSelector.h"
#include "PresetManagerComponent.h"
#include "SessionButtons.h"
#include "ValueReadout.h"
#include "dsp/LevelMeter.h"
#include "look/LevelMeterDisplay.h"

namespace halvex
{
// Everything the editor draws, at its design size of 1000 x 400: the background art, the header
// strip, both band panels, the centre panel and the preset bar. The editor scales it as a whole.
class EditorSurface : public juce::Component
{
public:
    static constexpr int designWidth = 1000;
    static constexpr int designHeight = 400;

    EditorSurface (juce::AudioProcessorValueTreeState&,
                   PresetManager&,
                   EditorSession&,
                   const EditorArtwork&,
                   const BandPanel::Looks& bottomLooks,
                   const BandPanel::Looks& topLooks);
    ~EditorSurface() override;

    // The header's oversampling selector, for the processor's two oversampling choices.
    void addOversamplingSelector (const OversamplingParameters&);

    // The input and output meters, side by side, reading the processor's two level meters.
    void addLevelMeters (LevelMeter& input, LevelMeter& output);

    void paint (juce::Graphics&) override;
    void resized() override;

    BandPanel bottomPanel, topPanel;
    CentrePanel centre;
    PresetManagerComponent presetBar;
    SessionButtons sessionButtons;
    ValueReadout readout;
    std::unique_ptr<OversamplingSelector> oversamplingSelector;
    std::unique_ptr<LevelMeterDisplay> inputMeter, outputMeter;
    // The header's MOD button shows the modulation page over the panels, and hides it again.
    GlowButton modPageButton { "MOD" };
    ModulationRings modulationRings;
    ModPage modPage;

    void showModPage (bool shown);

private:
    const EditorArtwork& art;
    const CRTComboBoxLookAndFeel& readoutFonts;
    // Where the two meters stand, side by side: between the Top band's panels and the window's
    // right edge, above its stripes.
    const juce::Rectangle<int> meterArea { 926, 62, 46, 180 };
    juce::ImageComponent logoComponent, nameComponent;
    juce::SharedResourcePointer<ParameterWatcher> watcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorSurface)
};
} // namespace halvex
