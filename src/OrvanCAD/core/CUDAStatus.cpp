#include "OrvanCAD/core/CUDAStatus.h"

#include "OrvanCAD/core/xCADLog.h"

#ifdef PRAXOLITE_HAVE_CUDA_RUNTIME
#include <cuda_runtime_api.h>
#endif

namespace {
namespace cuda_status_detail {
bool g_valid = false;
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

int QueryDeviceCount(int &count)
{
#ifdef PRAXOLITE_HAVE_CUDA_RUNTIME
    return static_cast<int>(cudaGetDeviceCount(&count));
#else
    (void)count;
    return -1;
#endif
}

bool Validate()
{
#ifdef PRAXOLITE_HAVE_CUDA_RUNTIME
    int count = 0;
    const int error = QueryDeviceCount(count);
    if (error != 0) {
        // Without a driver the count is left untouched: only the error code is trusted.
        Log(QStringLiteral("CUDA::Validate::CUDAError::%1").arg(error));
        return false;
    }
    if (count <= 0) {
        Log(QStringLiteral("CUDA::Validate::NoDevice"));
        return false;
    }
    cudaDeviceProp properties{};
    if (cudaGetDeviceProperties(&properties, 0) != cudaSuccess) {
        Log(QStringLiteral("CUDA::Validate::NoProperties"));
        return false;
    }
    if (properties.major < 3 || properties.totalGlobalMem < (std::size_t(1) << 30)) {
        Log(QStringLiteral("CUDA::Validate::Unsuitable::%1.%2").arg(properties.major).arg(properties.minor));
        return false;
    }
    Log(QStringLiteral("CUDA::Validate::Device::%1").arg(QString::fromLatin1(properties.name)));
    return true;
#else
    Log(QStringLiteral("CUDA::Validate::NotCompiled"));
    return false;
#endif
}

} // namespace CUDA
