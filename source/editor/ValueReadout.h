#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ParameterWatcher.h"
#include "look/CRTComboBoxLookAndFeel.h"

namespace halvex
{
// While the mouse is over a bound control, or drags it, a small box in the pixel font shows the
// control's parameter by name and its value with its unit (the parameter's own text, the one
// hosts show). It sits just above the control, or below it where there is no room above, and
// follows the value while it changes (on the editor's ParameterWatcher ticks). The readout lives
// on the editor's surface and watches the mouse over every part of it.
class ValueReadout : public juce::Component
{
public:
    ValueReadout (juce::AudioProcessorValueTreeState&,
                  const CRTComboBoxLookAndFeel& pixelFontSource,
                  juce::Component& surfaceToWatch);
    ~ValueReadout() override;

    void paint (juce::Graphics&) override;

    // The control shown, or none.
    juce::Component* getShownControl() const noexcept { return shownControl.getComponent(); }
    juce::String getNameText() const { return nameText; }
    juce::String getValueText() const { return valueText; }

    // Shows the readout for a control bound to a parameter or for a ReadoutText (a meter); false
    // for any other component.
    bool showFor (juce::Component& control);
    void hide();

private:
    juce::RangedAudioParameter* parameterOf (juce::Component&) const;
    bool hasReadout (juce::Component&) const;
    juce::Component* boundControlAt (juce::Component*) const;
    void refresh();
    void place();

    void entered (const juce::MouseEvent&);
    void exited (const juce::MouseEvent&);
    void released();
    void dragged (const juce::MouseEvent&);

    // Hears the mouse over every part of the surface.
    struct Watcher : public juce::MouseListener
    {
        explicit Watcher (ValueReadout& r) : readout (r) {}
        void mouseEnter (const juce::MouseEvent& e) override { readout.entered (e); }
        void mouseExit (const juce::MouseEvent& e) override { readout.exited (e); }
        void mouseUp (const juce::MouseEvent&) override { readout.released(); }
        void mouseDrag (const juce::MouseEvent& e) override { readout.dragged (e); }
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&) override
        {
            readout.entered (e);
        }
        ValueReadout& readout;
    };

    juce::AudioProcessorValueTreeState& state;
    const CRTComboBoxLookAndFeel& fonts;
    juce::Component& surface;
    juce::Component::SafePointer<juce::Component> shownControl;
    juce::String nameText, valueText;
    bool dragging = false;
    Watcher watcher { *this };

    juce::SharedResourcePointer<ParameterWatcher> parameterWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueReadout)
};
} // namespace halvex
