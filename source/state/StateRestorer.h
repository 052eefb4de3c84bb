#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>

namespace halvex
{
// The one way the parameters are replaced wholesale, whatever brings the new state: the host's
// saved state, a preset, an undo step or A/B switch, a renderer's starting state.
//
// Each replacement is marked once on a counter that is odd while it is under way, so that
//  - the audio thread keeps its settings through it and takes all the new ones after it;
//  - a change the plug-in makes in answer to a user's change (the split-mode reset of Poly
//    Control) is not made for a restored state, which brings its own values;
//  - whoever shows the state (the preset bar) learns that it was replaced by comparing counts.
class StateRestorer
{
public:
    explicit StateRestorer (juce::AudioProcessorValueTreeState& stateToRestore) : state (stateToRestore) {}

    // Replaces the parameters with a saved "PARAMETERS" element as one restore; alongside, when
    // given, runs within it after the tree is replaced (the host state's other parts). Returns
    // false, and changes and marks nothing, for anything else (see makeRestorableTree).
    bool restore (const juce::XmlElement* parameters, const std::function<void()>& alongside = {});

    // Runs replaceState as one restore, for a state that is more than the parameter tree (the
    // host's carries parameters outside it; a renderer sets some on top of a preset). Restores
    // may nest: only the outermost one counts.
    template <typename ReplaceState>
    decltype (auto) replace (ReplaceState&& replaceState)
    {
        const Scope scope (*this);
        return replaceState();
    }

    // Any thread. Each restore adds two: one as it starts, one as it ends.
    std::uint32_t getCount() const noexcept { return count.load(); }
    bool isUnderway() const noexcept { return (getCount() & 1u) != 0; }

    // Called on the restoring thread as a restore starts, before any parameter changes.
    std::function<void()> onRestoreStarting;

private:
    struct Scope
    {
        explicit Scope (StateRestorer&);
        ~Scope();
        StateRestorer& owner;
    };

    juce::AudioProcessorValueTreeState& state;
    std::atomic<std::uint32_t> count { 0 };
    std::atomic<int> depth { 0 };

    JUCE_DECLARE_NON_COPYABLE (StateRestorer)
};
} // namespace halvex
