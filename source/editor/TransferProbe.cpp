/*
 * Gives the transfer display one settings snapshot per tick to probe, and reports when redrawing
 * can be skipped.
 */
#include "TransferProbe.h"

namespace halvex
{
bool TransferProbe::takeSnapshot()
{
    const auto next = processor.getTransferSnapshot();
    // Settings that carry state never count as the same, so such traces redraw every tick.
    const bool same = snapshot.has_value() && *snapshot == next && ! snapshot->carriesState() && ! next.carriesState();
    snapshot = next;
    return ! same;
}

float TransferProbe::valueAt (float x) const
{
    return snapshot.has_value() ? processor.getTransferValue (*snapshot, x) : processor.getTransferValue (x);
}
} // namespace halvex
