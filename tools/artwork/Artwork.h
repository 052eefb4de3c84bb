#pragma once

#include "Lettering.h"

#include <juce_graphics/juce_graphics.h>

namespace halvex
{
// One function per picture; each returns the picture at its final pixel size.
namespace artwork
{
    juce::Image background();
    juce::Image leftStripe();
    juce::Image rightStripe();

    juce::Image logo();
    juce::Image bandLink();

    juce::Image knobCenter();
    juce::Image knobGradation();

    juce::Image nameLabel (const Lettering&);
    juce::Image title (const Lettering&, const juce::String& word, int width, int height, float displayHeight);
    juce::Image bandLetter (const Lettering&, const juce::String& letter, int width, int height);
} // namespace artwork
} // namespace halvex
