#pragma once

#include <utility>

namespace halvex
{
// Calls fn with Curve<type> built from args when type is one of 0 to count - 1, and with
// Curve<fallback> for any other value. Every curve family dispatches through this, with its
// count taken from the catalogue, so a new type needs no case of its own.
template <template <int> class Curve, int fallback, int count, int candidate = 0, typename Fn, typename... Args>
decltype (auto) withCurveOf (int type, Fn&& fn, const Args&... args) noexcept
{
    if constexpr (candidate == count)
    {
        return fn (Curve<fallback> { args... });
    }
    else
    {
        if (type == candidate)
            return fn (Curve<candidate> { args... });

        return withCurveOf<Curve, fallback, count, candidate + 1> (type, std::forward<Fn> (fn), args...);
    }
}
} // namespace halvex
