#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <utility>
#include <vector>

namespace halvex
{
// Parameters made, in the host's order, before anyone owns them.
//
// The framework's state tree starts a timer on the message thread as it is made, and that timer
// walks the tree's parameters. A host may build the plug-in on a thread of its own while the
// message thread runs (the VST3 wrapper on Linux does), so the tree must receive its parameters
// in one quick pass right after it is made, not one by one while the slow work of making each
// goes on: that is the part done here, first.
class PendingParameters
{
public:
    // A parameter for the state tree (the sound's).
    template <typename ParameterType, typename... Args>
    ParameterType& inTree (Args&&... args)
    {
        return add<ParameterType> (true, std::forward<Args> (args)...);
    }

    // A parameter the processor owns itself, outside the tree (the project's).
    template <typename ParameterType, typename... Args>
    ParameterType& own (Args&&... args)
    {
        return add<ParameterType> (false, std::forward<Args> (args)...);
    }

    // Hands every parameter over in the order they were made, the tree's to the tree and the
    // others to its processor, then gives the tree its state.
    void handTo (juce::AudioProcessorValueTreeState& tree, const juce::Identifier& stateType)
    {
        for (auto& pending : parameters)
        {
            if (pending.inTree)
                tree.createAndAddParameter (std::move (pending.parameter));
            else
                tree.processor.addParameter (pending.parameter.release());
        }

        parameters.clear();
        tree.state = juce::ValueTree (stateType);
    }

private:
    template <typename ParameterType, typename... Args>
    ParameterType& add (bool inTree, Args&&... args)
    {
        auto parameter = std::make_unique<ParameterType> (std::forward<Args> (args)...);
        auto& reference = *parameter;
        parameters.push_back ({ std::move (parameter), inTree });
        return reference;
    }

    struct Pending
    {
        std::unique_ptr<juce::RangedAudioParameter> parameter;
        bool inTree;
    };
    std::vector<Pending> parameters;
};

// The state tree, given its parameters, all made beforehand, as it is made.
struct ParameterTree : juce::AudioProcessorValueTreeState
{
    ParameterTree (juce::AudioProcessor& owner, PendingParameters& pending, const juce::Identifier& stateType)
        : juce::AudioProcessorValueTreeState (owner, nullptr)
    {
        pending.handTo (*this, stateType);
    }
};
} // namespace halvex
