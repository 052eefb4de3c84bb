#pragma once

#include <atomic>

namespace halvex
{
// The level of a signal, measured on the audio thread and read by the editor without a lock:
// the highest peak since the editor last took it, a running RMS, and whether a sample went above
// 0 dBFS since the clip light was last cleared. All channels count as one signal: the peak is
// the highest of any channel and the RMS the power averaged over them.
class LevelMeter
{
public:
    // The RMS follows the signal's power with this time constant, like a VU's integration.
    static constexpr double rmsSeconds = 0.3;

    // Not on the audio thread while it runs: starts from silence at a new rate.
    void prepare (double sampleRate) noexcept;

    // Audio thread. Non-finite samples are left out.
    void measure (const float* const* channels, int numChannels, int numSamples) noexcept;

    // Any thread. Linear values; the peak starts again from silence once taken.
    float takePeak() noexcept { return peak.exchange (0.0f, std::memory_order_relaxed); }
    float rms() const noexcept;
    bool hasClipped() const noexcept { return clipped.load (std::memory_order_relaxed); }
    void clearClip() noexcept { clipped.store (false, std::memory_order_relaxed); }

private:
    double samplesPerSecond = 48000.0;
    double meanSquareState = 0.0; // audio thread only

    std::atomic<float> peak { 0.0f };
    std::atomic<float> meanSquare { 0.0f };
    std::atomic<bool> clipped { false };
    static_assert (std::atomic<float>::is_always_lock_free);
};
} // namespace halvex
