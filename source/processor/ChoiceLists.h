#pragma once

#include "state/Catalogue.h"

#include <juce_core/juce_core.h>

// The catalogue's names as the framework's string lists, shared by every instance: the full
// names for hosts and menus, the short labels the editor prints on its selectors.
namespace halvex
{
// One column of a catalogue (its names, or its short labels) as a string list.
template <std::size_t size>
juce::StringArray columnOf (const Catalogue<size>& catalogue, const char* CatalogueEntry::*column)
{
    juce::StringArray names;
    for (const auto& entry : catalogue)
        names.add (entry.*column);
    return names;
}

template <std::size_t size>
juce::StringArray namesOf (const Catalogue<size>& catalogue)
{
    return columnOf (catalogue, &CatalogueEntry::name);
}

template <std::size_t size>
juce::StringArray shortNamesOf (const Catalogue<size>& catalogue)
{
    return columnOf (catalogue, &CatalogueEntry::shortName);
}

inline const juce::StringArray shapeTypeNames = namesOf (shapeTypes);
inline const juce::StringArray shapeTypeShortNames = shortNamesOf (shapeTypes);

inline const juce::StringArray warpTypeNames = namesOf (warpTypes);
inline const juce::StringArray warpTypeShortNames = shortNamesOf (warpTypes);

inline const juce::StringArray saturationTypeNames = namesOf (saturationTypes);
inline const juce::StringArray saturationTypeShortNames = shortNamesOf (saturationTypes);

inline const juce::StringArray circuitryTypeNames = namesOf (circuitryTypes);
inline const juce::StringArray circuitryTypeShortNames = shortNamesOf (circuitryTypes);

inline const juce::StringArray exciterTypeNames = namesOf (exciterTypes);

inline const juce::StringArray splitModeNames = namesOf (splitModes);

inline const juce::StringArray oversamplingNames = namesOf (oversamplingFactors);
inline const juce::StringArray renderOversamplingNames = namesOf (renderOversamplingFactors);
inline const juce::StringArray oversamplingFilterNames = namesOf (oversamplingFilters);
inline const juce::StringArray antiAliasingNames = namesOf (antiAliasingModes);
} // namespace halvex
