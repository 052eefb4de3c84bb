#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace halvex
{
// The editor's knobs and sliders: the framework's slider, moved ten times more finely while
// Shift or Ctrl (Cmd) is held during a drag or a wheel turn, and telling its parameter binding
// before a wheel turn moves it, so that a whole turn of the wheel can be one host gesture.
class ControlSlider : public juce::Slider
{
public:
    ControlSlider();

    static constexpr float fineFactor = 0.1f;
    static bool isFine (const juce::ModifierKeys&) noexcept;

    std::function<void()> onWheelMove;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    // The slider sees a pointer that moves a tenth as far while the fine modifier is held, so
    // pressing or releasing it mid-drag never makes the value jump.
    juce::Point<float> lastPointer, slowedPointer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlSlider)
};
} // namespace halvex
