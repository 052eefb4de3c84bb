#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "state/StateRestorer.h"

#include <cstdint>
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

    // A restore the history did not make itself (the host's: a project revert, a host-side
    // undo) starts a new history: no step may take the sound back past what the host put in place.
    bool canUndo() const noexcept { return ! undoSteps.empty() && ! restoredElsewhere(); }
    bool canRedo() const noexcept { return ! redoSteps.empty() && ! restoredElsewhere(); }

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
    bool restoredElsewhere() const noexcept { return restorer.getCount() != knownRestoreCount; }
    void forgetStepsBeforeOtherRestores();
    bool travel (std::vector<Step>& from, std::vector<Step>& to, bool backwards);

    juce::AudioProcessorValueTreeState& state;
    StateRestorer& restorer;
    std::function<void()> settle;
    std::vector<Step> undoSteps, redoSteps;
    std::unique_ptr<juce::XmlElement> pendingBefore;
    int openCount = 0;
    // The restorer's count after the history's own last step or travel.
    std::uint32_t knownRestoreCount = 0;
    bool settling = false;
};
} // namespace halvex
