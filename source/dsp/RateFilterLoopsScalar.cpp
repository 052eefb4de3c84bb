// The plain rate filter loops, channel after channel as the framework runs them: the only ones
// where the SIMD loops are not built, and elsewhere the path the tests hold them to.
#include "RateFilterKernels.h"

HALVEX_INSTANTIATE_RATE_FILTER_LOOPS (halvex::stageloops::Scalar)
