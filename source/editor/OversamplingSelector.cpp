/*
 * Shows one combo box for the live oversampling choice: item 0 is 1x, the rest are the factors.
 * Behind it sit two unseen controls, factorBox and offButton, bound to the factor and off
 * parameters. Each change of theirs calls showChoice through onShown to recompute the box. A
 * user's pick goes back through takeChoice into those controls, so their bindings send the host
 * gestures. A right-click opens a menu for the render factor, filter and anti-aliasing parameters,
 * and those are set directly, one gesture per choice.
 */
#include "OversamplingSelector.h"

#include "look/Palette.h"
#include "processor/ChoiceLists.h"

namespace halvex
{
namespace
{
    // Converts the plain value to 0..1 and wraps the single set in its own begin/end pair, so the
    // host records one gesture.
    void setWithGesture (juce::RangedAudioParameter& parameter, float plainValue)
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
        parameter.endChangeGesture();
    }

    int indexOf (const juce::RangedAudioParameter& parameter)
    {
        // Gives the plain choice index: for a parameter ranging 0 to 2, a normalised 0.5 becomes
        // 1.0 and then index 1.
        return juce::roundToInt (parameter.convertFrom0to1 (parameter.getValue()));
    }

    // Menu IDs are render 1.., filter 101.., anti-aliasing 201... The menu callback tells the
    // sections apart by these offsets, so the render and filter lists must each hold fewer than
    // 100 names.
    constexpr int filterMenuOffset = 100, antiAliasingMenuOffset = 200;
} // namespace

OversamplingSelector::OversamplingSelector (const OversamplingParameters& toBind) : parameters (toBind)
{
    setComponentID ("oversamplingSelector");
    box.setComponentID ("oversamplingBox");
    box.setLookAndFeel (&lookAndFeel);
    // The 1x entry takes ID 1 and the factors follow from ID 2, so box index i above 0 matches
    // factorBox index i - 1.
    box.addItem (noOversampling.name, 1);
    box.addItemList (oversamplingNames, 2);
    box.setJustificationType (juce::Justification::centred);
    box.setColour (juce::ComboBox::textColourId, palette::white);
    box.setTooltip ("Oversampling (right-click: the factor for offline renders, the filters, anti-aliasing)");
    box.getProperties().set (ParameterBinding::parameterIDProperty, parameters.factor.getParameterID());
    addAndMakeVisible (box);

    factorBox.addItemList (oversamplingNames, 1);
    // factorBox is filled first, because the binding's first show() selects an index in it.
    factorBinding = std::make_unique<ComboBoxBinding> (parameters.factor, factorBox);
    offBinding = std::make_unique<ButtonBinding> (parameters.off, offButton);
    factorBinding->onShown = [this] { showChoice(); };
    offBinding->onShown = [this] { showChoice(); };
    // The box is set once here, before onChange is attached.
    showChoice();
    box.onChange = [this] { takeChoice(); };

    // A right-click on the box reaches this component too.
    box.addMouseListener (this, false);
}

OversamplingSelector::~OversamplingSelector()
{
    // The mouse listener and onChange are detached and the bindings destroyed while box, factorBox
    // and offButton still exist, so no callback reaches a half-destroyed selector.
    box.removeMouseListener (this);
    box.onChange = nullptr;
    factorBinding.reset();
    offBinding.reset();
    box.setLookAndFeel (nullptr);
}

void OversamplingSelector::resized() { box.setBounds (getLocalBounds()); }

// 1x while the switch is on, otherwise the factor.
void OversamplingSelector::showChoice()
{
    // For example, with the switch off and factorBox at index 2, the box shows index 3. jmax turns
    // an empty factorBox selection (-1) into box index 1.
    const auto item = offButton.getToggleState() ? 0 : 1 + juce::jmax (0, factorBox.getSelectedItemIndex());
    box.setSelectedItemIndex (item, juce::dontSendNotification);
}

// Through the unseen controls, so that each change is its parameter's gesture as any control's.
void OversamplingSelector::takeChoice()
{
    const auto item = box.getSelectedItemIndex();
    // -1 means nothing is selected.
    if (item < 0)
        return;

    // Sync notifications run the bindings' handlers now. Choosing 1x leaves the factor as it was
    // and only turns the switch on.
    if (item > 0)
        factorBox.setSelectedItemIndex (item - 1, juce::sendNotificationSync);

    // Touches the switch only when it has to change, so a factor pick made while the switch is
    // already off sends no extra gesture.
    if (offButton.getToggleState() != (item == 0))
        offButton.setToggleState (item == 0, juce::sendNotificationSync);
}

void OversamplingSelector::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
        showRenderMenu();
}

void OversamplingSelector::showRenderMenu()
{
    const auto render = indexOf (parameters.render);
    const auto filter = indexOf (parameters.filter);
    const auto antiAliasing = indexOf (parameters.antiAliasing);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addSectionHeader ("RENDER");

    for (int i = 0; i < renderOversamplingNames.size(); ++i)
        menu.addItem (i + 1, renderOversamplingNames[i], true, i == render);

    menu.addSectionHeader ("FILTER");

    for (int i = 0; i < oversamplingFilterNames.size(); ++i)
        menu.addItem (filterMenuOffset + i + 1, oversamplingFilterNames[i], true, i == filter);

    menu.addSectionHeader ("ANTI-ALIASING");

    for (int i = 0; i < antiAliasingNames.size(); ++i)
        menu.addItem (antiAliasingMenuOffset + i + 1, antiAliasingNames[i], true, i == antiAliasing);

    // The menu is asynchronous, so the selector may be deleted before a choice arrives.
    const juce::Component::SafePointer<OversamplingSelector> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&box),
                        [safeThis] (int chosen)
                        {
                            // 0 means the menu was dismissed.
                            if (safeThis == nullptr || chosen <= 0)
                                return;

                            // The highest offset is tested first. For example, 203 becomes
                            // anti-aliasing index 2, 102 becomes filter index 1, and 3 becomes
                            // render index 2.
                            if (chosen > antiAliasingMenuOffset)
                                setWithGesture (safeThis->parameters.antiAliasing,
                                                (float) (chosen - antiAliasingMenuOffset - 1));
                            else if (chosen > filterMenuOffset)
                                setWithGesture (safeThis->parameters.filter, (float) (chosen - filterMenuOffset - 1));
                            else
                                setWithGesture (safeThis->parameters.render, (float) (chosen - 1));
                        });
}
} // namespace halvex
