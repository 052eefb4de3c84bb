/*
 * A hover readout for the editor's controls. Its Watcher hears the mouse over every nested part of
 * the surface; entered(), exited(), dragged() and released() map each event up to the bound
 * control and call showFor() or hide(). showFor() registers refresh() with the shared
 * ParameterWatcher, and refresh() re-reads the name and value text and calls place() only when the
 * text changed. hide() unregisters and clears the shown control, and a refresh that finds no
 * readable control hides as well.
 */
#include "ValueReadout.h"

#include "ParameterBindings.h"
#include "look/Palette.h"
#include "look/ReadoutText.h"

namespace halvex
{
namespace
{
    // Two rows of 15 px each: the name in the top half, the value in the bottom half.
    constexpr int boxHeight = 30;
} // namespace

ValueReadout::ValueReadout (juce::AudioProcessorValueTreeState& stateToRead,
                            const CRTComboBoxLookAndFeel& pixelFontSource,
                            juce::Component& surfaceToWatch)
    : state (stateToRead), fonts (pixelFontSource), surface (surfaceToWatch)
{
    setComponentID ("valueReadout");
    // The readout never takes the mouse, so it cannot block the control it sits over.
    setInterceptsMouseClicks (false, false);
    setVisible (false);
    // Listening with children included catches events from every component nested in the surface.
    surface.addMouseListener (&watcher, true);
}

ValueReadout::~ValueReadout()
{
    // Unregistering first keeps the ParameterWatcher from calling refresh() on a destroyed
    // readout.
    parameterWatcher->remove (this);
    surface.removeMouseListener (&watcher);
}

juce::RangedAudioParameter* ValueReadout::parameterOf (juce::Component& control) const
{
    // The parameter ID is read from a property on the control; a missing property gives an empty
    // ID and no parameter.
    const auto id = control.getProperties()[ParameterBinding::parameterIDProperty].toString();
    return id.isNotEmpty() ? findParameter (state, id) : nullptr;
}

bool ValueReadout::hasReadout (juce::Component& control) const
{
    return parameterOf (control) != nullptr || dynamic_cast<const ReadoutText*> (&control) != nullptr;
}

// The bound control an event component belongs to (a combo box's label, a slider itself).
juce::Component* ValueReadout::boundControlAt (juce::Component* component) const
{
    // Climbs from the event's component through its parents, stopping before the surface, so a
    // combo box's inner label resolves to the box.
    for (; component != nullptr && component != &surface; component = component->getParentComponent())
        if (hasReadout (*component))
            return component;

    return nullptr;
}

bool ValueReadout::showFor (juce::Component& control)
{
    if (! hasReadout (control))
        return false;

    shownControl = &control;
    refresh();
    place();
    setVisible (true);
    toFront (false);
    // Removing before adding keeps a single callback when showFor() runs again for another
    // control.
    parameterWatcher->remove (this);
    parameterWatcher->add (this, [this] { refresh(); });
    return true;
}

void ValueReadout::hide()
{
    parameterWatcher->remove (this);
    shownControl = nullptr;
    setVisible (false);
}

void ValueReadout::refresh()
{
    auto* control = shownControl.getComponent();
    auto* parameter = control != nullptr ? parameterOf (*control) : nullptr;
    auto* text = dynamic_cast<const ReadoutText*> (control);

    if (parameter == nullptr && text == nullptr)
    {
        hide();
        return;
    }

    // A parameter takes priority over ReadoutText; its name is limited to 64 characters and
    // upper-cased.
    const auto name = parameter != nullptr ? parameter->getName (64).toUpperCase() : text->getReadoutName();
    const auto value = parameter != nullptr ? parameter->getCurrentValueAsText() : text->getReadoutValue();

    // The box width depends on the text, so it is re-placed only when the text changes, not on
    // every tick.
    if (name != nameText || value != valueText)
    {
        nameText = name;
        valueText = value;
        place();
        repaint();
    }
}

void ValueReadout::place()
{
    auto* control = shownControl.getComponent();
    if (control == nullptr || getParentComponent() == nullptr)
        return;

    const auto font = fonts.getPixelFont (8.0f);
    // The wider of the two lines plus 16 px of margin: texts 60 and 44 px wide give a 76 px box.
    const auto width =
        juce::roundToInt (juce::jmax (font.getStringWidthFloat (nameText), font.getStringWidthFloat (valueText))) + 16;
    // The control's bounds are taken into the readout's parent's coordinates, where the box is
    // positioned.
    const auto area = getParentComponent()->getLocalArea (control->getParentComponent(), control->getBounds());

    juce::Rectangle<int> box (width, boxHeight);
    // The y given here only lets the box be centred horizontally; the next line sets the real y, 2
    // px above the control.
    box.setCentre (area.getCentreX(), 0);
    box.setY (area.getY() - boxHeight - 2);

    // The header strip belongs to the preset bar: below the control instead.
    if (box.getY() < 52)
        box.setY (area.getBottom() + 2);

    // A box near the parent's edges is shifted back inside rather than cut off.
    setBounds (box.constrainedWithin (getParentComponent()->getLocalBounds()));
}

void ValueReadout::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (palette::readoutFill);
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (palette::buttonOutline);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 4.0f, 1.0f);

    g.setFont (fonts.getPixelFont (8.0f));
    g.setColour (palette::teal);
    g.drawText (
        nameText, getLocalBounds().withHeight (boxHeight / 2).withTrimmedTop (4), juce::Justification::centred, false);
    g.setColour (palette::white);
    g.drawText (valueText,
                getLocalBounds().withTrimmedTop (boxHeight / 2).withTrimmedBottom (4),
                juce::Justification::centred,
                false);
}

void ValueReadout::entered (const juce::MouseEvent& e)
{
    // During a drag the dragged control keeps the readout even if the mouse passes over others.
    if (dragging)
        return;

    if (auto* control = boundControlAt (e.eventComponent))
        showFor (*control);
}

void ValueReadout::exited (const juce::MouseEvent& e)
{
    if (dragging)
        return;

    // Moving between a control's own parts keeps it shown.
    auto* control = shownControl.getComponent();
    // Only the shown control's own exit hides it, and only once the mouse is over none of its
    // parts.
    if (control != nullptr && boundControlAt (e.eventComponent) == control && ! control->isMouseOver (true))
        hide();
}

void ValueReadout::dragged (const juce::MouseEvent& e)
{
    if (auto* control = boundControlAt (e.eventComponent))
    {
        // The flag stays set until the mouse goes up, holding the readout through the drag.
        dragging = true;

        if (control != shownControl.getComponent())
            showFor (*control);
    }
}

void ValueReadout::released()
{
    dragging = false;

    // After a drag that ended off the control, the readout goes; released over it, it stays.
    if (auto* control = shownControl.getComponent(); control != nullptr && ! control->isMouseOver (true))
        hide();
}
} // namespace halvex
