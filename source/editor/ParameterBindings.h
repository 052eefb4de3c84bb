#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Ties an editor control to a parameter, both ways. Unlike the framework's attachments, a
// change made on another thread (host automation on the audio thread) never posts a message
// from there: it only raises a flag, and the binding's own timer shows the new value. A change
// on the message thread shows at once. Every change made with the mouse is a host gesture.
class ParameterBinding : private juce::AudioProcessorParameter::Listener,
                         private juce::Timer
{
public:
    ~ParameterBinding() override;

    // Message thread: shows the parameter's value now.
    virtual void show() = 0;

protected:
    explicit ParameterBinding (juce::RangedAudioParameter&);

    // Call at the end of a subclass's constructor, when show() can run.
    void startFollowing();

    // Sets the parameter from the control: inside a drag as part of its gesture, otherwise as
    // a gesture of its own.
    void setFromControl (float plainValue);
    void beginDrag();
    void endDrag();

    juce::RangedAudioParameter& parameter;
    bool showing = false; // set while show() moves the control, so its callbacks do not echo

private:
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool) override {}
    void timerCallback() override;

    std::atomic<bool> changedElsewhere { false };
    bool dragging = false;
};

class SliderBinding final : public ParameterBinding,
                            private juce::Slider::Listener
{
public:
    SliderBinding (juce::AudioProcessorValueTreeState&, const juce::String& parameterID, juce::Slider&);
    ~SliderBinding() override;

    void show() override;

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override { beginDrag(); }
    void sliderDragEnded (juce::Slider*) override { endDrag(); }

    juce::Slider& slider;
};

class ComboBoxBinding final : public ParameterBinding,
                              private juce::ComboBox::Listener
{
public:
    ComboBoxBinding (juce::AudioProcessorValueTreeState&, const juce::String& parameterID, juce::ComboBox&);
    ComboBoxBinding (juce::RangedAudioParameter&, juce::ComboBox&);
    ~ComboBoxBinding() override;

    void show() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;

    juce::ComboBox& box;
};
