#include "MeshAlgoFixtures.h"

#include <vtkMassProperties.h>
#include <vtkPolyData.h>

namespace meshalgo_fixtures {

std::vector<std::vector<vtkIdType>> Lines(vtkPolyData *mesh)
{
    std::vector<std::vector<vtkIdType>> result;
    xCellArrayView lines(mesh->GetLines());
    for (vtkIdType c = 0; c < lines.GetNumberOfCells(); ++c)
        result.emplace_back(lines.GetCellIds(c), lines.GetCellIds(c) + lines.GetCellSize(c));
    return result;
}

double Volume(vtkPolyData *closedMesh)
{
    vtkNew<vtkMassProperties> mass;
    mass->SetInputData(closedMesh);
    mass->Update();
    return mass->GetVolume();
}

} // namespace meshalgo_fixtures
