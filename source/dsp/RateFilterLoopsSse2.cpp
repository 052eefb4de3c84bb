// The rate filter loops with both channels (and both bands) in the lanes of an SSE2 register.
#include "RateFilterKernels.h"

HALVEX_INSTANTIATE_RATE_FILTER_LOOPS (xsimd::sse2)
