#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "state/StateRestorer.h"

#include <functional>
#include <memory>
#include <vector>

namespace halvex
{
// Undo and redo over the settings. Every host gesture made on the message thread (a drag, a
// wheel turn, a click in the editor) becomes one step, as does anything bracketed by
// beginAction/endAction (a preset load, an A/B switch). A step holds the whole settings before
// and after, so undoing it brings back exactly what was there, the split mode's Poly Control
// included. Message thread only; automation from the host is not recorded.
class EditHistory : private juce::AudioProcessorParameter::Listener
{
public:
    // settle runs after the last gesture of a step ends, before the step's outcome is taken:
    // a change the plug-in makes in answer (the split-mode reset of Poly Control) joins the step.
    EditHistory (juce::AudioProcessorValueTreeState&, StateRestorer&, std::function<void()> settle);
    ~EditHistory() override;

    static constexpr int maximumSteps = 100;

    bool canUndo() const noexcept { return ! undoSteps.empty(); }
    bool canRedo() const noexcept { return ! redoSteps.empty(); }

    // False when there is nothing to undo or redo, or while a gesture is under way.
    bool undo();
    bool redo();

    void beginAction();
    void endAction();

    void clear();

private:
    struct Step
    {
        std::unique_ptr<juce::XmlElement> before, after;
    };

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override;
    void open();
    void close();
    bool travel (std::vector<Step>& from, std::vector<Step>& to, bool backwards);

    juce::AudioProcessorValueTreeState& state;
    StateRestorer& restorer;
    std::function<void()> settle;
    std::vector<Step> undoSteps, redoSteps;
    std::unique_ptr<juce::XmlElement> pendingBefore;
    int openCount = 0;
    bool settling = false;
};
} // namespace halvex
