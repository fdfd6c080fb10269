// Frames of meshes kept in local coordinates.
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

void RecenterMeshFrame(vtkPolyData *mesh, double origin[3], vtkTransform *transform)
{
    if (!mesh || !transform || mesh->GetNumberOfPoints() == 0)
        return;
    TransformMesh(mesh, transform, false);
    double bounds[6];
    mesh->GetBounds(bounds);
    const double centre[3] = {(bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2, (bounds[4] + bounds[5]) / 2};
    double wxyz[4];
    transform->GetOrientationWXYZ(wxyz);
    vtkNew<vtkTransform> frame;
    frame->PostMultiply();
    frame->RotateWXYZ(wxyz[0], wxyz[1], wxyz[2], wxyz[3]);
    frame->Translate(centre);
    frame->Update();
    TransformMesh(mesh, frame, true);
    mesh->GetBounds(bounds);
    for (int k = 0; k < 3; ++k)
        origin[k] = (bounds[2 * k] + bounds[2 * k + 1]) / 2;
    transform->SetMatrix(frame->GetMatrix());
}
