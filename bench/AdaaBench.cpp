#include <benchmark/benchmark.h>

#include "dsp/AdaaLoop.h"
#include "dsp/TrimTables.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace halvex
{
namespace
{
    // A block of 2x samples for a 512-sample host block, of the noise the processor cases get.
    std::vector<float> noiseBlock()
    {
        juce::Random random (7);
        std::vector<float> x (1024);
        for (auto& sample : x)
            sample = 0.5f * (2.0f * random.nextFloat() - 1.0f);
        return x;
    }

    // One shape stage at full amount over one channel, plain or anti-aliased; the curves the
    // alias targets name: Fold (0), Harmonic Clip (3), Wave Shaper (4); and the identity (7), whose
    // anti-aliased form costs the loop alone.
    void ShapeStage (benchmark::State& state)
    {
        const auto type = static_cast<int> (state.range (0));
        const bool antiAliased = state.range (1) != 0;
        const auto input = noiseBlock();
        auto buffer = input;
        AntiderivativeTable table;
        table.prepare();
        AdaaChannel channel;

        withShapeCurve (type,
                        1.0f,
                        [&] (const auto& curve)
                        {
                            using Curve = std::decay_t<decltype (curve)>;
                            const ShapeAdaa<Curve> stage (curve, trimGainAt (shapeTrimGains, type), 1.0f, table);

                            for (auto _ : state)
                            {
                                std::copy (input.begin(), input.end(), buffer.begin());
                                withSimdArch (
                                    [&] (auto arch)
                                    {
                                        using Arch = decltype (arch);
                                        if (antiAliased)
                                            stageloops::adaa<Arch> (buffer.data(), (int) buffer.size(), stage, channel);
                                        else
                                            stage.template apply<Arch> (buffer.data(), (int) buffer.size());
                                    });
                                benchmark::DoNotOptimize (buffer.data());
                                benchmark::ClobberMemory();
                            }
                        });

        state.SetItemsProcessed (state.iterations() * static_cast<int64_t> (input.size()));
    }

    // What rebuilding a stage's table costs when its amount moves (every block of a glide):
    // Harmonic Clip (0), Wave Shaper (1), the Phantom warp (2).
    void TableBuild (benchmark::State& state)
    {
        const auto which = state.range (0);
        AntiderivativeTable table;
        table.prepare();
        float amount = 0.5f;

        for (auto _ : state)
        {
            amount = amount == 0.5f ? 0.51f : 0.5f;

            if (which == 0)
                benchmark::DoNotOptimize (CurveIntegral<ShapeCurve<3>> (ShapeCurve<3> (amount), table) (0.3));
            else if (which == 1)
                benchmark::DoNotOptimize (CurveIntegral<ShapeCurve<4>> (ShapeCurve<4> (amount), table) (0.3));
            else
                benchmark::DoNotOptimize (
                    WarpAdaa<WarpCurve<9>> (WarpCurve<9> (amount), 0.2f, amount, table).antiderivative (0.3));
        }
    }
} // namespace

BENCHMARK (ShapeStage)->ArgsProduct ({ { 0, 3, 4, 7 }, { 0, 1 } })->ArgNames ({ "shape", "adaa" });
BENCHMARK (TableBuild)->DenseRange (0, 2)->ArgName ("curve")->Unit (benchmark::kMicrosecond);
} // namespace halvex
