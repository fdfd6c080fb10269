// Distance volume of a mesh on the caller's grid.
#include "OrvanCAD/remesh/xRemeshSupport.h"

#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/volume/xVolumeLibrary.h"

#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>

namespace xVolumeLibrary {

std::pair<double, double> ComputeDistanceVolume(vtkImageData *image, vtkTransform *transform, vtkPolyData *mesh,
                                                float maximumDistance, bool signedDistance, const QString &progressText,
                                                const ProgressSink &progress)
{
    if (!image || !mesh || image->GetNumberOfPoints() < 1 || !xPolyData::HasPolys(mesh) ||
        !image->GetPointData()->GetScalars())
        return {0.0, 0.0};
    int dims[3];
    double bounds[6];
    image->GetDimensions(dims);
    image->GetBounds(bounds);
    double S = 0.0, G = 0.0;
    for (int a = 0; a < 3; ++a) {
        const double extent = bounds[2 * a + 1] - bounds[2 * a];
        S = std::max(S, extent / dims[a]);
        G = std::max(G, extent);
    }
    if (!(G > 0.0) || !std::isfinite(G))
        return {0.0, 0.0};

    SavedPoints saved(mesh);
    if (transform)
        TransformMesh(mesh, transform, true);

    // The GPU engine runs on a valid device; every other case, and its failure, takes the
    // processor engine.
    ProcessorEngineRun run;
    run.image = image;
    run.mesh = mesh;
    run.signedDistance = signedDistance;
    run.outputScalarType = image->GetScalarType();
    const float margin = xColorScheme::Instance().GetDistanceMarginSteps();
    run.D = static_cast<double>(margin) * S + static_cast<double>(std::fabs(maximumDistance));
    run.G = G;
    // The image's bounds as model bounds: the search radius comes out as D. A flat axis
    // is widened to G, which leaves the longest side, and so the radius, unchanged.
    for (int a = 0; a < 3; ++a) {
        run.modelBounds[2 * a] = bounds[2 * a];
        run.modelBounds[2 * a + 1] = bounds[2 * a + 1] > bounds[2 * a] ? bounds[2 * a + 1] : bounds[2 * a] + G;
    }
    run.distanceOverride = &CPUDistanceOverride();
    run.progressText = progressText;
    run.progress = &progress;
    if (!RunGpuEngine(run))
        RunProcessorEngine(run);

    if (transform)
        saved.Restore();
    PropagateInteriorSign(image, run.D);
    return {run.D / G, run.D};
}

} // namespace xVolumeLibrary
