#pragma once

namespace halvex
{
// The time-based parts of the chain (Shred's hold, the exciter's cross-feed wobble, the
// circuitry drift) were tuned at 2x oversampling of 48 kHz, counting in samples of that rate.
// At any other host rate or factor they keep their durations in seconds: each sample of the
// rate they run at moves them by this many tuned samples.
inline constexpr double tunedRate = 96000.0;

inline double tunedStepsPerSample (double rate) noexcept { return rate > 0.0 ? tunedRate / rate : 1.0; }
} // namespace halvex
