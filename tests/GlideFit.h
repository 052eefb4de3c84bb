#pragma once

#include <functional>

// How a jump of a setting shows in the output: fitted window by window as old + g (new - old)
// against two runs that held the old and the new value all along. sample (run, channel, i) gives
// sample i after the jump of run 0 (old), 1 (new) or 2 (the one that jumped).
struct GlideRise
{
    double start = -1.0, end = -1.0; // seconds after the jump where g first reached 0.1 and 0.9
};

inline GlideRise riseOfGlide (const std::function<double (int run, int channel, int i)>& sample,
                              int numSamples,
                              int window,
                              double sampleRate)
{
    GlideRise rise;

    for (int w = 0; (w + 1) * window <= numSamples; ++w)
    {
        double num = 0.0, den = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = w * window; i < (w + 1) * window; ++i)
            {
                const auto old = sample (0, ch, i);
                const auto change = sample (1, ch, i) - old;
                num += (sample (2, ch, i) - old) * change;
                den += change * change;
            }

        if (den < 1.0e-12)
            continue;

        const auto g = num / den;
        const auto t = (w + 0.5) * window / sampleRate;
        if (rise.start < 0.0 && g >= 0.1)
            rise.start = t;
        if (rise.end < 0.0 && g >= 0.9)
            rise.end = t;
    }

    return rise;
}
