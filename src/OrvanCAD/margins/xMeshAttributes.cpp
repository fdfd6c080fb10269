#include "OrvanCAD/margins/xMeshAttributes.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"

#include <vtkPolyData.h>

void xComputeMeshAttributesWithLinks(vtkPolyData *mesh)
{
    if (!mesh || mesh->GetNumberOfPoints() == 0 || mesh->GetNumberOfCells() == 0)
        return;
    xPointCellLinks links;
    links.Build(mesh);
    xPolyData::ComputeNormalsWithLinks(mesh, &links, false);
}
