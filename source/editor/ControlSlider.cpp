/*
 * Changes the slider's mouse handling so the base class follows a pointer that moves a tenth as
 * far while a fine modifier is held. Wheel deltas are scaled the same way. mouseDown resets both
 * points, each drag adds the scaled movement, and mouseUp reports the slowed point.
 */
#include "ControlSlider.h"

namespace halvex
{
ControlSlider::ControlSlider()
{
    // Ctrl means fine movement here, not the framework's switch to velocity dragging.
    setVelocityModeParameters (1.0, 1, 0.0, false);
}

bool ControlSlider::isFine (const juce::ModifierKeys& mods) noexcept
{
    return mods.isShiftDown() || mods.isCtrlDown() || mods.isCommandDown();
}

void ControlSlider::mouseDown (const juce::MouseEvent& e)
{
    lastPointer = slowedPointer = e.position;
    juce::Slider::mouseDown (e);
}

void ControlSlider::mouseDrag (const juce::MouseEvent& e)
{
    // A 20 px drag with Shift held moves the slowed point by 2 px.
    slowedPointer += (e.position - lastPointer) * (isFine (e.mods) ? fineFactor : 1.0f);
    lastPointer = e.position;
    juce::Slider::mouseDrag (e.withNewPosition (slowedPointer));
}

void ControlSlider::mouseUp (const juce::MouseEvent& e) { juce::Slider::mouseUp (e.withNewPosition (slowedPointer)); }

void ControlSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Runs before the slider moves, and only while it is enabled.
    if (isEnabled() && onWheelMove != nullptr)
        onWheelMove();

    auto turned = wheel;

    if (isFine (e.mods))
    {
        turned.deltaX *= fineFactor;
        turned.deltaY *= fineFactor;
    }

    juce::Slider::mouseWheelMove (e, turned);
}
} // namespace halvex
