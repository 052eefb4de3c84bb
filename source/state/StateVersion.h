#pragma once

#include <juce_core/juce_core.h>

namespace halvex
{
// Every saved state (the host's, a preset file) says on its root element which format wrote it,
// so that a later Halvex can read today's states as they were meant, and this one can tell when
// a state comes from a later Halvex. States written before the attribute existed are version 1;
// version 2 is version 1 with the attribute, nothing else.
namespace stateVersion
{
    inline constexpr int current = 2;
    inline constexpr int unversioned = 1;
    inline const juce::Identifier attribute { "formatVersion" };
} // namespace stateVersion

// What a saved state's root element says about its format.
struct StateFormat
{
    // 0 when the attribute is there but holds no version number ("abc", "1e99", "-3").
    int version = stateVersion::unversioned;

    bool isKnown() const noexcept { return version >= stateVersion::unversioned && version <= stateVersion::current; }
    bool isNewer() const noexcept { return version > stateVersion::current; }

    bool operator== (const StateFormat& other) const noexcept { return version == other.version; }
    bool operator!= (const StateFormat& other) const noexcept { return ! operator== (other); }
};

// Reads the attribute: absent means version 1. Only plain decimal digits make a version; a number
// too large to hold is still a newer one.
StateFormat readStateFormat (const juce::XmlElement& root);

// Marks a state about to be saved with this build's format.
void writeStateFormat (juce::XmlElement& root);

// Empty for a format this build knows; otherwise what the user should hear about a state that
// was still loaded as far as this build understands it.
juce::String describeUnknownFormat (StateFormat format);
} // namespace halvex
