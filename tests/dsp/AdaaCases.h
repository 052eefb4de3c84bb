#pragma once

#include "DspReference.h"
#include "dsp/AdaaLoop.h"
#include "dsp/TrimTables.h"

#include <cstdio>
#include <string>
#include <vector>

// Every memoryless stage curve in its anti-aliased form, by family, type and amount, with the
// plug-in's stage built from it and the same stage written out in double precision.
namespace adaatest
{
using namespace halvex;

enum class Family
{
    shape,
    saturation,
    warp
};

struct Case
{
    Family family;
    int type;
    float amount;
};

inline std::string describe (const Case& c)
{
    const auto nameIn = [&c] (const auto& types) -> std::string
    { return c.type >= 0 && c.type < (int) types.size() ? types[(size_t) c.type].name : "unknown type"; };
    const auto name = c.family == Family::shape        ? nameIn (shapeTypes)
                      : c.family == Family::saturation ? nameIn (saturationTypes)
                                                       : nameIn (warpTypes);
    char amount[16];
    std::snprintf (amount, sizeof amount, " %.2f", (double) c.amount);
    return name + amount;
}

// Each curve at full amount and at amounts that move its corners between the table's nodes; an
// unknown shape type (the identity) too.
// "Shred" (warp 4) holds state and has no anti-aliased form.
inline std::vector<Case> everyCurve()
{
    std::vector<Case> cases;

    for (int type = 0; type <= 7; ++type)
        for (float amount : { 1.0f, 0.61f, 0.2f, 0.02f })
            cases.push_back ({ Family::shape, type, amount });

    for (int type = 0; type <= 6; ++type)
        for (float amount : { 1.0f, 0.33f })
            cases.push_back ({ Family::saturation, type, amount });

    for (int type = 0; type <= 11; ++type)
        if (type != 4)
            for (float amount : { 1.0f, 0.88f, 0.59f, 0.41f, 0.13f })
                cases.push_back ({ Family::warp, type, amount });

    return cases;
}

// Calls fn with the anti-aliased stage of the case, its table (re)built as the engine would.
template <typename Fn>
void withStage (const Case& c, AntiderivativeTable& table, Fn&& fn)
{
    switch (c.family)
    {
        case Family::shape:
            withShapeCurve (c.type,
                            c.amount,
                            [&] (const auto& curve)
                            {
                                using Curve = std::decay_t<decltype (curve)>;
                                fn (ShapeAdaa<Curve> (curve, trimGainAt (shapeTrimGains, c.type), c.amount, table));
                            });
            return;
        case Family::saturation:
            withSaturationCurve (
                c.type,
                [&] (const auto& curve)
                {
                    using Curve = std::decay_t<decltype (curve)>;
                    fn (SaturationAdaa<Curve> (curve, trimGainAt (saturationTrimGains, c.type), c.amount, table));
                });
            return;
        case Family::warp:
            withWarpCurve (c.type,
                           c.amount,
                           [&] (const auto& curve)
                           {
                               using Curve = std::decay_t<decltype (curve)>;
                               if constexpr (! Curve::holdsState)
                                   fn (WarpAdaa<Curve> (curve, trimGainAt (warpTrimGains, c.type), c.amount, table));
                           });
            return;
    }
}

// The anti-aliased stage over samples on the active SIMD path.
inline void run (const Case& c, AntiderivativeTable& table, float* samples, int numSamples, AdaaChannel& channel)
{
    withStage (c,
               table,
               [&] (const auto& stage) {
                   withSimdArch ([&] (auto arch)
                                 { stageloops::adaa<decltype (arch)> (samples, numSamples, stage, channel); });
               });
}

// The stage function from the independent double-precision formulas.
inline double referenceStage (const Case& c, double x)
{
    const double a = c.amount;

    switch (c.family)
    {
        case Family::shape:
        {
            const double trim = c.type >= 0 && c.type < 7 ? reference::gain (reference::shapeTrimsDb[c.type]) : 1.0;
            return x + (reference::shape (c.type, a, x) * trim - x) * a;
        }
        case Family::saturation:
        {
            const double xc = std::clamp (x, -2.0, 2.0);
            return xc
                   + (reference::saturate (c.type, xc) * reference::gain (reference::saturationTrimsDb[c.type]) - xc)
                         * a;
        }
        case Family::warp:
            return std::clamp (x + (reference::warp (c.type, a, x) - x) * a, -2.0, 2.0);
    }

    return x;
}

// The integral of the reference stage from one input to another: eight-point Gauss-Legendre on
// pieces short enough for every curve's wiggles and corners (the more pieces per unit, the closer
// to a corner it is exact), split at zero, where Foldback jumps.
inline double referenceIntegral (const Case& c, double from, double to, double piecesPerUnit)
{
    constexpr double nodes[] = { 0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363 };
    constexpr double weights[] = { 0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763 };

    if ((from < 0.0 && to > 0.0) || (from > 0.0 && to < 0.0))
        return referenceIntegral (c, from, 0.0, piecesPerUnit) + referenceIntegral (c, 0.0, to, piecesPerUnit);

    const auto span = to - from;
    const int pieces = 1 + (int) std::ceil (std::abs (span) * piecesPerUnit);
    double sum = 0.0;

    for (int p = 0; p < pieces; ++p)
    {
        const auto centre = from + span * (p + 0.5) / pieces;
        const auto half = 0.5 * span / pieces;

        for (int i = 0; i < 4; ++i)
            sum += weights[i]
                   * (referenceStage (c, centre - half * nodes[i]) + referenceStage (c, centre + half * nodes[i]));
    }

    return 0.5 * sum * span / pieces;
}

// The mean of the reference stage between two inputs, which is what first-order anti-aliasing
// computes.
inline double referenceMean (const Case& c, double from, double to, double piecesPerUnit)
{
    return from == to ? referenceStage (c, from) : referenceIntegral (c, from, to, piecesPerUnit) / (to - from);
}
} // namespace adaatest
