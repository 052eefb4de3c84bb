#pragma once

#include "editor/ParameterBindings.h"
#include "look/CRTComboBoxLookAndFeel.h"

#include <memory>

namespace halvex
{
// The parameters behind the selector: the live factor, the 1x switch that stands in front of it,
// the render factor, the oversampling filters' kind and the stages' anti-aliasing.
struct OversamplingParameters
{
    juce::RangedAudioParameter& factor;
    juce::RangedAudioParameter& off;
    juce::RangedAudioParameter& render;
    juce::RangedAudioParameter& filter;
    juce::RangedAudioParameter& antiAliasing;
};

// The small oversampling selector in the header: a CRT box for the live factor (1x, then the
// factors in order), and behind a right-click a menu for the factor an offline render uses, the
// kind of oversampling filter and the anti-aliasing.
class OversamplingSelector : public juce::Component
{
public:
    explicit OversamplingSelector (const OversamplingParameters&);
    ~OversamplingSelector() override;

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    // Opens the render-factor, filter and anti-aliasing menu (what a right-click does).
    void showRenderMenu();

private:
    void showChoice();
    void takeChoice();

    OversamplingParameters parameters;
    CRTComboBoxLookAndFeel lookAndFeel;
    juce::ComboBox box;
    // Unseen controls the two parameters are bound to; the box shows and sets them together.
    juce::ComboBox factorBox;
    juce::ToggleButton offButton;
    std::unique_ptr<ComboBoxBinding> factorBinding;
    std::unique_ptr<ButtonBinding> offBinding;
};
} // namespace halvex
