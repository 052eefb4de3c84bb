#pragma once

#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "editor/LimitedKnob.h"
#include "editor/PluginEditor.h"

#include <functional>
#include <thread>
#include <vector>

using namespace halvex;

// The tests find the editor's parts by their component IDs, and check where they sit on the
// editor's 1000 x 400 surface and what they are.
namespace editor_testing
{
enum class Kind
{
    rotaryKnob,
    limitedKnob,
    linearSlider,
    comboBox,
    image,
    panel,
    linkButton,
    visualizer,
    presetBar,
    oversamplingSelector
};

struct Placement
{
    const char* name;
    Kind kind;
    juce::Rectangle<int> bounds;
    int imageWidth = 0; // 0: any
};

// Every part of the editor's surface, in the order they are painted where they overlap.
inline const std::vector<Placement>& layout()
{
    static const std::vector<Placement> table {
        { "leftCircuitryPanel", Kind::panel, { 120, 60, 255, 89 } },
        { "rightCircuitryPanel", Kind::panel, { 625, 60, 255, 89 } },
        { "crossoverPanel", Kind::panel, { 435, 60, 130, 98 } },
        { "splitPanel", Kind::panel, { 435, 264, 130, 98 } },
        { "knobPanel0", Kind::panel, { 75, 144, 112, 162 } },
        { "knobPanel1", Kind::panel, { 193, 144, 112, 162 } },
        { "knobPanel2", Kind::panel, { 311, 144, 112, 162 } },
        { "knobPanel3", Kind::panel, { 813, 144, 112, 162 } },
        { "knobPanel4", Kind::panel, { 695, 144, 112, 162 } },
        { "knobPanel5", Kind::panel, { 577, 144, 112, 162 } },
        { "crossoverKnob", Kind::limitedKnob, { 450, 50, 100, 100 } },
        { "exciterTypeBox", Kind::comboBox, { 452, 135, 96, 20 } },
        { "topCircuitryBox", Kind::comboBox, { 284, 93, 60, 25 } },
        { "bottomCircuitryBox", Kind::comboBox, { 696, 93, 60, 25 } },
        { "topOutputTitle", Kind::image, { 571, 341, 88, 22 }, 787 * 2 },
        { "bottomOutputTitle", Kind::image, { 129, 341, 88, 22 }, 787 * 2 },
        { "topMixTitle", Kind::image, { 557, 313, 86, 23 }, 571 * 2 },
        { "bottomMixTitle", Kind::image, { 115, 313, 86, 23 }, 571 * 2 },
        { "visualizerPanel", Kind::panel, { 435, 160, 130, 130 } },
        { "letterB", Kind::image, { 133, 85, 52, 39 }, 318 },
        { "letterT", Kind::image, { 815, 85, 52, 39 }, 308 },
        { "letterM", Kind::image, { 133, 85, 52, 39 }, 345 },
        { "letterS", Kind::image, { 815, 85, 52, 39 }, 311 },
        { "letterL", Kind::image, { 133, 85, 52, 39 }, 270 },
        { "letterR", Kind::image, { 815, 85, 52, 39 }, 341 },
        { "topShapeKnob", Kind::rotaryKnob, { 567, 159, 132, 132 } },
        { "topShapeTypeBox", Kind::comboBox, { 591, 266, 85, 25 } },
        { "topWarpKnob", Kind::rotaryKnob, { 685, 159, 132, 132 } },
        { "topWarpTypeBox", Kind::comboBox, { 709, 266, 85, 25 } },
        { "topSatKnob", Kind::rotaryKnob, { 803, 159, 132, 132 } },
        { "topSatTypeBox", Kind::comboBox, { 827, 266, 85, 25 } },
        { "bottomShapeKnob", Kind::rotaryKnob, { 65, 159, 132, 132 } },
        { "bottomShapeTypeBox", Kind::comboBox, { 89, 266, 85, 25 } },
        { "bottomWarpKnob", Kind::rotaryKnob, { 183, 159, 132, 132 } },
        { "bottomWarpTypeBox", Kind::comboBox, { 207, 266, 85, 25 } },
        { "bottomSatKnob", Kind::rotaryKnob, { 301, 159, 132, 132 } },
        { "bottomSatTypeBox", Kind::comboBox, { 325, 266, 85, 25 } },
        { "topDryWetSlider", Kind::linearSlider, { 651, 318, 200, 10 } },
        { "topOutputSlider", Kind::linearSlider, { 671, 341, 160, 20 } },
        { "bottomDryWetSlider", Kind::linearSlider, { 209, 318, 200, 10 } },
        { "bottomOutputSlider", Kind::linearSlider, { 229, 341, 160, 20 } },
        { "splitModeBox", Kind::comboBox, { 440, 295, 120, 25 } },
        { "bandLinkButton", Kind::linkButton, { 482, 330, 36, 36 } },
        { "bottomShaperTitle", Kind::image, { 101, 159, 60, 17 }, 869 * 2 },
        { "topShaperTitle", Kind::image, { 603, 159, 60, 17 }, 869 * 2 },
        { "bottomWarperTitle", Kind::image, { 219, 159, 60, 17 }, 837 * 2 },
        { "topWarperTitle", Kind::image, { 721, 159, 60, 17 }, 837 * 2 },
        { "bottomWarmerTitle", Kind::image, { 337, 159, 60, 17 }, 883 * 2 },
        { "topWarmerTitle", Kind::image, { 839, 159, 60, 17 }, 883 * 2 },
        { "leftCircuitryTitle", Kind::image, { 261, 70, 76, 19 }, 910 * 2 },
        { "rightCircuitryTitle", Kind::image, { 663, 70, 76, 19 }, 910 * 2 },
        { "editorVisualizer", Kind::visualizer, { 445, 170, 110, 110 } },
        { "presetBar", Kind::presetBar, { 290, 2, 420, 46 } },
        { "oversamplingSelector", Kind::oversamplingSelector, { 222, 14, 62, 22 } },
        { "logoComponent", Kind::image, { 20, 7, 36, 36 }, 299 },
        { "nameComponent", Kind::image, { 66, 7, 150, 36 }, 729 },
    };

    return table;
}

inline bool isKind (juce::Component& c, Kind kind)
{
    auto* slider = dynamic_cast<juce::Slider*> (&c);

    switch (kind)
    {
        case Kind::rotaryKnob:
            return slider != nullptr && dynamic_cast<LimitedKnob*> (&c) == nullptr && slider->isRotary();
        case Kind::limitedKnob:
            return dynamic_cast<LimitedKnob*> (&c) != nullptr;
        case Kind::linearSlider:
            return slider != nullptr && slider->getSliderStyle() == juce::Slider::LinearHorizontal;
        case Kind::comboBox:
            return dynamic_cast<juce::ComboBox*> (&c) != nullptr;
        case Kind::image:
            return dynamic_cast<juce::ImageComponent*> (&c) != nullptr;
        case Kind::panel:
            return dynamic_cast<juce::ImageButton*> (&c) != nullptr;
        case Kind::linkButton:
            return dynamic_cast<juce::DrawableButton*> (&c) != nullptr;
        case Kind::visualizer:
            return dynamic_cast<HalvexVisualizer*> (&c) != nullptr;
        case Kind::presetBar:
            return dynamic_cast<PresetManagerComponent*> (&c) != nullptr;
        case Kind::oversamplingSelector:
            return dynamic_cast<OversamplingSelector*> (&c) != nullptr;
    }

    return false;
}

// A part's bounds on the editor's surface, whichever panel holds it.
inline juce::Rectangle<int> surfaceBounds (juce::Component& surface, juce::Component& part)
{
    return surface.getLocalArea (part.getParentComponent(), part.getBounds());
}

inline bool matches (juce::Component& surface, juce::Component& c, const Placement& p)
{
    if (c.getComponentID() != p.name || ! isKind (c, p.kind) || surfaceBounds (surface, c) != p.bounds)
        return false;

    if (p.imageWidth != 0)
        if (auto* image = dynamic_cast<juce::ImageComponent*> (&c))
            return image->getImage().getWidth() == p.imageWidth;

    return true;
}

inline const Placement& placementOf (const juce::String& name)
{
    for (auto& p : layout())
        if (name == p.name)
            return p;

    throw std::runtime_error ("no placement named " + name.toStdString());
}

inline bool isListed (const juce::String& id)
{
    for (auto& p : layout())
        if (id == p.name)
            return true;

    return false;
}

// Depth first, back to front: the order in which the parts are painted.
inline void collectParts (juce::Component& parent, std::vector<juce::Component*>& parts)
{
    for (auto* child : parent.getChildren())
    {
        if (isListed (child->getComponentID()))
            parts.push_back (child);
        else
            collectParts (*child, parts);
    }
}

// An editor opened the way a host opens it, on a processor of its own.
struct EditorRig
{
    EditorRig() { open(); }
    ~EditorRig() { close(); }

