#include "OrvanCAD/curves/xDistanceMap.h"

#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"

#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkMultiThreader.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkStreamingDemandDrivenPipeline.h>
#include <vtkTriangle.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

vtkStandardNewMacro(xDistanceMap);

namespace {
namespace distance_map_detail {

float Sigmoid(float x, float k)
{
    return (x - x * k) / (k - 2.0f * k * std::fabs(x) + 1.0f);
}

// Integer stores truncate toward zero and wrap to the type's width.
template <typename T> inline T StoreAs(double d)
{
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(d);
    } else {
        if (!(d == d))
            return T(0);
        const double limited = std::clamp(d, -9.2e18, 9.2e18);
        return static_cast<T>(static_cast<std::uint64_t>(static_cast<std::int64_t>(limited)));
    }
}

float HalfCrossLength(const float a[3], const float b[3])
{
    const float c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return 0.5f * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

} // namespace distance_map_detail
} // namespace

struct xDistanceMap::Pass {
    xDistanceMap *Self = nullptr;
    vtkCellLocator2 *Locator = nullptr;
    vtkImageData *Target = nullptr;
    vtkDataArray *Scalars = nullptr;
    int Threads = 1;
    double Radius = 0.0;
    const float *Weights = nullptr;
    vtkIdType WeightCount = 0;
    float Amplitude = 0.0f, K = -0.28f;
    static constexpr vtkIdType Chunk = 512;
    std::atomic<vtkIdType> Next{0};
    std::atomic<vtkIdType> Processed{0};
    std::atomic<bool> Abort{false};

