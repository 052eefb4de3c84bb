/*
 * Defines the curves' tanh normalisers with the same vectorised tanh, and warps one sample through
 * its type's curve and trim gain.
 */
#include "WarpAlgorithms.h"

#include "TrimTables.h"

namespace halvex
{
const float warp::softNorm = vmath::tanh (1.8f);
const float warp::foldbackNorm = vmath::tanh (2.0f);

float warpSample (float x, int type, float amount, ShredState& shred) noexcept
{
    const auto trim = trimGainAt (warpTrimGains, type);

    return withWarpCurve (
        type, amount, [&] (const auto& curve) noexcept { return warpOutput (x, curve, trim, shred); });
}
} // namespace halvex
