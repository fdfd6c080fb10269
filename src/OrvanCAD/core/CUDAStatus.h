// CUDA::Status: the start-up check of the GPU paths. It routes the GPU code's diagnostic
// text into the CAD log (CUDA::LogCallback) and keeps the result of CUDA::Validate, which
// the voxel operations with a GPU path consult (CUDA::IsValid) to choose the GPU or the
// processor.
//
// CUDA::Validate logs the properties of every device, then checks device 0: its compute
// capability, at least 1000 MB free, and a test kernel that must count 100 threads. The
// runtime calls go through CUDA::Runtime, so that the check itself is the same code with
// the real runtime and with the simulated devices of the tests. Without the CUDA runtime
// compiled in, or without a driver, Validate answers false after logging one line, and
// every caller takes its processor path.
//
// Thread safety: created and deleted on the GUI thread; IsValid is read-only afterwards.
#pragma once

#include <QString>

#include <cstddef>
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

// What the check reads of a device.
struct DeviceProperties {
    QString name;
    int memoryClockRateKHz = 0;
    int memoryBusWidthBits = 0;
    int maxThreadsPerBlock = 0;
    int major = 0;
    int minor = 0;
};

// The runtime calls of the check.
class Runtime
{
public:
    virtual ~Runtime() = default;
    // The runtime's result code (0 success); count is left as it was on failure.
    virtual int GetDeviceCount(int &count) const = 0;
    virtual DeviceProperties GetDeviceProperties(int device) const = 0;
    // Free and total bytes of the current device.
    virtual void GetMemoryInfo(std::size_t &freeBytes, std::size_t &totalBytes) const = 0;
    // Runs the test kernel in blocks x threads threads over n on device 0, counting into
    // one device int that starts at 0. Answers the launch's error text, empty when the
    // launch succeeded, in which case count holds the value read back.
    virtual QString RunTestKernel(int blocks, int threads, int n, int &count) const = 0;
};

// The runtime of this build (the CUDA runtime, or one that answers -1 to every count
// query when it is not compiled in).
const Runtime &SystemRuntime();

// Address of the process-wide status (null before the CAD document exists).
std::unique_ptr<Status> *Instance();
// Where the GPU code writes its diagnostic lines (empty outside a status' lifetime).
std::function<void(const QString &)> &LogCallback();
// Writes text through LogCallback when one is set.
void Log(const QString &text);
// The check on the system runtime, and on a given one.
bool Validate();
bool Validate(const Runtime &runtime);
// The result of the start-up check; false when no status exists.
bool IsValid();
// The runtime's error code of the device count query (0 success); count is left as it was
// on failure. Answers -1 when the CUDA runtime is not compiled in.
int QueryDeviceCount(int &count);

} // namespace CUDA
