#include "AdaaCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using namespace adaatest;

constexpr double pi = 3.14159265358979323846;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// -100 dBFS
constexpr double tolerance = 1.0e-5;

std::vector<float> sine (int numSamples, double amplitude, double period)
{
    std::vector<float> x ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        x[(size_t) i] = (float) (amplitude * std::sin (2.0 * pi * i / period + 0.3));
    return x;
}

// Each family driven past its limits: saturation's at 2, warp's at 1.
double amplitudeFor (const Case& c) { return c.family == Family::saturation ? 2.6 : 1.3; }

// The anti-aliased stage over x, starting from x's first sample as the previous input.
std::vector<float> processed (const Case& c, std::vector<float> x)
{
    AntiderivativeTable table;
    table.prepare();
    AdaaChannel channel { x.front() };
    run (c, table, x.data(), (int) x.size(), channel);
    return x;
}

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), sizeof (float) * a.size()) == 0;
}

// Slowly varying input (a step of at most 0.004, 0.008 for saturation) and a 6007 Hz tone at
// 2x: both follow the exact average of the double-precision formulas to -100 dBFS.
TEST (Adaa, EveryCurveFollowsTheExactAverageOfItsFormula)
{
    struct Signal
    {
        const char* name;
        int numSamples;
        double period, piecesPerUnit;
    };

    for (const auto& signal :
         { Signal { "slow", 2000, 2000.0, 4000.0 }, Signal { "6007 Hz at 96 kHz", 160, 96000.0 / 6007.0, 1000.0 } })
    {
        for (const auto& c : everyCurve())
        {
            const auto input = sine (signal.numSamples, amplitudeFor (c), signal.period);
            const auto output = processed (c, input);
            double worst = 0.0;
            size_t at = 0;

            for (size_t i = 1; i < input.size(); ++i)
            {
                const auto error =
                    std::abs (output[i] - referenceMean (c, input[i - 1], input[i], signal.piecesPerUnit));
                if (error > worst)
                {
                    worst = error;
                    at = i;
                }
            }

            EXPECT_LT (worst, tolerance) << signal.name << ", " << describe (c) << ": from " << input[at - 1] << " to "
                                         << input[at];
        }
    }
}

// G' = g: the antiderivative's slope against the stage function itself, both evaluated on the
// plug-in's own curve, across and beyond every limit.
TEST (Adaa, EveryAntiderivativeHasTheStageAsItsSlope)
{
    constexpr double h = 1.0e-6;

    for (const auto& c : everyCurve())
    {
        AntiderivativeTable table;
        table.prepare();

        withStage (c,
                   table,
                   [&] (const auto& stage)
                   {
                       for (double x = -6.0; x < 6.0; x += 0.0137)
                       {
                           const auto slope = (stage.antiderivative (x + h) - stage.antiderivative (x - h)) / (2 * h);
                           const auto mean = (stage (x - h) + 4.0 * stage (x) + stage (x + h)) / 6.0; // Simpson
                           ASSERT_NEAR (slope, mean, tolerance) << describe (c) << " at " << x;
                       }
                   });
    }
}

// The antiderivatives' own sine and cosine, across quadrant boundaries, far out and past the
// point where the C library takes over.
TEST (Adaa, TheSineAndCosineAreTheLibrarysToDoublePrecision)
{
    std::vector<double> arguments { 0.0, -0.0, 1.0e-300, 0.5, -2.0, 99999.9, 100000.0, -3.0e7, 1.0e300 };

    for (int quarter = -40; quarter <= 40; ++quarter)
        for (const double offset : { -1.0e-12, 0.0, 1.0e-12, 0.3, 0.785 })
            arguments.push_back (quarter * pi / 2 + offset);

    for (double x = 1.0; x < 1.0e5; x *= 1.37)
        arguments.insert (arguments.end(), { x, -x });

    for (const auto x : arguments)
    {
        const auto [sine, cosine] = antiderivative::sineCosine (x);
        EXPECT_NEAR (sine, std::sin (x), 1.0e-15 * std::max (1.0, std::abs (x) * 1.0e-5)) << x;
        EXPECT_NEAR (cosine, std::cos (x), 1.0e-15 * std::max (1.0, std::abs (x) * 1.0e-5)) << x;
    }
}

// Zeros, huge values, non-finite values, subnormals and repeats, in a length that is no
// multiple of any batch.
std::vector<float> awkwardSignal (int numSamples)
{
    auto x = sine (numSamples, 1.7, 37.3);
    const float specials[] = { 0.0f, -0.0f, 1.0e5f, -3.0e4f, nan, inf, -inf, 1.0e-40f, 700.0f, 3.0e38f };

    for (size_t i = 0; i < std::size (specials); ++i)
        if (const auto index = 5 * i + 2; index < x.size())
            x[index] = specials[i];

    for (size_t i = 60; i + 1 < x.size() && i < 70; ++i)
        x[i + 1] = x[i]; // a run of equal inputs

    return x;
}

