/*
 * Runs audio processing and random parameter automation on two threads of their own while the
 * message thread opens, ticks and closes the editor twelve times, then checks that every output
 * sample stayed finite. The threads share the rig's processor and two atomic flags: running ends
 * both loops and allFinite collects any non-finite sample. Once both threads are joined, a fresh
 * editor must show exactly what the parameters hold.
 */
#include "EditorTestHelpers.h"
#include "processor/ChoiceLists.h"

#include <atomic>

using namespace editor_testing;

// As in a session: audio running, automation moving everything, and the user opening and
// closing the window again and again.
TEST (EditorUnderLoad, OpensAndClosesWhileAudioRunsAndAutomationMovesParameters)
{
    EditorRig rig;
    // The rig opens an editor when it is built; closing it here lets each cycle below begin with
    // open().
    rig.close();
    rig.processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    std::atomic<bool> allFinite { true };

    // Fixed seed 3 gives repeatable noise within ±0.8, processed in place; any non-finite sample
    // left in the buffer clears allFinite.
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            juce::Random random (3);
            while (running)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (ch, i, 0.8f * (2.0f * random.nextFloat() - 1.0f));

                rig.processor.processBlock (buffer, midi);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        if (! std::isfinite (buffer.getSample (ch, i)))
                            allFinite = false;
            }
        });

    std::thread automation (
        [&]
        {
            juce::Random random (4);
            const auto parameters = testing_helpers::stateParameters (rig.processor);
            while (running)
            {
                // Picks an index in [0, size) and writes a normalized value in [0, 1) from this
                // thread, as host automation does, then pauses 200 µs.
                parameters[(size_t) random.nextInt ((int) parameters.size())]->setValueNotifyingHost (
                    random.nextFloat());
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });

    for (int cycle = 0; cycle < 12; ++cycle)
    {
        rig.open();
        rig.tick (2);
        rig.close();
        rig.tick();
    }

    // The flag must drop before the joins, or neither loop would ever end.
    running = false;
    audio.join();
    automation.join();
    EXPECT_TRUE (allFinite.load());

    // With everything quiet, a fresh window shows exactly what the parameters hold; linked, the
    // Bottom controls show the Top band's, which the sound then uses.
    rig.open();
    rig.tick();

    // Above 0.5 counts as linked; shown then maps a Bottom ID to its Top twin, e.g.
    // halvexBottomWarpAmount becomes halvexTopWarpAmount.
    const bool linked = rig.get ("halvexLinkBands") > 0.5f;
    auto shown = [linked] (const char* id)
    { return linked ? juce::String (id).replace ("Bottom", "Top") : juce::String (id); };

    struct Binding
    {
        const char* control;
        const char* parameter;
    };

    for (const auto& b : { Binding { "topShapeKnob", "halvexTopShapeAmount" },
                           Binding { "bottomWarpKnob", "halvexBottomWarpAmount" },
                           Binding { "topSatKnob", "halvexTopSatAmount" },
                           Binding { "bottomOutputSlider", "halvexBottomOutputLevel" },
                           Binding { "topDryWetSlider", "halvexTopDryWet" },
                           Binding { "crossoverKnob", "halvexCrossover" } })
        EXPECT_NEAR (rig.slider (b.control).getValue(), rig.get (shown (b.parameter)), 1e-6) << b.control;

    const auto shapeIndex = (int) rig.get ("halvexTopShapeType");
    EXPECT_EQ (rig.box ("topShapeTypeBox").getText(), halvex::shapeTypeShortNames[shapeIndex]);
    const auto circuitryIndex = (int) rig.get (shown ("halvexBottomCircuitryType"));
    EXPECT_EQ (rig.box ("bottomCircuitryBox").getText(), halvex::circuitryTypeShortNames[circuitryIndex]);
    // Combo box IDs start at 1, so split mode 0 shows as ID 1.
    EXPECT_EQ (rig.box ("splitModeBox").getSelectedId(), (int) rig.get ("halvexSplitMode") + 1);
}
