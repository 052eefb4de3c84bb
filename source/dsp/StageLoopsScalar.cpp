// The plain stage loops, one sample at a time through the single-sample forms. The only loops
// where the SIMD ones are not built (a CPU other than x86-64, or HALVEX_FORCE_SCALAR); elsewhere
// a path the tests hold the SIMD ones to.
#include "StageLoopKernels.h"

HALVEX_INSTANTIATE_STAGE_LOOPS (halvex::stageloops::Scalar)