TEST (Adaa, EveryPathGivesThePlainLoopsBits)
{
    struct Guard
    {
        ~Guard() { useSimdPath (fastestSimdPath()); }
    } guard;

    int pathsTried = 0;

    for (const auto path : { SimdPath::sse2, SimdPath::avx2 })
    {
        if (useSimdPath (path) != path)
            continue;

        ++pathsTried;

        for (const auto numSamples : { 7, 517 })
        {
            for (const auto& c : everyCurve())
            {
                const auto input = awkwardSignal (numSamples);
                AntiderivativeTable table;
                table.prepare();

                auto simd = input;
                AdaaChannel simdChannel { 0.25f };
                run (c, table, simd.data(), numSamples, simdChannel);

                useSimdPath (SimdPath::scalar);
                auto plain = input;
                AdaaChannel plainChannel { 0.25f };
                run (c, table, plain.data(), numSamples, plainChannel);
                useSimdPath (path);

                EXPECT_TRUE (sameBits (simd, plain))
                    << (int) path << ", " << numSamples << " samples, " << describe (c);
                EXPECT_TRUE (sameBits ({ simdChannel.previous }, { plainChannel.previous }));
            }
        }
    }

    if (pathsTried == 0)
        GTEST_SKIP() << "only the plain loops are built here";
}

TEST (Adaa, TheBlockSizeChangesNothing)
{
    const auto input = awkwardSignal (2000);

    for (const auto& c : everyCurve())
    {
        AntiderivativeTable table;
        table.prepare();
        auto whole = input;
        AdaaChannel wholeChannel;
        run (c, table, whole.data(), (int) whole.size(), wholeChannel);

        for (const int blockSize : { 1, 100, 512 })
        {
            auto blocks = input;
            AdaaChannel channel;

            for (int start = 0; start < (int) blocks.size(); start += blockSize)
                run (c, table, blocks.data() + start, std::min (blockSize, (int) blocks.size() - start), channel);

            EXPECT_TRUE (sameBits (whole, blocks)) << describe (c) << ", blocks of " << blockSize;
        }
    }
}

// Where consecutive inputs are equal or nearly so the difference quotient is replaced by the
// stage at the midpoint: the switch between the two must not show, down to subnormal steps.
TEST (Adaa, NearlyEqualInputsGiveTheAverageWithoutASpike)
{
    const float steps[] = {
        0.0f, 1.0e-42f, -1.0e-38f, 3.0e-8f, -1.0e-6f, 9.0e-6f, 1.1e-5f, -3.0e-5f, 2.0e-4f, 1.0e-3f
    };

    for (const auto& c : everyCurve())
    {
        AntiderivativeTable table;
        table.prepare();

        for (const float from : { -1.2f, -0.37f, 0.0f, 0.011f, 0.93f, 2.2f })
        {
            for (const float step : steps)
            {
                const auto to = from + step;
                std::vector<float> x { from, to };
                AdaaChannel channel { from };
                run (c, table, x.data(), 2, channel);

                EXPECT_NEAR (x[1], referenceMean (c, from, to, 4000.0), tolerance)
                    << describe (c) << ", from " << from << " by " << step;

                // An unchanged input is the plain stage, bit for bit.
                if (step == 0.0f)
                {
                    withStage (c,
                               table,
                               [&] (const auto& stage) {
                                   EXPECT_TRUE (sameBits ({ x[0], x[1] }, { stage (from), stage (from) }))
                                       << describe (c) << " at " << from;
                               });
                }
            }
        }
    }
}

// A NaN or an infinity gets the plain stage's answer (which the chain's mix then silences) and
// is not carried on: the next block runs as if it had started fresh from its first sample.
TEST (Adaa, NonFiniteInputDoesNotReachTheNextBlock)
{
    for (const auto& c : everyCurve())
    {
        AntiderivativeTable table;
        table.prepare();

        for (const float bad : { nan, inf, -inf })
        {
            auto first = sine (50, 0.9, 23.0);
            first[20] = bad;
            first.back() = bad;
            auto second = sine (40, 0.8, 17.0);

            AdaaChannel channel;
            run (c, table, first.data(), (int) first.size(), channel);
            auto afterBad = second;
            run (c, table, afterBad.data(), (int) afterBad.size(), channel);

            auto fresh = second;
            AdaaChannel freshChannel { second.front() };
            run (c, table, fresh.data(), (int) fresh.size(), freshChannel);

            EXPECT_TRUE (sameBits (afterBad, fresh)) << describe (c) << " after " << bad;
            for (size_t i = 0; i < first.size(); ++i)
            {
                if (i != 20 && i + 1 != first.size())
                {
                    EXPECT_TRUE (std::isfinite (first[i])) << describe (c) << " after " << bad << ", sample " << i;
                }
            }
        }
    }
}
} // namespace
