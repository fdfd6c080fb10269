#include "OrvanCAD/geodesic/xGeodesicDiagnostics.h"

#include <iostream>
#include <mutex>
#include <utility>

namespace {
namespace geodesic_diagnostics_detail {

std::mutex &Lock()
{
    static std::mutex lock;
    return lock;
}

xGeodesicDiagnosticSink &Sink()
{
    static xGeodesicDiagnosticSink sink;
    return sink;
}

} // namespace geodesic_diagnostics_detail
} // namespace

xGeodesicDiagnosticSink SetGeodesicDiagnosticSink(xGeodesicDiagnosticSink sink)
{
    using namespace geodesic_diagnostics_detail;
    const std::lock_guard<std::mutex> guard(Lock());
    return std::exchange(Sink(), std::move(sink));
}

void ReportGeodesicDiagnostic(const std::string &line)
{
    using namespace geodesic_diagnostics_detail;
    const std::lock_guard<std::mutex> guard(Lock());
    if (Sink())
        Sink()(line);
    else
        std::cerr << line << std::endl;
}
