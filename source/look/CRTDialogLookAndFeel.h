#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvex
{
// The CRT dialog's close button: a small light-grey cross inside the dialog's panel, instead of
// the framework's coloured title-bar button that would sit across the panel's border.
class CRTDialogLookAndFeel : public juce::LookAndFeel_V4
{
public:
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&,
                                        int titleBarX,
                                        int titleBarY,
                                        int titleBarW,
                                        int titleBarH,
                                        juce::Button* minimiseButton,
                                        juce::Button* maximiseButton,
                                        juce::Button* closeButton,
                                        bool positionTitleBarButtonsOnLeft) override;
};
} // namespace halvex
