#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "state/ModulationCatalogue.h"

#include <array>
#include <functional>

namespace halvex
{
// Over the main page: on each control a slot moves, the range the modulation sweeps (an arc
// around a knob, a bar under a slider) and a dot where the sound is now. Takes no clicks.
class ModulationRings : public juce::Component
{
public:
    explicit ModulationRings (juce::AudioProcessorValueTreeState&);

    // How far the modulation moves a target now, as a share of its range (none when unset).
    std::function<float (int target)> currentOffset;

    // The control that shows a target (in this component's coordinates, its parent's).
    void setControl (ModTarget, juce::Slider*);

    // On the editor's tick: repaints when what it shows moved.
    void update();

    void paint (juce::Graphics&) override;

    // What a target's ring shows, as normalised positions of its control: the setting, the
    // lowest and highest the slots can reach and where the sound is now.
    struct Sweep
    {
        bool shown = false;
        float value = 0.0f, low = 0.0f, high = 0.0f, now = 0.0f;
        bool operator== (const Sweep& o) const noexcept
        {
            return shown == o.shown && value == o.value && low == o.low && high == o.high && now == o.now;
        }
    };

    Sweep sweepOf (ModTarget) const;

private:
    juce::AudioProcessorValueTreeState& state;
    std::array<juce::Slider*, numModTargets> controls {};
    std::array<Sweep, numModTargets> shown {};
};
} // namespace halvex
