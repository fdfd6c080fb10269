#include "OrvanCAD/core/xThreadCounts.h"

// ITK's headers accept only GCC: the clang fuzz build leaves ITK's thread counts alone.
#ifndef PRAXOLITE_FUZZ_BUILD
#include <itkMultiThreaderBase.h>
#endif

#include <oneapi/tbb/global_control.h>
#include <vtkMultiThreader.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <memory>
#include <thread>

int CADThreadCount(int processors)
{
    return std::clamp(processors, 1, 64);
}

xThreadCountsApplied ApplyCADThreadCounts()
{
    static std::unique_ptr<tbb::global_control> tbbLimit;
    static bool vtkInitialised = false;

    const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int n = CADThreadCount(std::min(processors, vtkMultiThreader::GetGlobalDefaultNumberOfThreads()));
    if (!vtkInitialised) {
        vtkSMPTools::Initialize(n);
        vtkInitialised = true;
    }
    tbbLimit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                     static_cast<std::size_t>(n));
#ifndef PRAXOLITE_FUZZ_BUILD
    itk::MultiThreaderBase::SetGlobalMaximumNumberOfThreads(static_cast<itk::ThreadIdType>(n));
    itk::MultiThreaderBase::SetGlobalDefaultNumberOfThreads(static_cast<itk::ThreadIdType>(n));
#endif

    xThreadCountsApplied applied;
    applied.vtkThreads = n;
    applied.tbbThreads =
        static_cast<int>(tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism));
#ifndef PRAXOLITE_FUZZ_BUILD
    applied.itkDefaultThreads = static_cast<int>(itk::MultiThreaderBase::GetGlobalDefaultNumberOfThreads());
#endif
    return applied;
}
