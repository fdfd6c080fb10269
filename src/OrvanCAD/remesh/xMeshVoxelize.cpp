// Voxelisation of a mesh on a cubic grid of its own, optionally in its oriented-box frame.
#include "OrvanCAD/remesh/xRemeshSupport.h"

#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/mesh/xOrientedBox.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/volume/xVoxelDispatch.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <QElapsedTimer>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace xVolumeLibrary {
namespace {

// The largest extent / count over the axes, count = sampleCount * extent / longest
// truncated; an axis whose count is 0 (shorter than one sample) or whose quotient is not
// a number is left out.
double LargestStep(const double extent[3], double longest, int sampleCount)
{
    double step = 0.0;
    for (int a = 0; a < 3; ++a) {
        const int count = SaturatingTruncate<std::int32_t>(sampleCount * extent[a] / longest);
        if (count == 0)
            continue;
        const double candidate = extent[a] / count;
        if (candidate > step)
            step = candidate;
    }
    return step;
}

void Extents(const double b[6], double extent[3])
{
    for (int a = 0; a < 3; ++a)
        extent[a] = b[2 * a + 1] - b[2 * a];
}

} // namespace

std::pair<double, double> VoxelizeMesh(vtkDataSet *data, vtkImageData *image, float maximumDistance,
                                       bool signedDistance, const float margins[6], int sampleCount,
                                       const QString &progressText, const ProgressSink &progress)
{
    QElapsedTimer timer;
    timer.start();
    auto *mesh = vtkPolyData::SafeDownCast(data);
    const float m = std::fabs(maximumDistance);
    if (!mesh || !image || !xPolyData::HasPolys(mesh) || sampleCount < 1 || !std::isfinite(m))
        return {0.0, 0.0};

    // Grid box: the bounds widened by the margins (at least m), then by two first-estimate
    // voxels on every side.
    double b[6];
    mesh->GetBounds(b);
    for (int side = 0; side < 6; ++side) {
        const double given = margins ? static_cast<double>(margins[side]) : 0.0;
        const double margin = given > m ? given : static_cast<double>(m);
        b[side] += side % 2 ? margin : -margin;
    }
    double extent[3];
    Extents(b, extent);
    const double L = std::max({-1e299, extent[0], extent[1], extent[2]});
    const double s0 = LargestStep(extent, L, sampleCount);
    for (int side = 0; side < 6; ++side)
        b[side] += side % 2 ? 2.0 * s0 : -2.0 * s0;
    const double L2 = L + 4.0 * s0;
    double extent2[3];
    Extents(b, extent2);
    const double S = LargestStep(extent2, L2, sampleCount);
    const double G = std::max({0.0, extent2[0], extent2[1], extent2[2]});
    if (!(G > 0.0) || !std::isfinite(G))
        return {0.0, 0.0};

    // The GPU engine runs on a valid device; every other case, and its failure, takes the
    // processor engine.
    const double D = static_cast<double>(xColorScheme::Instance().GetDistanceMarginSteps()) * S + m;
    const double h = G / sampleCount;
    int dims[3];
    for (int a = 0; a < 3; ++a)
        dims[a] = std::max(1, SaturatingTruncate<std::int32_t>(std::ceil(extent2[a] / h)));
    image->SetOrigin(b[0], b[2], b[4]);
    image->SetSpacing(h, h, h);
    image->SetDimensions(dims);
    image->AllocateScalars(VTK_FLOAT, 1);
    Fill(image, D);

    ProcessorEngineRun run;
    run.image = image;
    run.mesh = mesh;
    run.signedDistance = signedDistance;
    run.outputScalarType = VTK_DOUBLE;
    run.D = D;
    run.G = G;
    std::copy(b, b + 6, run.modelBounds);
    run.distanceOverride = &CPUDistanceOverride();
    run.progressText = progressText;
    run.progress = &progress;
    if (!RunGpuEngine(run))
        RunProcessorEngine(run);
    qDebug("Modeller %f %i %i %i %f", static_cast<float>(timer.elapsed()) * 0.001f, dims[0], dims[1], dims[2], S);

    PropagateInteriorSign(image, D);
    return {D / G, D};
}

std::pair<double, double> VoxelizeAligned(vtkPolyData *mesh, vtkImageData *image, vtkTransform *transform,
                                          float maximumDistance, bool signedDistance, float margin, int sampleCount,
                                          const QString &progressText, const ProgressSink &progress)
{
    if (!mesh || !image || !transform)
        return {0.0, 0.0};
    double unused[6];
    OrientedBoxTransform(mesh, transform, unused, 0.0, false);
    transform->Update();
    vtkNew<vtkTransform> frame;
    frame->SetMatrix(transform->GetMatrix());
    SavedPoints saved(mesh);
    xPolyData::TransformPolyData(mesh, frame, false);
    mesh->Modified();
    transform->Inverse();
    const float margins[6] = {margin, margin, margin, margin, margin, margin};
    const auto result =
        VoxelizeMesh(mesh, image, maximumDistance, signedDistance, margins, sampleCount, progressText, progress);
    qDebug("%f", image->GetSpacing()[2]);
    saved.Restore();
    return result;
}

} // namespace xVolumeLibrary
