/*
 * Checks the vmath approximations against the C++ standard library. On sweeps they must stay
 * within 2e-6 relative error, measured as absolute error below magnitude 1. On special arguments
 * they must give the library's exact answer. Their SSE2 batch forms must match the single-float
 * forms bit for bit, remainderOf must equal std::fmod exactly, and finiteOrZero must map
 * non-finite values to zero. functionCases pairs each function's scalar and batch form with its
 * library counterpart and sweep ranges, and the other tests reuse that table, the exact-input test
 * looking entries up by name.
 */
#include "dsp/VectorMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace
{
using namespace halvex;
using Batch = xsimd::batch<float, xsimd::sse2>;

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
// Below the smallest normal float, so it is stored as a subnormal.
constexpr float subnormal = 1.0e-40f;

struct Range
{
    float lowest, highest;
};

struct FunctionCase
{
    // The exact-input test finds cases by comparing this string, so its names there must match
    // these exactly.
    const char* name;
    std::function<float (float)> fast;
    std::function<Batch (Batch)> fastBatch;
    std::function<float (float)> library;
    std::vector<Range> ranges;
};

std::vector<FunctionCase> functionCases()
{
    return {
        { "sin",
          [] (float x) { return vmath::sin (x); },
          [] (Batch x) { return vmath::sin (x); },
          [] (float x) { return std::sin (x); },
          { { -10.0f, 10.0f },
            { -300.0f, 300.0f },
            { -8192.0f, 8192.0f },
            { 8000.0f, 9000.0f },
            { -1.0e6f, 1.0e6f } } },
        { "cos",
          [] (float x) { return vmath::cos (x); },
          [] (Batch x) { return vmath::cos (x); },
          [] (float x) { return std::cos (x); },
          { { -10.0f, 10.0f }, { -300.0f, 300.0f }, { -8192.0f, 8192.0f }, { -9000.0f, -8000.0f } } },
        { "sin + cos",
          [] (float x) { return vmath::sinPlusCos (x); },
          [] (Batch x) { return vmath::sinPlusCos (x); },
          [] (float x) { return std::sin (x) + std::cos (x); },
          { { -20.0f, 20.0f }, { 8100.0f, 8300.0f } } },
        { "tanh",
          [] (float x) { return vmath::tanh (x); },
          [] (Batch x) { return vmath::tanh (x); },
          [] (float x) { return std::tanh (x); },
          { { -0.7f, 0.7f }, { -12.0f, 12.0f }, { -200.0f, 200.0f } } },
        { "exp",
          [] (float x) { return vmath::exp (x); },
          [] (Batch x) { return vmath::exp (x); },
          [] (float x) { return std::exp (x); },
          { { -2.0f, 2.0f }, { -110.0f, 95.0f } } },
        { "atan",
          [] (float x) { return vmath::atan (x); },
          [] (Batch x) { return vmath::atan (x); },
          [] (float x) { return std::atan (x); },
          { { -3.0f, 3.0f }, { -1.0e4f, 1.0e4f } } },
        { "pow 0.85",
          [] (float x) { return vmath::powPositive (x, 0.85f); },
          [] (Batch x) { return vmath::powPositive (x, 0.85f); },
          [] (float x) { return std::pow (x, 0.85f); },
          { { 0.0f, 1.0e-3f }, { 0.0f, 8.0f } } },
        { "pow 1.5",
          [] (float x) { return vmath::powPositive (x, 1.5f); },
          [] (Batch x) { return vmath::powPositive (x, 1.5f); },
          [] (float x) { return std::pow (x, 1.5f); },
          { { 0.0f, 1.0f } } },
        { "pow 11.5",
          [] (float x) { return vmath::powPositive (x, 11.5f); },
          [] (Batch x) { return vmath::powPositive (x, 11.5f); },
          [] (float x) { return std::pow (x, 11.5f); },
          { { 0.0f, 1.0f } } },
    };
}

// Spaces the points evenly from lowest to highest, both ends included. With the default 40001
// points over -10..10, the step is 0.0005. points must be at least 2, or the divisor is zero.
std::vector<float> sweep (Range range, int points = 40001)
{
    std::vector<float> values;

    for (int i = 0; i < points; ++i)
        values.push_back (range.lowest
                          + (range.highest - range.lowest) * static_cast<float> (i) / static_cast<float> (points - 1));

    return values;
}

// The values that take the special branches: zeros, non-finite, subnormal, the edges of each
// fast range.
std::vector<float> specialValues()
{
    return {
        0.0f,    -0.0f,    inf,        -inf,       nan,        subnormal, -subnormal, std::numeric_limits<float>::min(),
        1.0e30f, -1.0e30f, 8192.0f,    8192.001f,  -8192.001f, 0.625f,    9.0f,       -9.0f,
        87.0f,   88.0f,    88.5f,      89.0f,      89.5f,      -87.0f,    -90.0f,     -100.0f,
        -104.0f, -105.0f,  2.4142136f, 0.41421357f
    };
}

bool sameValue (float a, float b)
{
    // Any two NaNs count as equal whatever their payload. Everything else, including the sign of
    // zero, must match in bits.
    if (std::isnan (a) || std::isnan (b))
        return std::isnan (a) && std::isnan (b);

    return std::memcmp (&a, &b, sizeof a) == 0;
}

TEST (VectorMathTest, StaysWithinTwoMillionthsOfTheLibraryFunctions)
{
    for (const auto& c : functionCases())
    {
        for (const auto& range : c.ranges)
        {
            double worst = 0.0;
            float worstAt = 0.0f;

            for (const auto x : sweep (range))
            {
                const double expected = c.library (x);
                const double fast = c.fast (x);
                // Exact matches short-circuit to 0, so inf against inf gives no NaN error.
                // Dividing by at least 1 makes this an absolute error when the answer is smaller
                // than 1.
                const double error =
                    fast == expected ? 0.0 : std::abs (fast - expected) / std::max (1.0, std::abs (expected));

                // Written negated so that a NaN error also counts as the worst and then fails the
                // check below.
                if (! (error <= worst))
                {
                    worst = error;
                    worstAt = x;
                }
            }

            EXPECT_LE (worst, 2.0e-6) << c.name << " on " << range.lowest << ".." << range.highest << ", worst at "
                                      << worstAt;
        }
    }
}

TEST (VectorMathTest, SpecialArgumentsGetTheLibraryAnswerExactly)
{
    // Signed zeros, infinities, NaN, subnormals and arguments beyond the fast ranges.
    const std::vector<std::pair<const char*, std::vector<float>>> exactInputs {
        { "sin", { 0.0f, -0.0f, inf, -inf, nan, 1.0e30f, -8192.5f, 1.0e6f } },
        { "cos", { 0.0f, inf, nan, 1.0e30f, 9000.0f } },
        { "tanh", { 0.0f, -0.0f, inf, -inf, nan, 9.5f, -30.0f } },
        { "exp", { 0.0f, inf, -inf, nan, 88.5f, 89.5f, -90.0f, -100.0f, -105.0f } },
        { "atan", { 0.0f, -0.0f, inf, -inf, nan } },
        { "pow 0.85", { 0.0f, inf, nan, subnormal, -1.0f, 1.0f } },
        { "pow 11.5", { 0.0f, subnormal, 1.0f } },
    };

    const auto cases = functionCases();

    for (const auto& [name, inputs] : exactInputs)
    {
        // The binding is copied into a named capture because C++17 lambdas cannot capture
        // structured bindings.
        const auto c = std::find_if (cases.begin(),
                                     cases.end(),
                                     [name = name] (const FunctionCase& f) { return std::strcmp (f.name, name) == 0; });
        // A name missing from the table stops the test rather than dereferencing end().
        ASSERT_NE (c, cases.end()) << name;

        for (const auto x : inputs)
            EXPECT_TRUE (sameValue (c->fast (x), c->library (x)))
                << name << "(" << x << "): " << c->fast (x) << " instead of " << c->library (x);
    }
}

TEST (VectorMathTest, BatchesGiveTheSingleFloatBits)
{
    auto inputs = specialValues();

    for (const auto x : sweep ({ -40.0f, 40.0f }, 4001))
        inputs.push_back (x);

    // Pads with 0.5 to a whole number of 4-float SSE2 batches, so the last load never reads past
    // the vector.
    while (inputs.size() % Batch::size != 0)
        inputs.push_back (0.5f);

    for (const auto& c : functionCases())
    {
        for (size_t i = 0; i < inputs.size(); i += Batch::size)
        {
            // store_aligned needs 16-byte alignment. The vector's data is loaded with
            // load_unaligned because it is only float-aligned.
            alignas (16) float lanes[Batch::size];
            c.fastBatch (Batch::load_unaligned (inputs.data() + i)).store_aligned (lanes);

            for (size_t lane = 0; lane < Batch::size; ++lane)
            {
                const auto x = inputs[i + lane];
                ASSERT_TRUE (sameValue (lanes[lane], c.fast (x)))
                    << c.name << "(" << x << "): batch " << lanes[lane] << ", single " << c.fast (x);
            }
        }
    }
}

TEST (VectorMathTest, RemainderIsTheLibraryRemainderBitForBit)
{
    // The fold's periods (0.1 to 2) and a few awkward ones; a period of 0.01 leaves the fast
    // range for most arguments.
    for (const auto period : { 0.1f, 0.1000001f, 0.35f, 0.9999999f, 1.3f, 2.0f, 0.01f })
    {
        auto arguments = sweep ({ -2.1f, 2.1f }, 20001);
        // Adds signed zeros, exact multiples of the period (where the remainder must be an exact
        // zero) and NaN to the sweep.
        arguments.insert (arguments.end(), { 0.0f, -0.0f, period, -period, 2.0f * period, 31.0f * period, nan });

        for (const auto a : arguments)
        {
            const auto expected = std::fmod (a, period);
            ASSERT_TRUE (sameValue (vmath::remainderOf (a, period), expected)) << "fmod(" << a << ", " << period << ")";

            alignas (16) float lanes[Batch::size];
            // The argument is broadcast to every lane, so checking lane 0 covers the batch form.
            vmath::remainderOf (Batch (a), period).store_aligned (lanes);
            ASSERT_TRUE (sameValue (lanes[0], expected)) << "batch fmod(" << a << ", " << period << ")";
        }
    }
}

TEST (VectorMathTest, NonFiniteValuesBecomeZero)
{
    // Infinities of both signs and NaN must all give 0.
    for (const auto y : { inf, -inf, nan })
        EXPECT_EQ (vmath::finiteOrZero (y), 0.0f) << y;

    for (const auto y : { 0.0f, -0.0f, subnormal, 1.0f, -3.0e38f, std::numeric_limits<float>::max() })
        EXPECT_TRUE (sameValue (vmath::finiteOrZero (y), y)) << y;
}
} // namespace
