#include "PluginEditor.h"

#include "processor/ParameterIDs.h"

namespace ID = halvex::ParamIDs;

HalvexAudioProcessorEditor::HalvexAudioProcessorEditor (HalvexAudioProcessor& p)
    : juce::AudioProcessorEditor (p), audioProcessor (p),
    // The Bottom band's output meter lights from the right, mirroring the Top band's.
    surface (p.apvts, p.presetManager, artwork, BandPanel::Looks { knobLookAndFeel, comboLookAndFeel, dryWetSliderLookAndFeel, leftOutputSliderLookAndFeel }, BandPanel::Looks { knobLookAndFeel, comboLookAndFeel, dryWetSliderLookAndFeel, outputSliderLookAndFeel })
{
    setName ("Halvex");
    addAndMakeVisible (surface);

    auto& centre = surface.centre;
    centre.onSplitModeShown = [this] (int mode)
    {
        surface.bottomPanel.showLetterFor (mode);
        surface.topPanel.showLetterFor (mode);
    };
    centre.onLinkShown = [this] (bool linked)
    { showLink (linked); };

    centre.onSplitModeShown (splitModeIndex());
    showLink (centre.bandLinkButton.getToggleState());

    centre.visualizer.transferFunction = [this] (float x)
    { return audioProcessor.getTransferValue (x); };

    // Lets the display skip its 2048 probes while the settings they read stay put.
    centre.visualizer.probeKey = [this] (std::vector<float>& key)
    { return audioProcessor.getTransferKey (key); };

    setSize (EditorSurface::designWidth, EditorSurface::designHeight);
    startTimer (33);
}

HalvexAudioProcessorEditor::~HalvexAudioProcessorEditor()
{
    stopTimer();
}

void HalvexAudioProcessorEditor::resized()
{
    surface.setBounds (0, 0, EditorSurface::designWidth, EditorSurface::designHeight);
}

void HalvexAudioProcessorEditor::timerCallback()
{
    if (const auto mode = splitModeIndex(); mode != lastSeenSplitMode)
    {
        lastSeenSplitMode = mode;
        surface.centre.showSplitMode (mode);
    }
}

int HalvexAudioProcessorEditor::splitModeIndex() const
{
    if (auto* mode = audioProcessor.apvts.getRawParameterValue (ID::splitMode))
        return (int) mode->load();

    return 0;
}

// Linked, the Bottom band plays the Top band's settings, so its controls (the right panel holds
// its circuitry selector) show those.
void HalvexAudioProcessorEditor::showLink (bool linked)
{
    surface.bottomPanel.setLinked (linked);
    surface.topPanel.setLinked (linked);
}
