#include "WarpAlgorithms.h"

#include "TrimTables.h"

namespace halvex
{
const float warp::softNorm = vmath::tanh (1.8f);
const float warp::foldbackNorm = vmath::tanh (2.0f);

namespace
{
    // Per thread, so the editor's probes on the message thread never disturb the audio's holds.
    thread_local ShredState shredState;
} // namespace

ShredState& shredStateOfThisThread() noexcept
{
    return shredState;
}

float warpSample (float x, int type, float amount) noexcept
{
    const auto trim = trimGainAt (warpTrimGains, type);
    auto& shred = shredStateOfThisThread();

    return withWarpCurve (type, amount, [&] (const auto& curve) noexcept
                          { return warpOutput (x, curve, trim, shred); });
}
} // namespace halvex
