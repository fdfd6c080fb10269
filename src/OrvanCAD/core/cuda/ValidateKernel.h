// The device check's test kernel: every thread of global index below n adds one to a
// device counter.
#pragma once

extern "C" {
// Allocates the counter (set to 0), launches blocks x threads threads over n, reads the
// counter back into count and frees it. Answers the runtime's error text of a failed
// launch (count untouched), null on success.
const char *praxolite_cuda_run_validate_kernel(int blocks, int threads, int n, int *count);
}
