#include "StageLoops.h"

#include <atomic>

namespace halvex
{
namespace
{
    SimdPath detectFastestPath() noexcept
    {
#if HALVEX_SIMD_LOOPS
        // The compiler's CPU check also asks whether the operating system saves the AVX
        // registers, which a bare CPUID bit does not tell.
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") ? SimdPath::avx2 : SimdPath::sse2;
#else
        return SimdPath::scalar;
#endif
    }

    // Both are set when the library loads, so the audio thread only ever reads an atomic.
    const SimdPath fastestPath = detectFastestPath();
    std::atomic<SimdPath> activePath { fastestPath };

    bool isAvailable (SimdPath path) noexcept
    {
        switch (path)
        {
            case SimdPath::scalar:
                return true;
            case SimdPath::sse2:
                return HALVEX_SIMD_LOOPS != 0;
            case SimdPath::avx2:
                return fastestPath == SimdPath::avx2;
        }

        return false;
    }
} // namespace

SimdPath fastestSimdPath() noexcept { return fastestPath; }

SimdPath activeSimdPath() noexcept { return activePath.load (std::memory_order_relaxed); }

SimdPath useSimdPath (SimdPath path) noexcept
{
    // A path that is missing falls back to the best one below it.
    auto usable = path;

    while (! isAvailable (usable))
        usable = usable == SimdPath::avx2 ? SimdPath::sse2 : SimdPath::scalar;

    activePath.store (usable, std::memory_order_relaxed);
    return usable;
}
} // namespace halvex
