#pragma once

#include "editor/ParameterBindings.h"
#include "look/CRTComboBoxLookAndFeel.h"

#include <memory>

namespace halvex
{
// The small oversampling selector in the header: a CRT box for the live factor, and behind a
// right-click a menu for the factor an offline render uses.
class OversamplingSelector : public juce::Component
{
public:
    OversamplingSelector (juce::RangedAudioParameter& oversampling, juce::RangedAudioParameter& renderOversampling);
    ~OversamplingSelector() override;

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    // Opens the render-factor menu (what a right-click does).
    void showRenderMenu();

private:
    juce::RangedAudioParameter& renderParameter;
    CRTComboBoxLookAndFeel lookAndFeel;
    juce::ComboBox box;
    std::unique_ptr<ComboBoxBinding> binding;
};
} // namespace halvex
