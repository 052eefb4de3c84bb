#pragma once

#include <juce_graphics/juce_graphics.h>

namespace halvex
{
// A rough mock of the editor window built from the generated pictures at the sizes and places
// the editor shows them, to judge the art where it is actually seen.
juce::Image previewSheet (const juce::File& resourceFolder);
} // namespace halvex
