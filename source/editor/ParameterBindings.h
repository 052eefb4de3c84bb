#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ParameterWatcher.h"

#include <atomic>
#include <functional>

namespace halvex
{
// Any of the processor's parameters by ID: the tree's, then the project's own outside it (the
// bypass, the oversampling choices, the listening aids). Null when there is none.
juce::RangedAudioParameter* findParameter (const juce::AudioProcessorValueTreeState&, const juce::String& id);

// Ties an editor control to a parameter, both ways. Unlike the framework's attachments, a
// change made on another thread (host automation on the audio thread) never posts a message
// from there: it only raises a flag, and the next tick of the editor's one ParameterWatcher
// shows the new value. A change
// on the message thread shows at once. Every change made with the mouse is a host gesture: a
// drag is one, and so is a turn of the wheel, which ends once the wheel has rested a moment.
// The control carries its parameter's ID as the property "parameterID", for value readouts.
class ParameterBinding
{
public:
    virtual ~ParameterBinding();

    // Message thread: shows the parameter's value now.
    virtual void show() = 0;

    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }

    // Runs on the message thread after the control has been moved to show a new value.
    std::function<void()> onShown;

    static constexpr const char* parameterIDProperty = "parameterID";
    static constexpr int wheelRestTicks = 12; // of the watcher's 30 Hz: 0.4 s

protected:
    explicit ParameterBinding (juce::RangedAudioParameter&);

    // Call at the end of a subclass's constructor, when show() can run.
    void startFollowing();

    // Sets the parameter from the control: inside a drag as part of its gesture, otherwise as
    // a gesture of its own.
    void setFromControl (float plainValue);
    void beginDrag();
    void endDrag();
    void wheelMoved();

    juce::RangedAudioParameter& parameter;
    bool showing = false; // set while show() moves the control, so its callbacks do not echo

private:
    void showAndTell();
    // Any thread: a change of the parameter. On the message thread it shows at once, elsewhere
    // at the next tick.
    void parameterChanged();
    void tick();

    bool inGesture() const noexcept { return dragging || wheeling; }

    // Hears the parameter on any thread. A member rather than a base class: the host's
    // automation may call it while the binding is being destroyed on the message thread, and a
    // base would then be called through an object whose derived part is already gone.
    struct ParameterListener final : juce::AudioProcessorParameter::Listener
    {
        explicit ParameterListener (ParameterBinding& b) : binding (b) {}
        void parameterValueChanged (int, float) override { binding.parameterChanged(); }
        void parameterGestureChanged (int, bool) override {}
        ParameterBinding& binding;
    };

    std::atomic<bool> changedElsewhere { false };
    ParameterListener listener { *this };
    bool dragging = false;
    bool wheeling = false;
    int wheelQuietTicks = 0;
    juce::SharedResourcePointer<ParameterWatcher> watcher;
};

class SliderBinding final : public ParameterBinding, private juce::Slider::Listener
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

class ComboBoxBinding final : public ParameterBinding, private juce::ComboBox::Listener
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

// A toggle button for an on/off parameter; a click is a gesture of its own.
class ButtonBinding final : public ParameterBinding
{
public:
    ButtonBinding (juce::AudioProcessorValueTreeState&, const juce::String& parameterID, juce::Button&);
    ButtonBinding (juce::RangedAudioParameter&, juce::Button&);
    ~ButtonBinding() override;

    void show() override;

private:
    juce::Button& button;
};
} // namespace halvex
