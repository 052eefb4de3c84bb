#include "Antiderivatives.h"

#include <algorithm>
#include <array>

namespace halvex
{
namespace
{
    // -2..2 at 128 cells a unit.
    constexpr double fixedReach = 2.0, fixedCellsPerUnit = 128.0;

    template <int type>
    void tabulateFixed (AntiderivativeTable& table)
    {
        table.prepare ((int) (2.0 * fixedReach * fixedCellsPerUnit));
        const SaturationCurve<type> curve;
        table.tabulate (
            { 3, type, 0.0f, 1.0f },
            [&curve] (double x) noexcept { return curve (x); },
            -fixedReach,
            fixedReach,
            fixedCellsPerUnit);
    }

    struct FixedTables
    {
        FixedTables()
        {
            tabulateFixed<1> (tables[0]);
            tabulateFixed<2> (tables[1]);
            tabulateFixed<3> (tables[2]);
            tabulateFixed<4> (tables[3]);
            tabulateFixed<5> (tables[4]);
        }

        std::array<AntiderivativeTable, 5> tables;
    };

    // Built on first use (the framework's static initialisation is thread-safe).
    const FixedTables& fixedTables()
    {
        static const FixedTables tables;
        return tables;
    }
} // namespace

void prepareFixedTables() { (void) fixedTables(); }

const AntiderivativeTable& fixedSaturationTable (int type) noexcept
{
    return fixedTables().tables[(size_t) std::clamp (type, 1, 5) - 1];
}
} // namespace halvex

namespace halvex::antiderivative
{
void besselFirstKind (double x, double* values, int count) noexcept
{
    std::fill (values, values + count, 0.0);

    if (count <= 0)
        return;

    if (! (x > 0.0))
    {
        values[0] = 1.0;
        return;
    }

    // Started far enough above both the orders wanted and x that the recurrence, unstable
    // upward, has settled onto the decaying solution by the time it reaches them.
    const auto start = 2 * ((std::max (count, static_cast<int> (x)) + 24) / 2);
    double above = 0.0, current = 1.0e-30, norm = 0.0;

    for (int n = start; n > 0; --n)
    {
        const auto below = 2.0 * n / x * current - above;
        above = current;
        current = below; // J_(n-1), unscaled

        if (n - 1 < count)
            values[n - 1] = current;

        if ((n - 1) % 2 == 0)
            norm += (n - 1 == 0 ? 1.0 : 2.0) * current;

        // Kept in range; the values already stored scale with it.
        if (std::fabs (current) > 1.0e250)
        {
            current *= 1.0e-250;
            above *= 1.0e-250;
            norm *= 1.0e-250;
            for (int k = n - 1; k < count; ++k)
                values[k] *= 1.0e-250;
        }
    }

    // J_0 + 2 (J_2 + J_4 + ...) = 1
    for (int k = 0; k < count; ++k)
        values[k] /= norm;
}

PhaseModulatedSine::PhaseModulatedSine (double depth, double r) noexcept : rate (r)
{
    std::array<double, maxOrder + 1> bessel {};
    besselFirstKind (std::fabs (depth), bessel.data(), maxOrder + 1);

    // J_n(-b) = (-1)^n J_n(b)
    const auto depthSign = depth < 0.0 ? -1.0 : 1.0;

    for (int n = 0; n <= maxOrder; ++n)
    {
        const auto jn = bessel[(size_t) n] * (n % 2 == 1 ? depthSign : 1.0);
        const auto jMinusN = n % 2 == 1 ? -jn : jn;
        upper[(size_t) n] = jn / (1.0 + n * rate);
        lower[(size_t) n] = n == 0 ? 0.0 : jMinusN / (1.0 - n * rate);

        if (std::fabs (jn) > 1.0e-18)
            order = n;
    }

    atZero = sum (0.0);
}

double PhaseModulatedSine::sum (double x) const noexcept
{
    const auto [s, c] = sineCosine (x);
    const auto [sr, cr] = sineCosine (rate * x);
    double re = 1.0, im = 0.0, total = 0.0;

    // cos ((1 + n r) x) and cos ((1 - n r) x) as the real parts of e^(ix) times z^n and its conjugate.
    for (int n = 0; n <= order; ++n)
    {
        total += upper[(size_t) n] * (c * re - s * im) + lower[(size_t) n] * (c * re + s * im);
        const auto nextRe = re * cr - im * sr;
        im = re * sr + im * cr;
        re = nextRe;
    }

    return -total;
}
} // namespace halvex::antiderivative
