#include "OrvanCAD/meshops/MeshCurveBand.h"

#include "OrvanCAD/geometry/xPlanarPolygonOffset.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshops/MeshBorders.h"

#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <tbb/parallel_invoke.h>

#include <cmath>
#include <vector>

namespace {
namespace curve_band_detail {

void OffsetCurve(vtkPoints *curve, float offset, const float direction[3], int resolution, int count, vtkPoints *out)
{
    vtkNew<vtkPoints> raw;
    raw->SetDataTypeToFloat();
    xPlanarPolygonOffset(curve, offset, direction, resolution).Apply(raw);
    if (raw->GetNumberOfPoints() < 1)
        return;
    xPolyData::ResamplePolyline(raw, count, out, true);
    xPolyData::ClosePolyline(out);
}

} // namespace curve_band_detail
} // namespace

using namespace curve_band_detail;

void BuildCurveBand(vtkPolyData *curve, vtkPolyData *output, float shift, float innerOffset, float outerOffset,
                    float height, const float direction[3], int count, bool ringOnly, int offsetResolution)
{
    if (!curve || !output || !direction || !curve->GetPoints() || curve->GetNumberOfPoints() < 1 || count < 3)
        return;
    // A NaN counts as not 0, but no band can be built from it.
    if (!std::isfinite(shift) || !std::isfinite(innerOffset) || !std::isfinite(outerOffset) || !std::isfinite(height))
        return;
    vtkNew<vtkPoints> copy, C, I, O;
    for (vtkPoints *p : {copy.Get(), C.Get(), I.Get(), O.Get()})
        p->SetDataTypeToFloat();
    xPolyData::CopyPoints(curve->GetPoints(), copy);
    xPolyData::ResamplePolyline(copy, count, C, true);
    if (C->GetNumberOfPoints() > 0) {
        float *xyz = static_cast<float *>(C->GetVoidPointer(0));
        vtkSMPTools::For(0, C->GetNumberOfPoints(), [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i)
                for (int k = 0; k < 3; ++k)
                    xyz[3 * i + k] += direction[k] * shift;
        });
        C->Modified();
    }
    xPolyData::ClosePolyline(C);
    tbb::parallel_invoke([&] { OffsetCurve(C, outerOffset, direction, offsetResolution, count, O); },
                         [&] { OffsetCurve(C, -innerOffset, direction, offsetResolution, count, I); });
    xPolyData::OpenPolyline(C);
    if (I->GetNumberOfPoints() < 1 || O->GetNumberOfPoints() < 1)
        return;
    // The resampled offsets were closed: open them like C so the three match point for point.
    xPolyData::OpenPolyline(I);
    xPolyData::OpenPolyline(O);
    float centre[3] = {0, 0, 0};
    xPolyData::ComputeCentroid(I, centre);
    xPolyData::OrientPolylines({I.Get(), C.Get(), O.Get()}, centre, direction, nullptr, false, true, false);
    vtkNew<vtkPolyData> M1, M2, M3;
    tbb::parallel_invoke([&] { CapClosedPolyline(I, M3, 1); }, [&] { StitchPolylines(O, C, M2, true); },
                         [&] { StitchPolylines(C, I, M1, true); });
    if (ringOnly)
        AppendMeshes(std::vector<vtkPolyData *>{M1, M2}, output, false, false, false, false);
    else
        AppendMeshes(std::vector<vtkPolyData *>{M1, M3, M2}, output, false, false, false, false);
    if (height != 0.0f)
        ExtrudeLongestBoundary(output, height, direction, true, ringOnly, 20);
}
