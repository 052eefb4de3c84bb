#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace halvex
{
// Everything Halvex reads as XML comes from outside: a host's saved project, a preset someone
// shared, the settings file. The framework's parser is recursive and follows DOCTYPE
// declarations (entities, even external files), so text is parsed only after a scan has shown
// that its markup is plain and shallow.
namespace stateXmlLimits
{
    // A saved state is a few kilobytes, at most five elements deep.
    inline constexpr size_t maximumBytes = 4 * 1024 * 1024;
    inline constexpr int maximumNesting = 16;
} // namespace stateXmlLimits

// Why this text is not parsed, or empty when it may be: bytes that are not UTF-8 or hold a NUL,
// declarations (DOCTYPE and the like), entities other than the five standard ones and
// character references, processing instructions inside elements, tags the format never writes,
// or elements nested deeper than maximumNesting. Text inside attribute values, comments, CDATA
// sections and processing instructions counts as text, however much markup it seems to hold.
juce::String findUnsafeMarkup (const char* text, size_t numBytes);

// Parses saved-state XML given as UTF-8 bytes, refusing what findUnsafeMarkup refuses and
// anything larger than maximumBytes. On refusal returns null and, when asked, says why.
std::unique_ptr<juce::XmlElement> parseStateXml (const void* utf8, size_t numBytes, juce::String* whyRefused = nullptr);

// The same for a block written by copyXmlToBinary (host state).
std::unique_ptr<juce::XmlElement>
    parseStateBlock (const void* data, int sizeInBytes, juce::String* whyRefused = nullptr);

// Reads and parses an XML file of ours (a preset, the settings file): only a regular file (not
// a device, a FIFO or a folder), at most maximumBytes, through parseStateXml.
std::unique_ptr<juce::XmlElement> readStateFile (const juce::File& file, juce::String* whyRefused = nullptr);
} // namespace halvex
