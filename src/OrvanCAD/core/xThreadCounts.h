// Worker-thread counts of the parallel libraries, fixed when a CAD layout is entered.
//
// n = the processor count, at most 64. VTK's SMP back end is initialised with n (only the
// first call in the process takes effect), TBB's parallelism is capped at n through a
// process-wide tbb::global_control, and ITK's global maximum and default thread counts
// are set to n. Thread safety: GUI thread, while no parallel CAD work runs.
#pragma once

// The CAD thread count for a processor count: clamped to 1..64.
int CADThreadCount(int processors);

struct xThreadCountsApplied {
    int vtkThreads = 0;
    int tbbThreads = 0;
    int itkDefaultThreads = 0;
};

// Applies the counts for this machine and answers what took effect.
xThreadCountsApplied ApplyCADThreadCounts();
