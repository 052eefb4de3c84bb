#include "AliasMeter.h"

#include <iomanip>
#include <iostream>

// Prints, per setting, tone and oversampling factor, the aliased energy relative to the whole
// output with anti-aliasing off and on, and per setting and factor the CPU time per second of
// audio, off and on.
int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    using namespace halvex::alias;

    std::cout << "| setting | tone (Hz) | 1x | 2x | 4x | 8x | 16x |\n|---|---|---|---|---|---|---|\n";
    for (const auto& setting : standardCases())
        for (const auto tone : standardTones)
        {
            std::cout << "| " << setting.name << " | " << std::fixed << std::setprecision (0) << tone;
            for (const auto factor : factors)
                std::cout << " | " << std::fixed << std::setprecision (1) << aliasedEnergyDb (setting, factor, tone)
                          << " / " << aliasedEnergyDb (setting, factor, tone, true) << " dB";
            std::cout << " |\n";
        }

    std::cout << "\n| setting | CPU per second of audio: 1x | 2x | 4x | 8x | 16x |\n|---|---|---|---|---|---|\n";
    for (const auto& setting : standardCases())
    {
        std::cout << "| " << setting.name;
        for (const auto factor : factors)
            std::cout << " | " << std::fixed << std::setprecision (2) << 100.0 * cpuPerAudioSecond (setting, factor)
                      << " / " << 100.0 * cpuPerAudioSecond (setting, factor, true) << " %";
        std::cout << " |\n";
    }

    return 0;
}
