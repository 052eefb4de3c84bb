#include "PluginHostFixture.h"

// What a DAW session does with the plug-in, step by step through the VST3 interface: the steps
// follow each other directly, with no message loop of the host's in between.
namespace
{
juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* p : instance.getParameters())
        if (p->getName (100) == name)
            return p;

    ADD_FAILURE() << "no parameter named " << name;
    return nullptr;
}

// What values one of the plug-in's parameters was given, by the host or by the plug-in itself.
struct ValueWatch final : juce::AudioProcessorParameter::Listener
{
    explicit ValueWatch (juce::AudioProcessorParameter* watched) : parameter (watched)
    {
        if (parameter != nullptr)
            parameter->addListener (this);
    }

    ~ValueWatch() override
    {
        if (parameter != nullptr)
            parameter->removeListener (this);
    }

    void parameterValueChanged (int, float newValue) override { last.store (newValue); }
    void parameterGestureChanged (int, bool) override {}

    // The plug-in makes its own changes (the split-mode reset of Poly Control) on its own message
    // thread, which runs beside the session's steps.
    bool waitFor (float normalised, int timeoutMs = 10000) const
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (std::abs (last.load() - normalised) > 1.0e-3f)
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            juce::Thread::sleep (1);
        }

        return true;
    }

    juce::AudioProcessorParameter* parameter;
    std::atomic<float> last { -1.0f };
};

struct Session
{
    explicit Session (std::unique_ptr<juce::AudioPluginInstance> loaded) : instance (std::move (loaded))
    {
        if (instance != nullptr)
            instance->prepareToPlay (48000.0, 256);
    }

    ~Session()
    {
        if (instance != nullptr)
            instance->releaseResources();
    }

    void block()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);
    }

    void set (const juce::String& name, float normalised)
    {
        if (auto* p = parameterNamed (*instance, name))
            p->setValueNotifyingHost (normalised);
    }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        return state;
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace

TEST_F (PluginHostFixture, ALaterPolyControlChangeOutlivesTheSplitModeReset)
{
    struct Sequence
    {
        const char* description;
        float fromMode, toMode, resetTo;
        int blocksBefore;
        float polyControl;
        int blocksAfter;
    };

    const Sequence sequences[] = {
        { "Band, one block, Poly 0.3, one block", 0.5f, 0.0f, 0.5f, 1, 0.3f, 1 },
        { "Mid/Side, one block, Poly 0.7, two blocks", 0.0f, 0.5f, 0.0f, 1, 0.7f, 2 },
    };

    for (const auto& s : sequences)
    {
        SCOPED_TRACE (s.description);
        Session session (instantiate (48000.0, 256));
        ASSERT_NE (session.instance, nullptr);

        session.set ("Split Mode", s.fromMode);
        session.block();
        // Watched from before the change: the plug-in's own message thread may make the reset
        // before this thread takes its next step.
        const ValueWatch reset (parameterNamed (*session.instance, "Poly Control"));
        session.set ("Split Mode", s.toMode);

        for (int i = 0; i < s.blocksBefore; ++i)
            session.block();

        // A change the host sends while the reset is still on its way is a race that the last to
        // reach the host wins, as in any DAW; "later" here means after the reset arrived. A change
        // that beats the reset to the plug-in is the processor tests' (PolyControlReset).
        // The host hands the reset back to the plug-in from its own message loop, as a DAW's loop
        // would long before a person's next move; without it the stale echo would come later.
        ASSERT_TRUE (reset.waitFor (s.resetTo)) << "the reset never reached the host";
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        session.set ("Poly Control", s.polyControl);

        for (int i = 0; i < s.blocksAfter; ++i)
            session.block();

        const auto state = session.save();
        Session reopened (instantiate (48000.0, 256));
        ASSERT_NE (reopened.instance, nullptr);
        reopened.instance->setStateInformation (state.getData(), (int) state.getSize());

        auto* polyControl = findParameter (*reopened.instance, "Poly Control");
        ASSERT_NE (polyControl, nullptr);
        EXPECT_NEAR (polyControl->getValue(), s.polyControl, 1.0e-3f);
    }
}

