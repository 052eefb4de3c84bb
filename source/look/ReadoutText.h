#pragma once

#include <juce_core/juce_core.h>

namespace halvex
{
// A part of the editor that is no parameter's control but still shows its value in the hover
// readout (a meter): the two lines the readout prints.
class ReadoutText
{
public:
    virtual ~ReadoutText() = default;
    virtual juce::String getReadoutName() const = 0;
    virtual juce::String getReadoutValue() const = 0;
};
} // namespace halvex
