/*
 * Binds editor controls to parameters in both directions. A control's callback goes through
 * setFromControl, which opens or joins a host gesture. A parameter change goes through
 * ParameterListener to parameterChanged. On the message thread that shows the value at once;
 * elsewhere it sets a flag that the shared ParameterWatcher's next tick reads. The showing flag
 * stops show() from echoing back into the parameter. Each subclass must call startFollowing at the
 * end of its constructor, once its control is ready for show().
 */
#include "ParameterBindings.h"

#include "ControlSlider.h"

namespace halvex
{
juce::RangedAudioParameter* findParameter (const juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    if (auto* parameter = state.getParameter (id))
        return parameter;

    // The parameter is not in the tree, so the processor's whole list is scanned for a ranged
    // parameter with this ID.
    for (auto* parameter : state.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && ranged->getParameterID() == id)
            return ranged;

    return nullptr;
}

namespace
{
    juce::RangedAudioParameter& parameterOf (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
    {
        auto* parameter = findParameter (state, parameterID);
        // Callers must pass an ID that exists.
        jassert (parameter != nullptr);
        return *parameter;
    }

    // The slider moves over the parameter's own range, skew and steps.
    juce::NormalisableRange<double> sliderRangeFor (const juce::RangedAudioParameter& parameter)
    {
        auto range = parameter.getNormalisableRange();

        // Each lambda keeps its own copy of the range and writes in the start and end the slider
        // passes before converting. That way the parameter's own mapping, skewed or custom, runs
        // over the slider's current limits.
        auto fromUnit = [range] (double start, double end, double unit) mutable
        {
            range.start = (float) start;
            range.end = (float) end;
            return (double) range.convertFrom0to1 ((float) unit);
        };

        auto toUnit = [range] (double start, double end, double value) mutable
        {
            range.start = (float) start;
            range.end = (float) end;
            return (double) range.convertTo0to1 ((float) value);
        };

        auto snap = [range] (double start, double end, double value) mutable
        {
            range.start = (float) start;
            range.end = (float) end;
            return (double) range.snapToLegalValue ((float) value);
        };

        juce::NormalisableRange<double> result { (double) range.start, (double) range.end, fromUnit, toUnit, snap };
        // A range built from functions does not take these from the parameter, so interval, skew
        // and symmetricSkew are copied in.
        result.interval = range.interval;
        result.skew = range.skew;
        result.symmetricSkew = range.symmetricSkew;
        return result;
    }
} // namespace

//==============================================================================
ParameterBinding::ParameterBinding (juce::RangedAudioParameter& parameterToBind) : parameter (parameterToBind) {}

ParameterBinding::~ParameterBinding()
{
    // The binding stops ticking and hearing first, then closes any gesture still open so the host
    // is not left with an unmatched begin.
    watcher->remove (this);
    parameter.removeListener (&listener);

    if (inGesture())
        parameter.endChangeGesture();
}

void ParameterBinding::showAndTell()
{
    // onShown runs after the control has moved, so a composite control can recompute from it.
    show();

    if (onShown != nullptr)
        onShown();
}

void ParameterBinding::startFollowing()
{
    // Shows the current value before listening so the control starts in step.
    show();
    parameter.addListener (&listener);
    watcher->add (this, [this] { tick(); });
}

void ParameterBinding::setFromControl (float plainValue)
{
    const auto normalised = parameter.convertTo0to1 (plainValue);
    // An unchanged value sends nothing, for example reselecting the same combo item.
    if (normalised == parameter.getValue())
        return;

    // Inside a drag or a wheel turn, the gesture already open covers this set.
    if (inGesture())
    {
        parameter.setValueNotifyingHost (normalised);
    }
    else
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (normalised);
        parameter.endChangeGesture();
    }
}

void ParameterBinding::beginDrag()
{
    // A drag that starts during a wheel turn joins the turn's open gesture.
    if (! inGesture())
        parameter.beginChangeGesture();

    dragging = true;
}

// A drag inside a wheel turn (the slider wraps each wheel step in one) leaves the turn's
// gesture open.
void ParameterBinding::endDrag()
{
    if (dragging && ! wheeling)
        parameter.endChangeGesture();

    dragging = false;
}

void ParameterBinding::wheelMoved()
{
    // Each wheel step resets the quiet count, so the gesture stays open for as long as the wheel
    // keeps turning.
    if (! inGesture())
        parameter.beginChangeGesture();

    wheeling = true;
    wheelQuietTicks = 0;
}

void ParameterBinding::parameterChanged()
{
    // Off the message thread the change is only recorded; tick() picks it up.
    if (juce::MessageManager::existsAndIsCurrentThread())
        showAndTell();
    else
        changedElsewhere = true;
}

void ParameterBinding::tick()
{
    // exchange clears the flag and reads it at once, so a change that arrives during show() raises
    // it again for the next tick.
    if (changedElsewhere.exchange (false))
        showAndTell();

    // After 12 ticks without a wheel step (0.4 s at 30 Hz) the turn ends. If a drag is still
    // going, endDrag closes the gesture later, since wheeling is then false.
    if (wheeling && ++wheelQuietTicks >= wheelRestTicks)
    {
        wheeling = false;

        if (! dragging)
            parameter.endChangeGesture();
    }
}

//==============================================================================
SliderBinding::SliderBinding (juce::AudioProcessorValueTreeState& state,
                              const juce::String& parameterID,
                              juce::Slider& sliderToBind)
    : ParameterBinding (parameterOf (state, parameterID)), slider (sliderToBind)
{
    auto& p = parameter;
    slider.valueFromTextFunction = [&p] (const juce::String& text)
    { return (double) p.convertFrom0to1 (p.getValueForText (text)); };
    slider.textFromValueFunction = [&p] (double value) { return p.getText (p.convertTo0to1 ((float) value), 0); };
    // A double-click returns to the parameter's default, converted to a plain value.
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    slider.setNormalisableRange (sliderRangeFor (parameter));
    slider.getProperties().set (parameterIDProperty, parameter.getParameterID());

    // Only a ControlSlider reports wheel steps; on another slider each wheel step reaches
    // setFromControl as a gesture of its own.
    if (auto* control = dynamic_cast<ControlSlider*> (&slider))
        control->onWheelMove = [this] { wheelMoved(); };

    // The slider listener is added only after the first show.
    startFollowing();
    slider.addListener (this);
}

SliderBinding::~SliderBinding()
{
    if (auto* control = dynamic_cast<ControlSlider*> (&slider))
        control->onWheelMove = nullptr;

    slider.removeListener (this);
}

void SliderBinding::show()
{
    const juce::ScopedValueSetter<bool> guard (showing, true);
    slider.setValue (parameter.convertFrom0to1 (parameter.getValue()), juce::sendNotificationSync);
}

// A control locked in the middle of a drag (the band link switched on by the host) lets the
// rest of the drag go by.
void SliderBinding::sliderValueChanged (juce::Slider*)
{
    // A disabled slider's changes are not passed to the parameter.
    if (! showing && slider.isEnabled())
        setFromControl ((float) slider.getValue());
}

//==============================================================================
ComboBoxBinding::ComboBoxBinding (juce::AudioProcessorValueTreeState& state,
                                  const juce::String& parameterID,
                                  juce::ComboBox& boxToBind)
    : ComboBoxBinding (parameterOf (state, parameterID), boxToBind)
{
}

ComboBoxBinding::ComboBoxBinding (juce::RangedAudioParameter& parameterToBind, juce::ComboBox& boxToBind)
    : ParameterBinding (parameterToBind), box (boxToBind)
{
    box.getProperties().set (parameterIDProperty, parameter.getParameterID());
    startFollowing();
    box.addListener (this);
}

ComboBoxBinding::~ComboBoxBinding() { box.removeListener (this); }

void ComboBoxBinding::show()
{
    const auto lastItem = juce::jmax (1, box.getNumItems() - 1);
    // Maps the normalised value onto the items: with 4 items, lastItem is 3 and 0.667 gives index
    // 2.
    const auto index = juce::roundToInt (parameter.getValue() * (float) lastItem);

    // An unchanged index leaves the box untouched and sends no change notification.
    if (index == box.getSelectedItemIndex())
        return;

    const juce::ScopedValueSetter<bool> guard (showing, true);
    box.setSelectedItemIndex (index, juce::sendNotificationSync);
}

void ComboBoxBinding::comboBoxChanged (juce::ComboBox*)
{
    if (showing)
        return;

    const auto lastItem = box.getNumItems() - 1;
    // For example, item 2 of 4 gives 2/3, which is turned into a plain value and then back to 0..1
    // in setFromControl.
    const auto unit = lastItem > 0 ? (float) box.getSelectedItemIndex() / (float) lastItem : 0.0f;
    setFromControl (parameter.convertFrom0to1 (unit));
}

//==============================================================================
ButtonBinding::ButtonBinding (juce::AudioProcessorValueTreeState& state,
                              const juce::String& parameterID,
                              juce::Button& buttonToBind)
    : ButtonBinding (parameterOf (state, parameterID), buttonToBind)
{
}

ButtonBinding::ButtonBinding (juce::RangedAudioParameter& parameterToBind, juce::Button& buttonToBind)
    : ParameterBinding (parameterToBind), button (buttonToBind)
{
    button.getProperties().set (parameterIDProperty, parameter.getParameterID());
    // The click flips the state before onClick reads it.
    button.setClickingTogglesState (true);
    button.onClick = [this]
    {
        if (! showing)
            setFromControl (button.getToggleState() ? 1.0f : 0.0f);
    };

    startFollowing();
}

ButtonBinding::~ButtonBinding() { button.onClick = nullptr; }

void ButtonBinding::show()
{
    const juce::ScopedValueSetter<bool> guard (showing, true);
    // Values at 0.5 or above show as on. No notification is sent, so onClick does not fire.
    button.setToggleState (parameter.getValue() >= 0.5f, juce::dontSendNotification);
}
} // namespace halvex
