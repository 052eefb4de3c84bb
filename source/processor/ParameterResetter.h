#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

namespace halvex
{
// A change the plug-in decides to make to one of its own parameters (the split-mode reset of
// Poly Control), asked for on any thread and made on the message thread (by its owner's timer)
// as a host gesture, so the thread that asks never takes the listener locks of a host-notifying
// change.
//
// A request goes stale as soon as anyone else moves the parameter: a change made after the
// request always wins, however long the request waits. Until it is made, pendingValue() tells
// the audio thread what to use instead of the parameter's value.
class ParameterResetter
{
public:
    explicit ParameterResetter (juce::RangedAudioParameter& parameterToReset) : parameter (parameterToReset) {}

    // Any thread: ask for the parameter to be set to this normalised value.
    void request (float normalisedValue) noexcept { pending.store (pack (changes.load(), normalisedValue)); }

    // Any thread: the parameter has moved to this normalised value. Anything but the value
    // asked for (which is this class making its own change) makes the request stale.
    void parameterMoved (float normalisedValue) noexcept
    {
        const auto current = pending.load();
        if (current == none || std::abs (valueOf (current) - normalisedValue) > 1.0e-6f)
            ++changes;
    }

    // Forgets a request, for when a restored state brings its own value.
    void cancel() noexcept { pending.store (none); }

    // The requested value not yet applied, or NaN when there is none or it went stale.
    float pendingValue() const noexcept
    {
        const auto current = pending.load();
        return isLive (current) ? valueOf (current) : std::numeric_limits<float>::quiet_NaN();
    }

    // Message thread: makes the requested change now.
    void applyPending()
    {
        // Whoever the change calls back may ask for it again: it is made once.
        if (applying)
            return;

        const juce::ScopedValueSetter<bool> once (applying, true);
        auto current = pending.load();
        if (current == none)
            return;

        if (isLive (current))
        {
            const bool asGesture = gesturesAllowed == nullptr || gesturesAllowed();

            if (asGesture)
                parameter.beginChangeGesture();

            parameter.setValueNotifyingHost (valueOf (current));

            if (asGesture)
                parameter.endChangeGesture();
        }

        // A newer request that arrived meanwhile stays for the next round.
        pending.compare_exchange_strong (current, none);
    }

    // Whether the host may be sent the change as a gesture from this thread; always when unset.
    std::function<bool()> gesturesAllowed;

private:
    // A request is the change count it was made at (high half) and the value's bits (low half).
    static constexpr std::uint64_t none = std::numeric_limits<std::uint64_t>::max();

    static std::uint64_t pack (std::uint32_t changeCount, float value) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        return (static_cast<std::uint64_t> (changeCount) << 32) | bits;
    }

    static float valueOf (std::uint64_t packed) noexcept
    {
        const auto bits = static_cast<std::uint32_t> (packed);
        float value;
        std::memcpy (&value, &bits, sizeof value);
        return value;
    }

    bool isLive (std::uint64_t packed) const noexcept
    {
        return packed != none && static_cast<std::uint32_t> (packed >> 32) == changes.load();
    }

    juce::RangedAudioParameter& parameter;
    std::atomic<std::uint64_t> pending { none };
    std::atomic<std::uint32_t> changes { 0 };
    bool applying = false; // message thread only
};
} // namespace halvex