    void open()
    {
        editor.reset (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
    }

    // As a plug-in wrapper does: the processor forgets its editor before the editor goes.
    void close()
    {
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());

        editor.reset();
    }

    juce::Component& surface() { return halvexEditor().getSurface(); }

    template <typename ComponentType>
    ComponentType& find (const juce::String& id)
    {
        if (auto* found = findByID (*editor, id))
            if (auto* typed = dynamic_cast<ComponentType*> (found))
                return *typed;

        throw std::runtime_error ("no part " + id.toStdString() + " in the editor");
    }

    static juce::Component* findByID (juce::Component& parent, const juce::String& id)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getComponentID() == id)
                return child;

            if (auto* found = findByID (*child, id))
                return found;
        }

        return nullptr;
    }

    juce::Slider& slider (const juce::String& name) { return find<juce::Slider> (name); }
    juce::ComboBox& box (const juce::String& name) { return find<juce::ComboBox> (name); }

    void set (const juce::String& id, float plainValue) { testing_helpers::setPlain (processor, id, plainValue); }

    // Puts the editor in a window of its own, so that mouse events can reach it: low on the
    // screen, away from the screen's centre (where the X pointer starts) and from the top strip,
    // where the host window test moves the real pointer.
    void showOnDesktop()
    {
        editor->setTopLeftPosition (0, 600);
        editor->addToDesktop (0);
        editor->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    // The centre of a part, in the window's coordinates, whatever the scale.
    juce::Point<float> centreOf (const juce::String& id)
    {
        auto& part = find<juce::Component> (id);
        return editor->getLocalArea (&part, part.getLocalBounds()).toFloat().getCentre();
    }

    HalvexAudioProcessorEditor& halvexEditor() { return dynamic_cast<HalvexAudioProcessorEditor&> (*editor); }
    float get (const juce::String& id) { return testing_helpers::getPlain (processor, id); }

    HalvexAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// As a host's automation from its audio thread: the work runs, and ends, on another thread.
inline void onAnotherThread (std::function<void()> work)
{
    std::thread thread (std::move (work));
    thread.join();
}

// Listens to every parameter of a processor for as long as it lives.
struct ParameterTrace : protected juce::AudioProcessorParameter::Listener
{
    explicit ParameterTrace (HalvexAudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~ParameterTrace() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

protected:
    juce::String idOf (int index) const
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        return ranged != nullptr ? ranged->getParameterID() : juce::String (index);
    }

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool) override {}

    HalvexAudioProcessor& processor;
};

