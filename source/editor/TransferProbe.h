#pragma once

#include "processor/PluginProcessor.h"

#include <optional>

namespace halvex
{
// The transfer display's view of the processor. Each tick takes the settings once (a snapshot)
// and probes only that, so all of a tick's probes read the same settings, and says whether the
// trace could differ from the last: when it could not, the display keeps its trace.
class TransferProbe
{
public:
    explicit TransferProbe (const HalvexAudioProcessor& processorToProbe) : processor (processorToProbe) {}

    // Takes the settings of the moment. True unless they equal the last ones and neither carry
    // state of their own (a Shred hold, a circuitry memory), whose values move on their own.
    bool takeSnapshot();

    // The processor's transfer of x with the snapshot last taken (none yet: the settings now).
    float valueAt (float x) const;

private:
    const HalvexAudioProcessor& processor;
    std::optional<TransferSnapshot> snapshot;
};
} // namespace halvex