    template <typename T> void Run(int t, T *out)
    {
        using namespace distance_map_detail;
        double cap = 0.0, scale = 0.0;
        const int type = Self->OutputScalarType;
        if (type != VTK_FLOAT && type != VTK_DOUBLE) {
            cap = Self->CapValue;
            if (Self->ScaleToMaximumDistance && Radius > 0.0)
                scale = Self->CapValue / Radius;
        }
        vtkNew<vtkTriangle> triangle;
        triangle->GetPoints()->SetDataTypeToFloat();
        triangle->GetPoints()->SetNumberOfPoints(3);
        int dims[3];
        double origin[3], spacing[3];
        Target->GetDimensions(dims);
        Target->GetOrigin(origin);
        Target->GetSpacing(spacing);
        const vtkIdType nx = dims[0], ny = dims[1];
        const vtkIdType n = static_cast<vtkIdType>(dims[0]) * dims[1] * dims[2];
        const unsigned char *mask =
            Self->Mask ? static_cast<const unsigned char *>(Self->Mask->GetScalarPointer()) : nullptr;
        const bool signedDistance = Self->SignedDistance != 0;
        const unsigned char *inside = Self->InsideFlags.data();
        const vtkIdType step = std::max<vtkIdType>(1, n / 25);
        vtkIdType nextReport = step;
        // Threads take runs of voxels from a shared counter, so every voxel is visited
        // however many threads the threader actually starts.
        for (;;) {
            const vtkIdType begin = Next.fetch_add(Chunk);
            if (begin >= n || Abort)
                break;
            const vtkIdType end = std::min(n, begin + Chunk);
            const vtkIdType done = Processed.fetch_add(end - begin) + (end - begin);
            if (t == 0 && done >= nextReport) { // only the calling thread reports
                Self->UpdateProgress(static_cast<double>(done) / static_cast<double>(n));
                nextReport = done + step;
            }
            for (vtkIdType l = begin; l < end; ++l) {
                if (mask && mask[l] < 129)
                    continue;
                const vtkIdType k = l / (nx * ny), j = (l - k * nx * ny) / nx, i = l - nx * (j + ny * k);
                const double x[3] = {origin[0] + i * spacing[0], origin[1] + j * spacing[1],
                                     origin[2] + k * spacing[2]};
                double p[3], d2 = 0.0;
                vtkIdType cellId = -1;
                int subId = 0, in = 0;
                if (Locator->FindClosestPointWithinRadius(x, Radius, p, triangle, cellId, subId, d2, in, t) == 1) {
                    double d = std::sqrt(d2);
                    if (signedDistance) {
                        if (inside[l])
                            d = -d;
                        if (Self->DistanceModifier) {
                            d = Self->DistanceModifier(triangle, p, d);
                        } else if (Weights) {
                            float P[3][3];
                            vtkIdType id[3];
                            for (int v = 0; v < 3; ++v) {
                                double q[3];
                                triangle->GetPoints()->GetPoint(v, q);
                                P[v][0] = static_cast<float>(q[0]);
                                P[v][1] = static_cast<float>(q[1]);
                                P[v][2] = static_cast<float>(q[2]);
                                id[v] = triangle->GetPointId(v);
                            }
                            const float c[3] = {static_cast<float>(p[0]), static_cast<float>(p[1]),
                                                static_cast<float>(p[2])};
                            auto sub = [](const float *a, const float *b, float *r) {
                                r[0] = a[0] - b[0];
                                r[1] = a[1] - b[1];
                                r[2] = a[2] - b[2];
                            };
                            float u[3], w[3];
                            sub(P[1], P[2], u);
                            sub(c, P[2], w);
                            const float a0 = HalfCrossLength(u, w);
                            sub(P[2], P[0], u);
                            sub(c, P[0], w);
                            const float a1 = HalfCrossLength(u, w);
                            sub(P[0], P[1], u);
                            sub(c, P[1], w);
                            const float a2 = HalfCrossLength(u, w);
                            sub(P[0], P[1], u);
                            sub(P[2], P[1], w);
                            const float s2 = HalfCrossLength(u, w);
                            float s;
                            if (s2 > 0.0f) {
                                s = a0 * Weights[id[0]] / s2 + a1 * Weights[id[1]] / s2 + a2 * Weights[id[2]] / s2;
                            } else { // a triangle without area: the weight of its first corner
                                s = Weights[id[0]];
                            }
                            if (Amplitude == 0.0f)
                                d = d * s;
                            else
                                d = d + static_cast<double>((0.5f * Sigmoid(2.0f * s - 1.0f, K) + 0.5f) * Amplitude);
                        }
                    }
                    if (scale != 0.0)
                        d *= scale;
                    else if (cap != 0.0)
                        d = std::min(cap, d);
                    out[l] = StoreAs<T>(d);
                }
            }
            if (Self->GetAbortExecute()) {
                Abort = true;
                break;
            }
        }
    }

    static VTK_THREAD_RETURN_TYPE Entry(void *arg)
    {
        auto *info = static_cast<vtkMultiThreader::ThreadInfo *>(arg);
        auto *pass = static_cast<Pass *>(info->UserData);
        const int t = info->ThreadID;
        void *raw = pass->Scalars->GetVoidPointer(0);
        switch (pass->Scalars->GetDataType()) {
        case VTK_CHAR:
        case VTK_SIGNED_CHAR:
        case VTK_UNSIGNED_CHAR:
            pass->Run(t, static_cast<std::int8_t *>(raw));
            break;
        case VTK_SHORT:
        case VTK_UNSIGNED_SHORT:
            pass->Run(t, static_cast<std::int16_t *>(raw));
            break;
        case VTK_INT:
            pass->Run(t, static_cast<std::int32_t *>(raw));
            break;
        case VTK_UNSIGNED_INT:
            pass->Run(t, static_cast<std::uint32_t *>(raw));
            break;
        case VTK_LONG: // as wide as the platform's long
            pass->Run(t, static_cast<long *>(raw));
            break;
        case VTK_UNSIGNED_LONG:
            pass->Run(t, static_cast<unsigned long *>(raw));
            break;
        case VTK_FLOAT:
            pass->Run(t, static_cast<float *>(raw));
            break;
        case VTK_DOUBLE:
            pass->Run(t, static_cast<double *>(raw));
            break;
        default:
            break; // other types keep CapValue
        }
        return VTK_THREAD_RETURN_VALUE;
    }
};

