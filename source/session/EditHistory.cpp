/*
 * Records undo steps as whole-settings snapshots. One is taken when the outermost open happens and
 * one when the matching close ends. Opens and closes come from host gestures on the message thread
 * or from beginAction/endAction. Undo applies a step's before and moves the step to redo, and redo
 * does the reverse. knownRestoreCount is compared with the restorer's count, and a restore this
 * class did not make wipes both lists.
 */
#include "EditHistory.h"

#include "ParameterSnapshot.h"

namespace halvex
{
EditHistory::EditHistory (juce::AudioProcessorValueTreeState& stateToWatch,
                          StateRestorer& stateRestorer,
                          std::function<void()> settleFunction)
    : state (stateToWatch)
    , restorer (stateRestorer)
    , settle (std::move (settleFunction))
    , knownRestoreCount (stateRestorer.getCount())
{
    for (auto* parameter : state.processor.getParameters())
        parameter->addListener (this);
}

EditHistory::~EditHistory()
{
    for (auto* parameter : state.processor.getParameters())
        parameter->removeListener (this);
}

// Gestures may overlap (a linked pair, a wheel turn that becomes a drag): the step spans them all.
void EditHistory::parameterGestureChanged (int, bool starting)
{
    // Gestures fired while settle runs, or from another thread, open no step of their own.
    if (settling || ! juce::MessageManager::existsAndIsCurrentThread())
        return;

    if (starting)
        open();
    else
        close();
}

void EditHistory::beginAction() { open(); }

void EditHistory::endAction() { close(); }

void EditHistory::forgetStepsBeforeOtherRestores()
{
    if (! restoredElsewhere())
        return;

    clear();
    knownRestoreCount = restorer.getCount();
}

void EditHistory::open()
{
    // Only the outermost open takes the before snapshot. For two overlapping gestures the count
    // goes 0 to 1 (snapshot) and 1 to 2, and the closes go 2 to 1 (return) and 1 to 0 (record).
    if (openCount++ == 0)
    {
        forgetStepsBeforeOtherRestores();
        pendingBefore = snapshot::take (state);
    }
}

void EditHistory::close()
{
    if (openCount == 0 || --openCount > 0)
        return;

    if (settle != nullptr)
    {
        const juce::ScopedValueSetter<bool> quiet (settling, true);
        settle();
    }

    auto after = snapshot::take (state);

    // Restores made inside the step (a preset load, an A/B switch) are the step's own.
    knownRestoreCount = restorer.getCount();

    // A step whose settings ended unchanged is not recorded and leaves redo intact.
    if (pendingBefore == nullptr || after == nullptr || snapshot::same (pendingBefore.get(), after.get()))
        return;

    undoSteps.push_back ({ std::move (pendingBefore), std::move (after) });
    redoSteps.clear();

    // The 101st step drops the oldest.
    if ((int) undoSteps.size() > maximumSteps)
        undoSteps.erase (undoSteps.begin());
}

bool EditHistory::undo() { return travel (undoSteps, redoSteps, true); }

bool EditHistory::redo() { return travel (redoSteps, undoSteps, false); }

bool EditHistory::travel (std::vector<Step>& from, std::vector<Step>& to, bool backwards)
{
    if (openCount > 0)
        return false;

    forgetStepsBeforeOtherRestores();
    if (from.empty())
        return false;

    auto step = std::move (from.back());
    from.pop_back();

    const auto& target = backwards ? step.before : step.after;
    const auto applied = target != nullptr && snapshot::apply (restorer, *target);

    to.push_back (std::move (step));
    // The apply just made counts as the history's own, so it does not wipe the lists.
    knownRestoreCount = restorer.getCount();
    return applied;
}

void EditHistory::clear()
{
    undoSteps.clear();
    redoSteps.clear();
}
} // namespace halvex
