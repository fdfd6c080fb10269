#include "poisson/reconstruct/PoissonReconstruct.h"

#include "poisson/base/PoissonError.h"
#include "poisson/surface/LeastAreaTriangulation.h"
#include "poisson/surface/SurfaceReconstruction.h"
#include "poisson/system/InputPoints.h"
#include "OrvanCAD/core/xCADLog.h"
#include "OrvanCAD/mesh/xPolyData.h"

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <new>

namespace poisson {

void CopyMeshToPolyData(CoredMeshData &mesh, const float m[16], vtkPolyData *output)
{
    const int inCore = static_cast<int>(mesh.inCoreVertices.size());
    const int outOfCore = mesh.VertexCount();
    const int polygons = mesh.PolygonCount();
    if (outOfCore < 0 || polygons < 0 || static_cast<int64_t>(inCore) + outOfCore > INT32_MAX)
        throw xPoissonError("Invalid faces");
    mesh.StartReading();
    std::vector<CoredMeshData::Vertex> vertices(mesh.inCoreVertices);
    vertices.reserve(static_cast<size_t>(inCore) + outOfCore);
    CoredMeshData::Vertex v;
    for (int i = 0; i < outOfCore; ++i) {
        if (!mesh.NextVertex(v))
            throw xPoissonError("output mesh ends before its vertex count");
        vertices.push_back(v);
    }
    const int64_t pointCount = static_cast<int64_t>(vertices.size());
    std::vector<vtkIdType> connectivity;
    connectivity.reserve(static_cast<size_t>(polygons) * 3);
    std::vector<TaggedVertexIndex> entries;
    std::vector<int> ids;
    std::vector<std::array<float, 3>> loop;
    std::vector<std::array<int, 3>> triangles;
    LeastAreaTriangulation triangulation;
    for (int i = 0; i < polygons; ++i) {
        if (!mesh.NextPolygon(entries))
            throw xPoissonError("output mesh ends before its polygon count");
        if (entries.size() < 3)
            throw xPoissonError("Invalid faces");
        ids.resize(entries.size());
        for (size_t k = 0; k < entries.size(); ++k) {
            const int64_t id = entries[k].inCore ? entries[k].index : static_cast<int64_t>(inCore) + entries[k].index;
            // An in-core entry e is point e (with no in-core vertices, the added vertex e).
            if (entries[k].index < 0 || id >= pointCount)
                throw xPoissonError("Invalid faces");
            ids[k] = static_cast<int>(id);
        }
        if (ids.size() == 3) {
            connectivity.insert(connectivity.end(), ids.begin(), ids.end());
            continue;
        }
        loop.resize(ids.size());
        for (size_t k = 0; k < ids.size(); ++k)
            loop[k] = vertices[ids[k]];
        triangulation.Triangulate(loop, triangles);
        for (const auto &t : triangles)
            connectivity.insert(connectivity.end(), {ids[t[0]], ids[t[1]], ids[t[2]]});
    }
    if (connectivity.empty())
        throw xPoissonError("the extraction gave no triangle");

    vtkNew<vtkFloatArray> coordinates;
    coordinates->SetNumberOfComponents(3);
    coordinates->SetNumberOfTuples(pointCount);
    float *out = coordinates->GetPointer(0);
    for (int64_t i = 0; i < pointCount; ++i) {
        const CoredMeshData::Vertex &p = vertices[i];
        for (int r = 0; r < 3; ++r)
            out[3 * i + r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
    }
    vtkNew<vtkIdTypeArray> offsets, cells;
    const vtkIdType triangleCount = static_cast<vtkIdType>(connectivity.size() / 3);
    offsets->SetNumberOfValues(triangleCount + 1);
    for (vtkIdType t = 0; t <= triangleCount; ++t)
        offsets->SetValue(t, 3 * t);
    cells->SetNumberOfValues(static_cast<vtkIdType>(connectivity.size()));
    std::copy(connectivity.begin(), connectivity.end(), cells->GetPointer(0));
    vtkNew<vtkCellArray> polys;
    polys->SetData(offsets, cells);
    vtkNew<vtkPoints> points;
    points->SetData(coordinates);

    xPolyData::ResetToEmptyMesh(output);
    output->SetPoints(points);
    output->SetPolys(polys);
}

bool ReconstructPolyData(vtkPolyData *input, xPoissonParameters &parameters, vtkPolyData *output,
                         int64_t nodeBudget)
{
    if (!input || !output) {
        xCADLog::Log("Surface reconstruction: no input or no output mesh");
        return false;
    }
    try {
        if (!xPolyData::HasNormals(input))
            xPolyData::ComputeNormalsFast(input, false);
        if (parameters.degree < 1 || parameters.degree > 4 || parameters.boundaryType < 1 ||
            parameters.boundaryType > 3)
            throw xPoissonError("unsupported degree or boundary type");
        const std::vector<OrientedPoint3D> points = ReadOrientedPoints(input);
        CoredMeshData mesh;
        float inverse[16];
        ReconstructSurface(points, parameters, mesh, inverse,
                           [](const std::string &line) { xCADLog::Log(QString::fromStdString(line)); },
                           nodeBudget);
        CopyMeshToPolyData(mesh, inverse, output);
        return true;
    } catch (const std::bad_alloc &) {
        xCADLog::Log("Surface reconstruction failed: out of memory");
    } catch (const std::exception &e) {
        xCADLog::Log(QString("Surface reconstruction failed: %1").arg(QString::fromStdString(e.what())));
    }
    return false;
}

} // namespace poisson

bool PoissonReconstruct(vtkPolyData *input, xPoissonParameters &parameters, vtkPolyData *output)
{
    return poisson::ReconstructPolyData(input, parameters, output, poisson::NodeStorage::DefaultNodeBudget());
}

bool PoissonReconstructAutoDepth(vtkPolyData *input, vtkPolyData *output)
{
    const vtkIdType n = input ? input->GetNumberOfPoints() : 0;
    xPoissonParameters parameters = poisson::AutoDepthParameters(static_cast<int>(std::min<vtkIdType>(n, INT32_MAX)));
    return PoissonReconstruct(input, parameters, output);
}
