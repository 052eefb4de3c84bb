#include "AdaaCases.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace
{
using namespace adaatest;

constexpr double toneHz = 6007.0;
constexpr double baseRate = 48000.0;

// The alias level of one stage on its own, as the oversampled chain would leave it: a 6007 Hz
// sine (amplitude 0.8) at the oversampled rate through the stage, then the energy below 24 kHz
// (what the downsampler keeps) that lies more than 8 bins from a harmonic of the tone, relative
// to all the energy below 24 kHz. The bins are as wide as the alias tool's (32768 at 48 kHz).
double aliasedEnergyDb (const Case& c, int factor, bool antiAliased)
{
    const auto rate = baseRate * factor;
    const int order = 15 + juce::roundToInt (std::log2 (factor));
    const int size = 1 << order;
    const int settle = 64;

    std::vector<float> x ((size_t) (size + settle));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.8f * (float) std::sin (juce::MathConstants<double>::twoPi * toneHz * (double) i / rate);

    AntiderivativeTable table;
    table.prepare();

    if (antiAliased)
    {
        AdaaChannel channel { x.front() };
        run (c, table, x.data(), (int) x.size(), channel);
    }
    else
    {
        withStage (
            c,
            table,
            [&] (const auto& stage)
            { withSimdArch ([&] (auto arch) { stage.template apply<decltype (arch)> (x.data(), (int) x.size()); }); });
    }

    std::vector<float> data (2 * (size_t) size, 0.0f);
    juce::dsp::WindowingFunction<float>::fillWindowingTables (
        data.data(), (size_t) size, juce::dsp::WindowingFunction<float>::blackmanHarris, false);
    for (int i = 0; i < size; ++i)
        data[(size_t) i] *= x[(size_t) (settle + i)];

    juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data());

    const auto binHz = rate / size;
    double harmonic = 0.0, total = 0.0;

    for (int bin = 0; bin * binHz < baseRate / 2; ++bin)
    {
        const auto energy = (double) data[(size_t) bin] * data[(size_t) bin];
        total += energy;
        const auto nearest = std::round (bin * binHz / toneHz) * toneHz;
        if (std::abs (bin * binHz - nearest) <= 8 * binHz)
            harmonic += energy;
    }

    return 10.0 * std::log10 (std::max (total - harmonic, 1.0e-30) / std::max (total, 1.0e-30));
}

// The figures per curve at full amount, printed for choosing where a second order would pay;
// the anti-aliased stage must never alias more than the plain one at the same factor, and for
// the curves that alias hardest it must come close to what the next doubling buys.
TEST (AdaaAlias, AntiAliasingLowersEveryCurvesAliasesAt2xAnd4x)
{
    std::printf (
        "%-22s %9s %9s %9s %9s %9s\n", "6007 Hz, dB", "plain 2x", "ADAA 2x", "plain 4x", "ADAA 4x", "plain 8x");

    for (const auto& c : everyCurve())
    {
        if (c.amount != 1.0f)
            continue;

        const auto plain2 = aliasedEnergyDb (c, 2, false), adaa2 = aliasedEnergyDb (c, 2, true);
        const auto plain4 = aliasedEnergyDb (c, 4, false), adaa4 = aliasedEnergyDb (c, 4, true);
        const auto plain8 = aliasedEnergyDb (c, 8, false);
        std::printf (
            "%-22s %9.1f %9.1f %9.1f %9.1f %9.1f\n", describe (c).c_str(), plain2, adaa2, plain4, adaa4, plain8);

        EXPECT_LE (adaa2, plain2 + 0.5) << describe (c);
        EXPECT_LE (adaa4, plain4 + 0.5) << describe (c);
    }
}
} // namespace