// Hosts save whenever they like (autosave, undo snapshots): a save in the middle changes
// nothing, and a Poly Control value set after the mode change's reset wins over anything saved
// before. As above, "after" means after the reset reached the host: a change sent while it is
// on its way races it, and slow builds (the sanitizers') lost that race now and then.
TEST_F (PluginHostFixture, SavingBetweenStepsChangesNothing)
{
    Session session (instantiate (48000.0, 256));
    ASSERT_NE (session.instance, nullptr);
    auto* polyControl = findParameter (*session.instance, "Poly Control");
    ASSERT_NE (polyControl, nullptr);
    const ValueWatch reset (polyControl);

    session.set ("Split Mode", 0.5f); // Band -> Mid/Side
    session.block();
    session.save();
    ASSERT_TRUE (reset.waitFor (0.0f)) << "the reset to Mid/Side's value never reached the host";
    session.set ("Split Mode", 0.0f); // Mid/Side -> Band
    session.block();
    session.save();
    ASSERT_TRUE (reset.waitFor (0.5f)) << "the reset to Band's value never reached the host";
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    session.set ("Poly Control", 0.3f);
    session.block();
    const auto state = session.save();

    EXPECT_NEAR (polyControl->getValue(), 0.3f, 1.0e-3f);

    Session reopened (instantiate (48000.0, 256));
    ASSERT_NE (reopened.instance, nullptr);
    reopened.instance->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NEAR (findParameter (*reopened.instance, "Poly Control")->getValue(), 0.3f, 1.0e-3f);
}

TEST_F (PluginHostFixture, BypassIsSavedWithTheSession)
{
    Session session (instantiate (48000.0, 256));
    ASSERT_NE (session.instance, nullptr);
    auto* bypass = session.instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    bypass->setValueNotifyingHost (1.0f);
    session.block();
    const auto bypassed = session.save();

    bypass->setValueNotifyingHost (0.0f);
    session.block();
    session.instance->setStateInformation (bypassed.getData(), (int) bypassed.getSize());
    EXPECT_EQ (bypass->getValue(), 1.0f);

    Session reopened (instantiate (48000.0, 256));
    ASSERT_NE (reopened.instance, nullptr);
    reopened.instance->setStateInformation (bypassed.getData(), (int) bypassed.getSize());
    EXPECT_EQ (reopened.instance->getBypassParameter()->getValue(), 1.0f);
}

TEST_F (PluginHostFixture, TheReportedLatencyIsTheDelayTheHostHears)
{
    // At 2x with minimum-phase filters (the default), at 1x and with linear-phase filters, each
    // also with anti-aliasing, chosen through the host and prepared again, as a host does when
    // the latency changes.
    const struct
    {
        float off, filter, antiAliasing; // normalised
        int tolerance;
    } cases[] = { { 0.0f, 0.0f, 0.0f, 1 }, { 1.0f, 0.0f, 0.0f, 0 }, { 0.0f, 1.0f, 0.0f, 0 },
                  { 0.0f, 0.0f, 1.0f, 1 }, { 1.0f, 0.0f, 1.0f, 0 }, { 0.0f, 1.0f, 1.0f, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "Oversampling Off " << c.off << ", Oversampling Filter " << c.filter
                                           << ", Anti-aliasing " << c.antiAliasing);
        Session session (instantiate (48000.0, 256));
        ASSERT_NE (session.instance, nullptr);

        // Left/Right with idle chains: only the oversampling delays the signal.
        session.set ("Split Mode", 1.0f);
        session.set ("Poly Control", 0.0f);
        session.set ("Oversampling Off", c.off);
        session.set ("Oversampling Filter", c.filter);
        session.set ("Anti-aliasing", c.antiAliasing);
        session.block(); // the host hands its changes over with a block
        session.instance->prepareToPlay (48000.0, 256);
        session.block();
        session.block();

        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        buffer.setSample (0, 40, 1.0f);
        buffer.setSample (1, 40, 1.0f);
        juce::MidiBuffer midi;
        session.instance->processBlock (buffer, midi);

        int peak = 0;
        for (int i = 1; i < buffer.getNumSamples(); ++i)
            if (std::abs (buffer.getSample (0, i)) > std::abs (buffer.getSample (0, peak)))
                peak = i;

        // The framework's host learns a new latency on its message thread, after the block.
        const auto learnt = [&] { return std::abs (peak - 40 - session.instance->getLatencySamples()) <= c.tolerance; };
        for (auto deadline = juce::Time::getMillisecondCounter() + 2000;
             ! learnt() && juce::Time::getMillisecondCounter() < deadline;)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        EXPECT_NEAR (peak - 40, session.instance->getLatencySamples(), c.tolerance);
        if (c.off > 0.5f)
        {
            EXPECT_EQ (session.instance->getLatencySamples(), c.antiAliasing > 0.5f ? 2 : 0);
        }
    }
}
