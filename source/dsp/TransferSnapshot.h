#pragma once

#include "BandChain.h"

namespace halvex
{
// Everything the transfer display's probe reads, taken at once: both bands' settings as the
// sound uses them (linked, the Bottom band's are the Top band's) and their warp amounts. Two
// equal snapshots give the same trace unless one carries state of its own.
struct TransferSnapshot
{
    BandSettings top, bottom;
    float topWarp = 0.0f, bottomWarp = 0.0f;

    // True when probing it twice may give different values: an active Shred hold, or a
    // circuitry model with a memory.
    bool carriesState() const noexcept
    {
        return BandChain::transferCarriesState (top, topWarp) || BandChain::transferCarriesState (bottom, bottomWarp);
    }

    // The mean of both bands' chains for x, each memory model starting from the memory given.
    float valueAt (float x, float topMemory, float bottomMemory, ShredState& shred) const noexcept
    {
        const auto topValue = BandChain::transferSample (top, topWarp, x, topMemory, shred);
        const auto bottomValue = BandChain::transferSample (bottom, bottomWarp, x, bottomMemory, shred);
        return 0.5f * (topValue + bottomValue);
    }

    // NaN never equals itself, so a snapshot holding one only ever costs a probe.
    bool operator== (const TransferSnapshot& other) const noexcept
    {
        return top == other.top && bottom == other.bottom && topWarp == other.topWarp && bottomWarp == other.bottomWarp;
    }

    bool operator!= (const TransferSnapshot& other) const noexcept { return ! (*this == other); }
};
} // namespace halvex
