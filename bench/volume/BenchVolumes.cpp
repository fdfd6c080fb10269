#include "BenchVolumes.h"

#include <vtkSMPTools.h>
#include <vtkType.h>

#include <cmath>

namespace {

template <class T> void Pattern(T *p, int n, bool shell)
{
    const double c = 0.5 * (n - 1), radius = n / 3.0;
    vtkSMPTools::For(0, n, [&](vtkIdType z0, vtkIdType z1) {
        for (vtkIdType z = z0; z < z1; ++z)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const double d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c)) - radius;
                    p[x + n * (y + n * z)] = shell ? T(std::fabs(d) <= 0.5 ? 1 : 0) : T(10 * d);
                }
    });
}

vtkSmartPointer<vtkImageData> Make(int n, int scalarType, bool shell)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(n, n, n);
    image->AllocateScalars(scalarType, 1);
    if (scalarType == VTK_SHORT)
        Pattern(static_cast<short *>(image->GetScalarPointer()), n, shell);
    else
        Pattern(static_cast<float *>(image->GetScalarPointer()), n, shell);
    return image;
}

} // namespace

vtkSmartPointer<vtkImageData> MakeBenchVolume(int n, int scalarType)
{
    return Make(n, scalarType, false);
}

vtkSmartPointer<vtkImageData> MakeBenchShell(int n, int scalarType)
{
    return Make(n, scalarType, true);
}

void VolumeArgs(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"n", "type"})->Unit(benchmark::kMillisecond)->UseRealTime();
    for (int n : {350, 512})
        for (int type : {VTK_FLOAT, VTK_SHORT})
            b->Args({n, type});
}
