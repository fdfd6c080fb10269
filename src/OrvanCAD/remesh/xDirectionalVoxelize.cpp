// Voxelisation in the oriented-box frame of a mesh turned towards a direction: the grid's
// x axis runs opposite to the direction, so row scans along x follow it.
#include "OrvanCAD/remesh/xRemeshSupport.h"

#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xOrientedBox.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/volume/xVolumeLibrary.h"

#include <vtkImageData.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <algorithm>

namespace xVolumeLibrary {
namespace {

// The signed axes +x, -x, +y, -y, +z, -z and the fixed turn (degrees about an axis) that
// takes each onto -x.
struct AxisTurn {
    double axis[3];
    double angle;
    double about[3];
};
const AxisTurn kAxisTurns[6] = {
    {{1, 0, 0}, 180, {0, 1, 0}},  {{-1, 0, 0}, 0, {0, 0, 1}},  {{0, 1, 0}, 90, {0, 0, 1}},
    {{0, -1, 0}, -90, {0, 0, 1}}, {{0, 0, 1}, -90, {0, 1, 0}}, {{0, 0, -1}, 90, {0, 1, 0}},
};

void BoundsAsFloats(vtkPolyData *mesh, float out[6])
{
    const double *b = mesh->GetBounds();
    for (int i = 0; i < 6; ++i)
        out[i] = static_cast<float>(b[i]);
}

// Steps shared by the three voxelising entries; direction already in doubles.
double *VoxelizeInFrame(double result[2], vtkPolyData *mesh, vtkImageData *image, vtkTransform *transform,
                        const double direction[3], float offsetDistance, const float margins[6], int sampleCount,
                        float voxelSize, bool signedDistance, bool marginsInFrame, const QString &label,
                        const ProgressSink &progress)
{
    result[0] = result[1] = 0.0;
    if (!mesh || !image || !transform)
        return result;
    AlignTransformToMesh(mesh, transform, direction);
    float framed[6];
    if (marginsInFrame)
        MarginsInFrame(mesh, transform, margins, framed);
    else
        std::copy(margins, margins + 6, framed);
    SavedPoints saved(mesh);
    TransformMesh(mesh, transform, false);
    transform->Inverse();
    if (voxelSize > 0.0f)
        sampleCount = ComputeSampleCount(mesh, voxelSize);
    if (offsetDistance == 0.0f)
        offsetDistance = 0.2f;
    const auto r = VoxelizeMesh(mesh, image, offsetDistance, signedDistance, framed, sampleCount, label, progress);
    result[0] = r.first;
    result[1] = r.second;
    saved.Restore();
    return result;
}

} // namespace

void AlignTransformToMesh(vtkPolyData *mesh, vtkTransform *transform, const double direction[3])
{
    if (!mesh || !transform)
        return;
    transform->PostMultiply(); // every later step applies after the earlier ones
    double centre[3];
    mesh->GetCenter(centre);
    double unused[6];
    OrientedBoxTransform(mesh, transform, unused, 0.0, true);
    transform->Update();
    double d[3], c[3];
    transform->TransformNormal(direction, d);
    vtkMath::Normalize(d);
    transform->TransformPoint(centre, c);
    int best = 0;
    double bestAngle = AngleBetween(d, kAxisTurns[0].axis);
    for (int k = 1; k < 6; ++k) {
        const double angle = AngleBetween(d, kAxisTurns[k].axis);
        if (angle < bestAngle) {
            best = k;
            bestAngle = angle;
        }
    }
    transform->Translate(-c[0], -c[1], -c[2]);
    RotateTransformFromTo(d, kAxisTurns[best].axis, transform);
    const AxisTurn &turn = kAxisTurns[best];
    if (turn.angle != 0.0)
        transform->RotateWXYZ(turn.angle, turn.about[0], turn.about[1], turn.about[2]);
    transform->Update();
}

void AlignTransformToMeshF(vtkPolyData *mesh, vtkTransform *transform, const float direction[3])
{
    const double d[3] = {direction[0], direction[1], direction[2]};
    AlignTransformToMesh(mesh, transform, d);
}

void MarginsInFrame(vtkPolyData *mesh, vtkTransform *transform, const float marginsIn[6], float marginsOut[6])
{
    std::copy(marginsIn, marginsIn + 6, marginsOut);
    if (!mesh || !transform || mesh->GetNumberOfPoints() < 1)
        return;
    float B[6];
    BoundsAsFloats(mesh, B);
    const float box[6] = {B[0] - marginsIn[0], B[1] + marginsIn[1], B[2] - marginsIn[2],
                          B[3] + marginsIn[3], B[4] - marginsIn[4], B[5] + marginsIn[5]};
    vtkNew<xPolyData> boxMesh;
    MakeBoxMesh(boxMesh, box);
    TransformMesh(boxMesh, transform, false);
    float X[6], M[6];
    BoundsAsFloats(boxMesh, X);
    SavedPoints saved(mesh);
    TransformMesh(mesh, transform, false);
    BoundsAsFloats(mesh, M);
    saved.Restore();
    for (int a = 0; a < 3; ++a) {
        marginsOut[2 * a] = M[2 * a] - std::min(M[2 * a], X[2 * a]);
        marginsOut[2 * a + 1] = std::max(X[2 * a + 1], M[2 * a + 1]) - M[2 * a + 1];
    }
}

double *VoxelizeAlongDirection(double result[2], vtkPolyData *mesh, vtkImageData *image, vtkTransform *transform,
                               const float direction[3], float offsetDistance, const float margins[6], int sampleCount,
                               bool signedDistance, bool marginsInFrame, const QString &label,
                               const ProgressSink &progress)
{
    const double d[3] = {direction[0], direction[1], direction[2]};
    return VoxelizeInFrame(result, mesh, image, transform, d, offsetDistance, margins, sampleCount, 0.0f,
                           signedDistance, marginsInFrame, label, progress);
}

double *VoxelizeAlongDirectionSized(double result[2], vtkPolyData *mesh, vtkImageData *image, vtkTransform *transform,
                                    const float direction[3], float offsetDistance, const float margins[6],
                                    float voxelSize, bool signedDistance, bool marginsInFrame, const QString &label,
                                    const ProgressSink &progress)
{
    const double d[3] = {direction[0], direction[1], direction[2]};
    return VoxelizeInFrame(result, mesh, image, transform, d, offsetDistance, margins, 0, voxelSize, signedDistance,
                           marginsInFrame, label, progress);
}

double *VoxelizeAlongMesh(double result[2], vtkPolyData *mesh, vtkImageData *image, vtkTransform *transform,
                          const double direction[3], float offsetDistance, const float margins[6], int sampleCount,
                          bool signedDistance, bool marginsInFrame, const QString &label, const ProgressSink &progress)
{
    return VoxelizeInFrame(result, mesh, image, transform, direction, offsetDistance, margins, sampleCount, 0.0f,
                           signedDistance, marginsInFrame, label, progress);
}

} // namespace xVolumeLibrary
