#include "StageLoops.h"

#include <atomic>

namespace halvex
{
namespace
{
    // The compiler's CPU check also asks whether the operating system saves the AVX
    // registers, which a bare CPUID bit does not tell.
    SimdPath detectFastestPath() noexcept
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") ? SimdPath::avx2 : SimdPath::sse2;
    }

    // Both are set when the library loads, so the audio thread only ever reads an atomic.
    const SimdPath fastestPath = detectFastestPath();
    std::atomic<SimdPath> activePath { fastestPath };
} // namespace

SimdPath fastestSimdPath() noexcept
{
    return fastestPath;
}

SimdPath activeSimdPath() noexcept
{
    return activePath.load (std::memory_order_relaxed);
}

SimdPath useSimdPath (SimdPath path) noexcept
{
    const auto usable = (path == SimdPath::avx2 && fastestPath != SimdPath::avx2) ? SimdPath::sse2 : path;
    activePath.store (usable, std::memory_order_relaxed);
    return usable;
}
} // namespace halvex
