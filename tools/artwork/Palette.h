#pragma once

#include <juce_graphics/juce_graphics.h>

namespace halvex
{
// The interface's tones: every picture is drawn from these so the art and the controls match.
namespace palette
{
    constexpr juce::uint32 panel = 0xFF0A0E14;
    constexpr juce::uint32 panelRaised = 0xFF111923;
    constexpr juce::uint32 panelDeep = 0xFF05070A;
    constexpr juce::uint32 bevelLight = 0xFF2C3846;
    constexpr juce::uint32 bevelDark = 0xFF020304;
    constexpr juce::uint32 line = 0xFFD3D3D3;
    constexpr juce::uint32 lineBright = 0xFFF2F4F5;
    constexpr juce::uint32 lineDim = 0xFFA9AEB3;
    constexpr juce::uint32 turquoise = 0xFF40E0D0;
    constexpr juce::uint32 turquoiseDeep = 0xFF1E8A80;
    constexpr juce::uint32 lime = 0xFFE7FF29;
    constexpr juce::uint32 limeDeep = 0xFF8FA012;

    inline juce::Colour colour (juce::uint32 argb) { return juce::Colour (argb); }
} // namespace palette
} // namespace halvex
