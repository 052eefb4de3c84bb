#include "OversamplingSelector.h"

#include "look/Palette.h"
#include "processor/ChoiceLists.h"

namespace halvex
{
OversamplingSelector::OversamplingSelector (juce::RangedAudioParameter& oversampling,
                                            juce::RangedAudioParameter& renderOversampling)
    : renderParameter (renderOversampling)
{
    setComponentID ("oversamplingSelector");
    box.setComponentID ("oversamplingBox");
    box.setLookAndFeel (&lookAndFeel);
    box.addItemList (oversamplingNames, 1);
    box.setJustificationType (juce::Justification::centred);
    box.setColour (juce::ComboBox::textColourId, palette::white);
    box.setTooltip ("Oversampling (right-click: the factor for offline renders)");
    addAndMakeVisible (box);

    binding = std::make_unique<ComboBoxBinding> (oversampling, box);

    // A right-click on the box reaches this component too.
    box.addMouseListener (this, false);
}

OversamplingSelector::~OversamplingSelector()
{
    box.removeMouseListener (this);
    binding.reset();
    box.setLookAndFeel (nullptr);
}

void OversamplingSelector::resized() { box.setBounds (getLocalBounds()); }

void OversamplingSelector::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
        showRenderMenu();
}

void OversamplingSelector::showRenderMenu()
{
    const auto current = juce::roundToInt (renderParameter.convertFrom0to1 (renderParameter.getValue()));

    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addSectionHeader ("RENDER");

    for (int i = 0; i < renderOversamplingNames.size(); ++i)
        menu.addItem (i + 1, renderOversamplingNames[i], true, i == current);

    const juce::Component::SafePointer<OversamplingSelector> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&box),
                        [safeThis] (int chosen)
                        {
                            if (safeThis == nullptr || chosen <= 0)
                                return;

                            auto& parameter = safeThis->renderParameter;
                            parameter.beginChangeGesture();
                            parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) (chosen - 1)));
                            parameter.endChangeGesture();
                        });
}
} // namespace halvex
