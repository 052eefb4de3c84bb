#pragma once

#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "editor/LimitedKnob.h"
#include "editor/PluginEditor.h"
#include "look/HalvexVisualizer.h"

#include <functional>
#include <thread>
#include <vector>

using namespace halvex;

// The tests find the editor's parts by their component IDs, and check what they are and how they
// sit on the editor's surface.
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
    oversamplingSelector,
    glowButton
};

struct Placement
{
    const char* name;
    Kind kind;
    int imageWidth = 0; // of its image; 0: any
};

// Every part of the editor's surface and what it is, in the order they are painted where they overlap.
inline const std::vector<Placement>& layout()
{
    static const std::vector<Placement> table {
        { "leftCircuitryPanel", Kind::panel },
        { "rightCircuitryPanel", Kind::panel },
        { "crossoverPanel", Kind::panel },
        { "splitPanel", Kind::panel },
        { "knobPanel0", Kind::panel },
        { "knobPanel1", Kind::panel },
        { "knobPanel2", Kind::panel },
        { "knobPanel3", Kind::panel },
        { "knobPanel4", Kind::panel },
        { "knobPanel5", Kind::panel },
        { "crossoverKnob", Kind::limitedKnob },
        { "exciterTypeBox", Kind::comboBox },
        { "topCircuitryBox", Kind::comboBox },
        { "bottomCircuitryBox", Kind::comboBox },
        { "topOutputTitle", Kind::image, 787 * 2 },
        { "bottomOutputTitle", Kind::image, 787 * 2 },
        { "topMixTitle", Kind::image, 571 * 2 },
        { "bottomMixTitle", Kind::image, 571 * 2 },
        { "visualizerPanel", Kind::panel },
        { "letterB", Kind::image, 318 },
        { "letterT", Kind::image, 308 },
        { "letterM", Kind::image, 345 },
        { "letterS", Kind::image, 311 },
        { "letterL", Kind::image, 270 },
        { "letterR", Kind::image, 341 },
        { "topShapeKnob", Kind::rotaryKnob },
        { "topShapeTypeBox", Kind::comboBox },
        { "topWarpKnob", Kind::rotaryKnob },
        { "topWarpTypeBox", Kind::comboBox },
        { "topSatKnob", Kind::rotaryKnob },
        { "topSatTypeBox", Kind::comboBox },
        { "bottomShapeKnob", Kind::rotaryKnob },
        { "bottomShapeTypeBox", Kind::comboBox },
        { "bottomWarpKnob", Kind::rotaryKnob },
        { "bottomWarpTypeBox", Kind::comboBox },
        { "bottomSatKnob", Kind::rotaryKnob },
        { "bottomSatTypeBox", Kind::comboBox },
        { "topDryWetSlider", Kind::linearSlider },
        { "topOutputSlider", Kind::linearSlider },
        { "bottomDryWetSlider", Kind::linearSlider },
        { "bottomOutputSlider", Kind::linearSlider },
        { "splitModeBox", Kind::comboBox },
        { "bandLinkButton", Kind::linkButton },
        { "bottomShaperTitle", Kind::image, 869 * 2 },
        { "topShaperTitle", Kind::image, 869 * 2 },
        { "bottomWarperTitle", Kind::image, 837 * 2 },
        { "topWarperTitle", Kind::image, 837 * 2 },
        { "bottomWarmerTitle", Kind::image, 883 * 2 },
        { "topWarmerTitle", Kind::image, 883 * 2 },
        { "leftCircuitryTitle", Kind::image, 910 * 2 },
        { "rightCircuitryTitle", Kind::image, 910 * 2 },
        { "editorVisualizer", Kind::visualizer },
        { "presetBar", Kind::presetBar },
        { "oversamplingSelector", Kind::oversamplingSelector },
        { "logoComponent", Kind::image, 299 },
        { "nameComponent", Kind::image, 729 },
        { "inputKnob", Kind::rotaryKnob },
        { "outputKnob", Kind::rotaryKnob },
        { "gainLinkButton", Kind::glowButton },
        { "deltaButton", Kind::glowButton },
        { "topAutoGainButton", Kind::glowButton },
        { "bottomAutoGainButton", Kind::glowButton },
        { "topSoloButton", Kind::glowButton },
        { "topMuteButton", Kind::glowButton },
        { "topBypassButton", Kind::glowButton },
        { "bottomSoloButton", Kind::glowButton },
        { "bottomMuteButton", Kind::glowButton },
        { "bottomBypassButton", Kind::glowButton },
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
        case Kind::glowButton:
            return dynamic_cast<GlowButton*> (&c) != nullptr;
    }

    return false;
}

// A part's bounds on the editor's surface, whichever panel holds it.
inline juce::Rectangle<int> surfaceBounds (juce::Component& surface, juce::Component& part)
{
    return surface.getLocalArea (part.getParentComponent(), part.getBounds());
}

inline bool matches (juce::Component& c, const Placement& p)
{
    if (c.getComponentID() != p.name || ! isKind (c, p.kind))
        return false;

    if (p.imageWidth != 0)
        if (auto* image = dynamic_cast<juce::ImageComponent*> (&c))
            return image->getImage().getWidth() == p.imageWidth;

    return true;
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

// A part of the editor by its component ID, searched depth first; null when there is none.
inline juce::Component* findPartByID (juce::Component& parent, const juce::String& id)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getComponentID() == id)
            return child;

        if (auto* found = findPartByID (*child, id))
            return found;
    }

    return nullptr;
}

// Steps the clocks the editor is driven by, as their timers would run them, without waiting on
// the wall clock: the processor's message-thread work (a pending split-mode reset, the latency),
// the shared parameter watcher (every binding, the readout, the editor's watch of the session and
// the display's settings) and the transfer display's own animation.
inline void tick (HalvexAudioProcessor& processor, juce::Component* editor, int times = 1)
{
    juce::SharedResourcePointer<ParameterWatcher> watcher;
    auto* display =
        editor != nullptr ? dynamic_cast<HalvexVisualizer*> (findPartByID (*editor, "editorVisualizer")) : nullptr;

    for (int i = 0; i < times; ++i)
    {
        processor.flushPendingReset();
        processor.updateReportedLatency();
        watcher->tickNow();

        if (display != nullptr)
            display->timerCallback();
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

    EditorSurface& surface() { return find<EditorSurface> ("surface"); }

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
        return findPartByID (parent, id);
    }

    // Steps the editor's clocks by hand, as their timers would run them.
    void tick (int times = 1) { editor_testing::tick (processor, editor.get(), times); }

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

// For what only the framework delivers (a combo box's asynchronous change, a queued call):
// runs the message loop until the condition holds, for at most a generous bound. Returns
// whether it came to hold.
inline bool deliverMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > giveUpAt)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

// Lets whatever is already queued on the message thread run: the calls a closed editor left.
inline void runMessageLoop (int milliseconds = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace editor_testing
