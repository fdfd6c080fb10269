#include <Eigen/Core>

#include "PolyDataToMatrices.h"

#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkPoints.h>
#include <vtkPolyData.h>

void PolyDataToMatrices(vtkPolyData *mesh, Eigen::MatrixXd &V, Eigen::MatrixXi &F)
{
    V.resize(0, 0);
    F.resize(0, 0);
    if (!mesh)
        return;
    const vtkIdType n = mesh->GetNumberOfPoints();
    if (n > 0)
    {
        V.resize(n, 3);
        vtkPoints *points = mesh->GetPoints();
        for (vtkIdType i = 0; i < n; ++i)
        {
            double p[3];
            points->GetPoint(i, p); // float coordinates widen exactly
            V(i, 0) = p[0];
            V(i, 1) = p[1];
            V(i, 2) = p[2];
        }
    }
    const vtkIdType m = mesh->GetNumberOfPolys();
    if (m == 0)
        return;
    const xTriangleCells triangles(mesh->GetPolys());
    if (!triangles.IsValid())
        return;
    for (vtkIdType j = 0; j < 3 * m; ++j)
        if (triangles.Data()[j] < 0 || triangles.Data()[j] >= n)
            return;
    F.resize(m, 3);
    for (vtkIdType j = 0; j < m; ++j)
        for (int k = 0; k < 3; ++k)
            F(j, k) = static_cast<int>(triangles[j][k]);
}
