#include "PluginEditor.h"

#include "processor/ChoiceLists.h"

juce::String HalvexAudioProcessorEditor::amountText (double value)
{
    return juce::String (juce::roundToInt (value * 100.0)) + " %";
}

// The box then shows a text that is no item's, so no item counts as selected; the parameter
// is untouched, and its next change selects an item again, which brings the label back.
void HalvexAudioProcessorEditor::showShortLabel (juce::ComboBox& box, const juce::StringArray& shortNames)
{
    const auto id = box.getSelectedId();

    if (id >= 1 && id <= shortNames.size())
        box.setText (shortNames[id - 1], juce::dontSendNotification);
}

void HalvexAudioProcessorEditor::showCircuitryLabel (juce::ComboBox& box)
{
    const auto id = box.getSelectedId();

    if (id >= 1 && id <= halvex::circuitryTypeShortNames.size())
    {
        box.setText (halvex::circuitryTypeShortNames[id - 1], juce::dontSendNotification);
        box.setTooltip (halvex::circuitryTypeNames[id - 1]);
    }
}

void HalvexAudioProcessorEditor::installBandLinkMirroring()
{
    const std::pair<juce::Slider*, juce::Slider*> twins[] = {
        { &topShapeKnob, &bottomShapeKnob },
        { &bottomShapeKnob, &topShapeKnob },
        { &topWarpKnob, &bottomWarpKnob },
        { &bottomWarpKnob, &topWarpKnob },
        { &topSatKnob, &bottomSatKnob },
        { &bottomSatKnob, &topSatKnob },
        { &topDryWetSlider, &bottomDryWetSlider },
        { &bottomDryWetSlider, &topDryWetSlider },
        { &topOutputSlider, &bottomOutputSlider },
        { &bottomOutputSlider, &topOutputSlider }
    };

    for (auto& [moved, twin] : twins)
        moved->onValueChange = [this, moved = moved, twin = twin]
        { mirrorToTwin (*moved, *twin); };
}

void HalvexAudioProcessorEditor::installTransferFunction()
{
    addAndMakeVisible (editorVisualizer);
    editorVisualizer.transferFunction = [this] (float x)
    { return audioProcessor.getTransferValue (x); };

    // Lets the display skip its 2048 probes while the settings they read stay put.
    editorVisualizer.probeKey = [this] (std::vector<float>& key)
    { return audioProcessor.getTransferKey (key); };
}
