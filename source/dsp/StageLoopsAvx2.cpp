// The stage loops for AVX2. This file alone is compiled for AVX2 (without FMA, so products and
// sums round exactly as on the SSE2 path); it runs only when the CPU has it.
#include "StageLoopKernels.h"

HALVEX_INSTANTIATE_STAGE_LOOPS (xsimd::avx2)
