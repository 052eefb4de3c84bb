#pragma once

#include "processor/PluginProcessor.h"
#include "state/ModulationCatalogue.h"
#include "state/ModulationIDs.h"
#include "state/ParameterIDs.h"

#include <utility>
#include <vector>

namespace halvex::bench
{
using Setting = std::pair<const char*, float>; // parameter ID, plain value

// By parameter ID, the processor's own parameters (bypass, oversampling) included.
inline void apply (HalvexAudioProcessor& processor, const std::vector<Setting>& settings)
{
    for (const auto& [id, value] : settings)
        if (auto* parameter = processor.getParameterWithID (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Both bands with shape, saturation and circuitry, as a mix usually has them.
inline std::vector<Setting> typicalSettings()
{
    namespace ID = ParamIDs;
    std::vector<Setting> settings;

    for (const auto& band : { ID::topBand, ID::bottomBand })
    {
        settings.push_back ({ band.shapeType, 0.0f }); // Fold
        settings.push_back ({ band.shapeAmount, 0.5f });
        settings.push_back ({ band.satType, 3.0f }); // Tape
        settings.push_back ({ band.satAmount, 0.5f });
        settings.push_back ({ band.circuitryType, 1.0f }); // Unity108
    }

    return settings;
}

// All four stages on both bands with the dearest curve of each stage, split by frequency.
inline std::vector<Setting> worstSettings()
{
    namespace ID = ParamIDs;
    std::vector<Setting> settings { { ID::splitMode, 0.0f } };

    for (const auto& band : { ID::topBand, ID::bottomBand })
    {
        settings.push_back ({ band.shapeType, 5.0f }); // Phase Scatter: two sines
        settings.push_back ({ band.shapeAmount, 0.8f });
        settings.push_back ({ band.warpType, 7.0f }); // Spirophase: sine, cosine and tanh
        settings.push_back ({ band.warpAmount, 0.8f });
        settings.push_back ({ band.satType, 6.0f }); // Germanium: a power
        settings.push_back ({ band.satAmount, 0.8f });
        settings.push_back ({ band.circuitryType, 3.0f }); // West111: two tanh and a memory
        settings.push_back ({ band.dryWet, 0.8f });
    }

    return settings;
}

// The worst case with all four modulation slots at work: both followers (one on each band's
// input) and the LFO moving a stage amount of each band, Poly Control (the crossover, worked out
// again every half millisecond) and the Input.
inline std::vector<Setting> worstModulatedSettings()
{
    namespace ID = ParamIDs;
    auto settings = worstSettings();
    const std::pair<ModSource, ModTarget> slots[] = { { ModSource::followerTop, ModTarget::shapeTop },
                                                      { ModSource::followerBottom, ModTarget::saturationBottom },
                                                      { ModSource::lfo, ModTarget::polyControl },
                                                      { ModSource::lfo, ModTarget::input } };
    for (size_t i = 0; i < ID::modSlots.size(); ++i)
    {
        settings.push_back ({ ID::modSlots[i].source, (float) indexOf (slots[i].first) });
        settings.push_back ({ ID::modSlots[i].target, (float) indexOf (slots[i].second) });
        settings.push_back ({ ID::modSlots[i].depth, 0.2f });
    }
    settings.push_back ({ ID::lfoRate, 5.0f });
    return settings;
}

// The worst case at a higher oversampling factor (index of the "Oversampling" choice).
inline std::vector<Setting> worstSettingsAt (int oversamplingIndex)
{
    auto settings = worstSettings();
    settings.push_back ({ ParamIDs::oversampling, (float) oversamplingIndex });
    return settings;
}

// The worst case without oversampling (1x), and at 2x with linear-phase filters.
inline std::vector<Setting> worstSettingsAt1x()
{
    auto settings = worstSettings();
    settings.push_back ({ ParamIDs::oversamplingOff, 1.0f });
    return settings;
}

inline std::vector<Setting> worstSettingsLinearPhase()
{
    auto settings = worstSettings();
    settings.push_back ({ ParamIDs::oversamplingFilter, 1.0f });
    return settings;
}

// The worst case with the stages anti-aliased (ADAA).
inline std::vector<Setting> worstSettingsAntiAliased()
{
    auto settings = worstSettings();
    settings.push_back ({ ParamIDs::antiAliasing, 1.0f });
    return settings;
}

// Mid/Side with the typical bands and the exciter working.
inline std::vector<Setting> midSideSettings()
{
    namespace ID = ParamIDs;
    auto settings = typicalSettings();
    settings.push_back ({ ID::splitMode, 1.0f });
    settings.push_back ({ ID::crossover, 0.6f }); // the exciter amount outside Band mode
    settings.push_back ({ ID::exciterType, 1.0f });
    return settings;
}
} // namespace halvex::bench
