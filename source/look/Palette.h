#pragma once

#include <juce_graphics/juce_graphics.h>

// Every colour the editor draws with, each value once. Read them only while painting or setting
// up components, never from another static's initialiser: they are built at start-up.
namespace halvex::palette
{
// Text and plain tones.
inline const juce::Colour white { 0xffffffff };
inline const juce::Colour softWhite { 0xe6ffffff }; // the transfer trace, menu items at rest
inline const juce::Colour black { 0xff000000 };
inline const juce::Colour transparent { 0x00000000 };
inline const juce::Colour midGrey { 0xff808080 }; // the knob menu's separator
inline const juce::Colour lightGrey { 0xffd3d3d3 }; // lit segments, glows, the dialog's cross
inline const juce::Colour glowYellow { 0xffe7ff29 }; // the transfer trace's glow, the lit band link
inline const juce::Colour turquoise { 0xff40e0d0 }; // the preset bar's status text
inline const juce::Colour teal { 0xff36c0b3 }; // control names
inline const juce::Colour clipRed { 0xffff3b2f }; // a lit clip light, meter segments above 0 dBFS

// Light-grey outlines, faintest first.
inline const juce::Colour boxOutline { 0x38d3d3d3 };
inline const juce::Colour menuSeparator { 0x66d3d3d3 };
inline const juce::Colour panelOutline { 0x99d3d3d3 }; // the preset bar, the dialog's border
inline const juce::Colour buttonOutline { 0xb2d3d3d3 }; // a glow button at rest, the value readout

// Dark surfaces.
inline const juce::Colour panelFill { 0xff0a0e14 }; // menus, glow buttons, the preset bar's top
inline const juce::Colour readoutFill { 0xf00a0e14 };
inline const juce::Colour fieldFill { 0xff04060a }; // the name field, the preset bar's bottom
inline const juce::Colour boxTop { 0xff080c10 }; // a box's gradient, top left
inline const juce::Colour boxBottom { 0xff10161e }; // and bottom right
inline const juce::Colour highlightedRow { 0xff192837 };
inline const juce::Colour displayBackground { 0xff0a0f14 };
inline const juce::Colour dialogBackground { 0xff06080c };
inline const juce::Colour dialogPanel { 0xff080a0e };
inline const juce::Colour surfaceFill { 0xff0a0a0c }; // the editor without its background art
inline const juce::Colour headerTop { 0xff121214 };
inline const juce::Colour headerBottom { 0xff060608 };
inline const juce::Colour unlitSegment { 0x33555555 };
inline const juce::Colour scanline { 0x14000000 };

// White veils over the art, faintest first.
inline const juce::Colour faintSheen { 0x0dffffff }; // a panel under the mouse, the header's shadow line
inline const juce::Colour barVeil { 0x0fffffff };
inline const juce::Colour sheen { 0x1affffff }; // a pressed panel, the display panel under the mouse
inline const juce::Colour headerRule { 0x2effffff };
inline const juce::Colour brightSheen { 0x33ffffff }; // the pressed display panel
} // namespace halvex::palette
