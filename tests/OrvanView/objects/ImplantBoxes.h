// A box model for implants and their parts: 2 x 2 across, from z = 0 up to the height,
// written as binary STL.
#pragma once

#include "OrvanCAD/meshio/xFileUtils.h"

#include <QString>

#include <vtkCubeSource.h>
#include <vtkNew.h>
#include <vtkTriangleFilter.h>

#include <gtest/gtest.h>

inline QString WritePartBox(const QString &path, double height = 3)
{
    vtkNew<vtkCubeSource> cube;
    cube->SetBounds(-1, 1, -1, 1, 0, height);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(cube->GetOutputPort());
    triangles->Update();
    EXPECT_TRUE(xFileUtils::SaveMeshToBinarySTLFile(path, triangles->GetOutput()));
    return path;
}
