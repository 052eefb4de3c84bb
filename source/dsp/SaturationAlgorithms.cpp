/*
 * Evaluates one sample through the saturation curve selected at run time.
 */
#include "SaturationAlgorithms.h"

namespace halvex
{
float saturateSample (float x, int type) noexcept
{
    return withSaturationCurve (type, [x] (const auto& curve) noexcept { return curve (x); });
}
} // namespace halvex