xDistanceMap::xDistanceMap()
{
    this->CapValue = static_cast<double>(1e38f);
}

xDistanceMap::~xDistanceMap() = default;

void xDistanceMap::SetReservedFlag(int flag)
{
    if (ReservedFlag != flag) {
        ReservedFlag = flag;
        this->Modified();
    }
}

void xDistanceMap::SetSignedDistance(int flag)
{
    if (SignedDistance != flag) {
        SignedDistance = flag;
        this->Modified();
    }
}

void xDistanceMap::SetTargetImage(vtkDataSet *image)
{
    if (TargetImage != image) {
        TargetImage = image;
        this->Modified();
    }
}

int xDistanceMap::RequestData(vtkInformation *, vtkInformationVector **inputVector, vtkInformationVector *outputVector)
{
    vtkDataSet *input = vtkDataSet::GetData(inputVector[0], 0);
    if (!input)
        return 0;
    vtkImageData *target = vtkImageData::SafeDownCast(TargetImage);
    if (!target) {
        vtkInformation *outInfo = outputVector->GetInformationObject(0);
        vtkImageData *output = vtkImageData::SafeDownCast(outInfo->Get(vtkDataObject::DATA_OBJECT()));
        outInfo->Set(vtkStreamingDemandDrivenPipeline::UPDATE_EXTENT(),
                     outInfo->Get(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT()), 6);
        output->SetExtent(outInfo->Get(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT()));
        output->AllocateScalars(this->OutputScalarType, 1);
        target = output;
    }
    this->UpdateProgress(0.0);
    this->DataAppended = 1;
    vtkDataArray *scalars = target->GetPointData()->GetScalars();
    const vtkIdType n = target->GetNumberOfPoints();
    if (!scalars || scalars->GetNumberOfTuples() < n)
        return 1;
    for (vtkIdType l = 0; l < n; ++l)
        scalars->SetComponent(l, 0, this->CapValue);

    if (!this->BoundsComputed)
        this->ComputeModelBounds(input);
    const double radius = this->InternalMaxDistance;

    InsideFlags.assign(static_cast<size_t>(n), 0);
    auto *mesh = vtkPolyData::SafeDownCast(input);
    if (mesh)
        xVolumeLibrary::MarkInteriorVoxels(target, mesh, InsideFlags.data());

    vtkNew<vtkCellLocator2> locator;
    locator->SetDataSet(input);
    locator->SetCacheCellBounds(1);
    locator->SetLazyEvaluation(0);
    locator->GlobalWarningDisplayOff();
    locator->BuildLocator();
    if (locator->HasTree()) {
        Pass pass;
        pass.Self = this;
        pass.Locator = locator;
        pass.Target = target;
        pass.Scalars = scalars;
        pass.Radius = radius;
        if (mesh) {
            const vtkIdType m = mesh->GetNumberOfPoints();
            auto *w = vtkFloatArray::SafeDownCast(mesh->GetPointData()->GetArray("Weights"));
            if (w && w->GetNumberOfValues() > m) {
                pass.Weights = w->GetPointer(0);
                pass.WeightCount = m;
                pass.Amplitude = w->GetValue(m);
                if (w->GetNumberOfValues() > m + 1)
                    pass.K = w->GetValue(m + 1);
            }
        }
        vtkNew<vtkMultiThreader> threader;
        pass.Threads = std::clamp(
            std::min(vtkMultiThreader::GetGlobalDefaultNumberOfThreads(), vtkCellLocator2::GetNumberOfSlots()), 1, 64);
        threader->SetNumberOfThreads(pass.Threads);
        threader->SetSingleMethod(&Pass::Entry, &pass);
        threader->SingleMethodExecute();
    }

    if (this->Capping)
        this->Cap(scalars);
    this->UpdateProgress(1.0);
    return 1;
}
