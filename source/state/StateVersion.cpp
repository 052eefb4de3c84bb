/*
 * Reads and writes the format version stamped on a saved root element, and words the notice for a
 * version this build does not know.
 */
#include "StateVersion.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace halvex
{
StateFormat readStateFormat (const juce::XmlElement& root)
{
    // A missing attribute gives a default StateFormat, which is kept apart from the 0 that
    // unreadable text gives.
    if (! root.hasAttribute (stateVersion::attribute.toString()))
        return {};

    const auto text = root.getStringAttribute (stateVersion::attribute).toStdString();
    const auto* first = text.data();
    const auto* last = first + text.size();

    // from_chars alone would take "2abc" as 2, and a sign or a blank is nothing we write.
    if (first == last || ! std::all_of (first, last, [] (char c) { return c >= '0' && c <= '9'; }))
        return { 0 };

    int version = 0;
    const auto [end, error] = std::from_chars (first, last, version);
    juce::ignoreUnused (end);

    // A digit string too long for int, such as twenty nines, reads as the largest int rather than
    // failing.
    if (error == std::errc::result_out_of_range)
        return { std::numeric_limits<int>::max() };

    // A number below unversioned reads as 0, like unreadable text.
    return { version >= stateVersion::unversioned ? version : 0 };
}

void writeStateFormat (juce::XmlElement& root) { root.setAttribute (stateVersion::attribute, stateVersion::current); }

juce::String describeUnknownFormat (StateFormat format)
{
    if (format.isKnown())
        return {};

    if (format.isNewer())
        return "made by a newer Halvex; settings this version does not know were ignored";

    return "its format version is not one this Halvex knows; settings it does not know were ignored";
}
} // namespace halvex
