// Iso-surfaces of distance volumes and remeshing a mesh through a volume.
#include "OrvanCAD/remesh/xRemeshSupport.h"

#include "OrvanCAD/mesh/xOrientedBox.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <vtkFlyingEdges3D.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <QCoreApplication>
#include <QtDebug>

namespace xVolumeLibrary {
namespace {

// False (and no contour run) for a volume without scalars.
bool Contour(vtkFlyingEdges3D *filter, vtkImageData *volume, float isoValue)
{
    if (volume->GetNumberOfPoints() < 1 || !volume->GetPointData()->GetScalars())
        return false;
    filter->SetInputData(volume);
    filter->SetValue(0, isoValue);
    filter->SetComputeNormals(0);
    filter->SetComputeGradients(0);
    filter->SetComputeScalars(0);
    filter->SetNumberOfContours(1);
    filter->Update();
    return true;
}

// MeshVolumeReconstruct; false when the contour was empty and target kept.
bool Reconstruct(vtkPolyData *target, vtkImageData *volume, float isoValue)
{
    if (!target || !volume)
        return false;
    vtkNew<vtkFlyingEdges3D> contour;
    if (!Contour(contour, volume, isoValue) || !xPolyData::HasPolys(contour->GetOutput()))
        return false;
    xPolyData::SplitLargestRegion(contour->GetOutput(), target, nullptr);
    xPolyData::FlipPolys(target);
    StaticCleanPolyData(target, target, false, false, false,
                        QCoreApplication::translate("xVolumeLibrary", "Mesh Clean"));
    return true;
}

} // namespace

void ExtractIsoSurface(vtkImageData *volume, float isoValue, vtkPolyData *target)
{
    if (!volume || !target)
        return;
    vtkNew<vtkFlyingEdges3D> contour;
    if (Contour(contour, volume, isoValue))
        CopyMesh(contour->GetOutput(), target, false, false);
    else
        xPolyData::ResetToEmptyMesh(target);
}

void MeshVolumeReconstruct(vtkPolyData *target, vtkImageData *volume, float isoValue)
{
    Reconstruct(target, volume, isoValue);
}

std::pair<double, double> VolumeRemesh(vtkPolyData *mesh, float distance, bool signedDistance, float margin,
                                       int sampleCount, const QString &progressText, const ProgressSink &progress)
{
    if (!mesh)
        return {0.0, 0.0};
    vtkNew<vtkTransform> frame;
    double unused[6];
    OrientedBoxTransform(mesh, frame, unused, 0.0, false);
    SavedPoints saved(mesh);
    TransformMesh(mesh, frame, false);
    mesh->Modified();
    frame->Inverse();
    vtkNew<vtkImageData> volume;
    const float margins[6] = {margin, margin, margin, margin, margin, margin};
    const auto result =
        VoxelizeMesh(mesh, volume, distance, signedDistance, margins, sampleCount, progressText, progress);
    qDebug("%f", volume->GetSpacing()[2]);
    if (Reconstruct(mesh, volume, distance)) {
        TransformMesh(mesh, frame, false); // the new surface back into the mesh's frame
        mesh->Modified();
    } else {
        saved.Restore(); // no surface: the mesh as it was
    }
    return result;
}

} // namespace xVolumeLibrary