// Records, in order, "begin ID", "set ID" and "end ID" for every gesture and host-notifying write
// on the message thread, as a host sees them.
struct GestureLog : ParameterTrace
{
    using ParameterTrace::ParameterTrace;

    juce::StringArray events;

private:
    void parameterValueChanged (int index, float) override
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            events.add ("set " + idOf (index));
    }

    void parameterGestureChanged (int index, bool starting) override
    {
        events.add ((starting ? "begin " : "end ") + idOf (index));
    }
};

// Mouse events delivered through the editor's own desktop window, as the operating system
// delivers them: the framework's whole mouse handling runs (enter, drags, double clicks, wheel).
struct DesktopMouse
{
    explicit DesktopMouse (juce::Component& window) : peer (*window.getPeer()) {}

    // The framework takes the keyboard's modifiers from its own record of them.
    void send (juce::Point<float> at, juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        time += 40;
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                               at,
                               mods,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation,
                               time);
    }

    void moveTo (juce::Point<float> at) { send (at, keys); }
    void press (juce::Point<float> at) { send (at, keys.withFlags (juce::ModifierKeys::leftButtonModifier)); }
    void dragTo (juce::Point<float> at) { press (at); }
    void release (juce::Point<float> at) { send (at, keys); }

    void click (juce::Point<float> at)
    {
        press (at);
        release (at);
    }

    void drag (juce::Point<float> from, juce::Point<float> to, int steps = 5)
    {
        moveTo (from);
        press (from);
        for (int i = 1; i <= steps; ++i)
            dragTo (from + (to - from) * ((float) i / (float) steps));
        release (to);
    }

    void wheel (juce::Point<float> at, float deltaY)
    {
        juce::ModifierKeys::currentModifiers = keys;
        time += 40;
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        peer.handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at, time, details);
    }

    juce::ComponentPeer& peer;
    juce::ModifierKeys keys; // keyboard modifiers held with every event
    juce::int64 time = juce::Time::currentTimeMillis();
};

// Lets queued calls, attachments' asynchronous updates and timers run.
inline void runMessageLoop (int milliseconds = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace editor_testing
