#include "OrvanCAD/core/CUDAStatus.h"

#include "OrvanCAD/core/xCADLog.h"

#ifdef PRAXOLITE_HAVE_CUDA_KERNELS
#include "OrvanCAD/core/cuda/ValidateKernel.h"
#endif
#ifdef PRAXOLITE_HAVE_CUDA_RUNTIME
#include <cuda_runtime_api.h>
#endif

namespace {
namespace cuda_status_detail {
bool g_valid = false;

// Threads the test kernel counts.
constexpr int kTestThreads = 100;
// Least free device memory, in MB.
constexpr double kLeastFreeMB = 1000.0;

QString Real(double value)
{
    return QString::number(value, 'g', 6);
}

#ifdef PRAXOLITE_HAVE_CUDA_RUNTIME
class CudaRuntime : public CUDA::Runtime
{
public:
    int GetDeviceCount(int &count) const override { return static_cast<int>(cudaGetDeviceCount(&count)); }
    CUDA::DeviceProperties GetDeviceProperties(int device) const override
    {
        cudaDeviceProp properties{};
        cudaGetDeviceProperties(&properties, device);
        CUDA::DeviceProperties result;
        result.name = QString::fromLocal8Bit(properties.name);
        int clock = 0, width = 0;
        cudaDeviceGetAttribute(&clock, cudaDevAttrMemoryClockRate, device);
        cudaDeviceGetAttribute(&width, cudaDevAttrGlobalMemoryBusWidth, device);
        result.memoryClockRateKHz = clock;
        result.memoryBusWidthBits = width;
        result.maxThreadsPerBlock = properties.maxThreadsPerBlock;
        result.major = properties.major;
        result.minor = properties.minor;
        return result;
    }
    void GetMemoryInfo(std::size_t &freeBytes, std::size_t &totalBytes) const override
    {
        freeBytes = totalBytes = 0;
        cudaMemGetInfo(&freeBytes, &totalBytes);
    }
    QString RunTestKernel(int blocks, int threads, int n, int &count) const override
    {
#ifdef PRAXOLITE_HAVE_CUDA_KERNELS
        const char *error = praxolite_cuda_run_validate_kernel(blocks, threads, n, &count);
        return error ? QString::fromLatin1(error) : QString();
#else
        (void)blocks, (void)threads, (void)n, (void)count;
        return QStringLiteral("test kernel not built");
#endif
    }
};
#else
class AbsentRuntime : public CUDA::Runtime
{
public:
    int GetDeviceCount(int &) const override { return -1; }
    CUDA::DeviceProperties GetDeviceProperties(int) const override { return {}; }
    void GetMemoryInfo(std::size_t &freeBytes, std::size_t &totalBytes) const override { freeBytes = totalBytes = 0; }
    QString RunTestKernel(int, int, int, int &) const override { return QStringLiteral("not compiled"); }
};
#endif
} // namespace cuda_status_detail
} // namespace

namespace CUDA {

Status::Status()
{
    LogCallback() = [](const QString &text) {
        if (xCADLog *log = xCADLog::Instance()->get())
            log->Write(text, true);
    };
    cuda_status_detail::g_valid = Validate();
}

Status::~Status()
{
    LogCallback() = nullptr;
    cuda_status_detail::g_valid = false;
}

std::unique_ptr<Status> *Instance()
{
    static std::unique_ptr<Status> instance;
    return &instance;
}

std::function<void(const QString &)> &LogCallback()
{
    static std::function<void(const QString &)> callback;
    return callback;
}

void Log(const QString &text)
{
    if (LogCallback())
        LogCallback()(text);
}

bool IsValid()
{
    return Instance()->get() && cuda_status_detail::g_valid;
}

const Runtime &SystemRuntime()
{
#ifdef PRAXOLITE_HAVE_CUDA_RUNTIME
    static const cuda_status_detail::CudaRuntime runtime;
#else
    static const cuda_status_detail::AbsentRuntime runtime;
#endif
    return runtime;
}

int QueryDeviceCount(int &count)
{
    return SystemRuntime().GetDeviceCount(count);
}

bool Validate()
{
    return Validate(SystemRuntime());
}

bool Validate(const Runtime &runtime)
{
    using namespace cuda_status_detail;
    const QString prefix = QStringLiteral("CUDA::Validate::");
    int count = 0;
    if (runtime.GetDeviceCount(count) != 0) {
        // Without a driver the count is left untouched: only the result code is trusted.
        Log(prefix + QStringLiteral("cudaGetDeviceCount::Error"));
        return false;
    }
    Log(prefix + QStringLiteral("Number Of Devices::%1").arg(count));
    if (count <= 0)
        return false;

    for (int device = 0; device < count; ++device) {
        const DeviceProperties properties = runtime.GetDeviceProperties(device);
        std::size_t freeBytes = 0, totalBytes = 0;
        runtime.GetMemoryInfo(freeBytes, totalBytes);
        const double bandwidth = properties.memoryClockRateKHz * 2.0 * (properties.memoryBusWidthBits / 8) / 1.0e6;
        Log(prefix + QStringLiteral("Device Number::%1").arg(device));
        Log(prefix + QStringLiteral("Device Name::") + properties.name);
        Log(prefix + QStringLiteral("Memory Clock Rate (KHz)::%1").arg(properties.memoryClockRateKHz));
        Log(prefix + QStringLiteral("Memory Bus Width (bits)::%1").arg(properties.memoryBusWidthBits));
        Log(prefix + QStringLiteral("Max Threads Per Block::%1").arg(properties.maxThreadsPerBlock));
        Log(prefix + QStringLiteral("Peak Memory Bandwidth (GB/s)::") + Real(bandwidth));
        Log(prefix + QStringLiteral("Major::%1").arg(properties.major));
        Log(prefix + QStringLiteral("Minor::%1").arg(properties.minor));
        Log(prefix + QStringLiteral("Free Memory (MB)::") + Real(freeBytes * 1.0e-6));
        Log(prefix + QStringLiteral("Total Memory (MB)::") + Real(totalBytes * 1.0e-6));
    }

    const DeviceProperties first = runtime.GetDeviceProperties(0);
    if (first.major < 3) {
        Log(prefix + QStringLiteral("Invalid Compute Compatibility"));
        return false;
    }
    std::size_t freeBytes = 0, totalBytes = 0;
    runtime.GetMemoryInfo(freeBytes, totalBytes);
    if (freeBytes * 1.0e-6 < kLeastFreeMB) {
        Log(prefix + QStringLiteral("Not Enough Memory Available"));
        return false;
    }

    const int threads = first.maxThreadsPerBlock > 0 ? first.maxThreadsPerBlock : 1;
    const int blocks = (kTestThreads + threads - 1) / threads;
    int counted = 0;
    const QString error = runtime.RunTestKernel(blocks, threads, kTestThreads, counted);
    if (!error.isEmpty()) {
        Log(prefix + QStringLiteral("TestKernel::CUDAError::") + error);
        return false;
    }
    Log(prefix + QStringLiteral("TestKernel::Count::%1").arg(counted));
    // A device that runs the kernel but counts wrong would give wrong results later.
    if (counted != kTestThreads) {
        Log(prefix + QStringLiteral("TestKernel::Wrong Count"));
        return false;
    }
    return true;
}

} // namespace CUDA
