// CUDA::Status: the start-up check of the GPU paths. It routes the GPU code's diagnostic
// text into the CAD log (CUDA::LogCallback) and keeps the result of CUDA::Validate, which
// the voxel operations with a GPU path consult (CUDA::IsValid) to choose the GPU or the
// processor.
//
// Without the CUDA runtime compiled in, or without a usable device, Validate answers
// false after logging one line, and every caller takes its processor path.
//
// Thread safety: created and deleted on the GUI thread; IsValid is read-only afterwards.
#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace CUDA {

class Status
{
public:
    Status();
    ~Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
};

// Address of the process-wide status (null before the CAD document exists).
std::unique_ptr<Status> *Instance();
// Where the GPU code writes its diagnostic lines (empty outside a status' lifetime).
std::function<void(const QString &)> &LogCallback();
// Writes text through LogCallback when one is set.
void Log(const QString &text);
// Checks the device once: count, compute capability, memory. Logs its findings.
bool Validate();
// The result of the start-up check; false when no status exists.
bool IsValid();
// The runtime's error code of the device count query (0 success); count is left as it was
// on failure. Answers -1 when the CUDA runtime is not compiled in.
int QueryDeviceCount(int &count);

} // namespace CUDA
