#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvex
{
// The editor's bitmap artwork, decoded once per editor and shared by its panels.
struct EditorArtwork
{
    EditorArtwork();

    juce::Image background, leftStripe, rightStripe;
    juce::Image logo, name;
    juce::Image shaperTitle, warperTitle, warmerTitle, circuitryTitle, mixTitle, outputTitle;
    juce::Image letterB, letterT, letterM, letterS, letterL, letterR;
    juce::Image bandLink, bandLinkTinted, bandLinkLit;

    // Held at twice its pixel size and drawn scaled down, which keeps thin lettering crisp.
    static juce::Image upscaled (const juce::Image&);
    static juce::Image decode (const void* data, int size);
    static void setTitleImage (juce::ImageComponent&, const juce::Image&);
};
} // namespace halvex
