// A 10 x 10 grid of unit squares in z = 0 as a mesh label, placed by a label frame that
// moves it up by 5.
#pragma once

#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkTransform.h>
#include <vtkTriangleFilter.h>

#include <memory>

namespace label_surface_test {

inline std::unique_ptr<xMeshLabel> RaisedGrid()
{
    vtkNew<vtkPlaneSource> plane;
    plane->SetOrigin(0, 0, 0);
    plane->SetPoint1(10, 0, 0);
    plane->SetPoint2(0, 10, 0);
    plane->SetResolution(10, 10);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(plane->GetOutputPort());
    triangles->Update();
    auto label = std::make_unique<xMeshLabel>(QStringLiteral("Scan"), 2, 1, triangles->GetOutput());
    vtkNew<vtkTransform> up;
    up->Translate(0, 0, 5);
    label->SetMatrix(up->GetMatrix());
    return label;
}

} // namespace label_surface_test
