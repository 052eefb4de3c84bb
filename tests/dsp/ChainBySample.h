#pragma once

#include "dsp/BandChain.h"
#include "dsp/DcBlocker.h"
#include "dsp/StageKernels.h"

#include <vector>

namespace halvex::chaintest
{
// One channel of the band chain built from its single-sample stage form, a DC blocker of its
// own and the single-sample mix: what the block form must give bit for bit. Memory and hold
// move as the chain's would.
inline std::vector<float> chainBySample (const BandSettings& settings,
                                         float warpAmount,
                                         const float* input,
                                         const float* dry,
                                         int numSamples,
                                         float& memory,
                                         ShredState& hold,
                                         double sampleRate = tunedRate)
{
    std::vector<float> out (static_cast<size_t> (numSamples));

    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = BandChain::stagesSample (settings, warpAmount, input[i], memory, hold);

    if (BandChain::isActive (settings, warpAmount))
    {
        DcBlocker blocker;
        blocker.prepare (1, sampleRate);
        blocker.process (out.data(), numSamples, 0);
    }

    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = mixStage (out[(size_t) i], dry[i], settings.dryWet, BandChain::mixGain (settings));

    return out;
}
} // namespace halvex::chaintest
