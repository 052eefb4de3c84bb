/*
 * Evaluates one sample through the shape curve of a run-time type and amount.
 */
#include "ShapeAlgorithms.h"

namespace halvex
{
float shapeSample (float x, int type, float amount) noexcept
{
    return withShapeCurve (type, amount, [x] (const auto& curve) noexcept { return curve (x); });
}
} // namespace halvex
