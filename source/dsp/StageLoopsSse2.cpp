// The stage loops for SSE2, which every x86-64 CPU has: the path that always works.
#include "StageLoopKernels.h"

HALVEX_INSTANTIATE_STAGE_LOOPS (xsimd::sse2)
