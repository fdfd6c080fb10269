#include "MeshSetConversion.h"

#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/vtk/xCellArrayView.h"
#include "exception.h"
#include "mesh_assembly.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <atomic>
#include <cmath>

using carve::mesh::Face;
using carve::mesh::MeshSet;
using carve::mesh::Vertex;

std::shared_ptr<MeshSet<3>> PolyDataToMeshSet(vtkPolyData *mesh)
{
    if (!mesh || !mesh->GetPoints())
        return nullptr;
    const vtkIdType n = mesh->GetNumberOfPoints();
    const vtkIdType m = mesh->GetNumberOfPolys();
    if (n == 0 || m == 0)
        return nullptr;
    const xTriangleCells triangles(mesh->GetPolys());
    if (!triangles.IsValid())
        throw carve::exception("mesh conversion: the mesh has polygons that are not triangles");

    auto meshSet = std::make_shared<MeshSet<3>>();
    meshSet->vertices.resize(static_cast<size_t>(n));
    Vertex *vertices = meshSet->vertices.data();
    vtkDataArray *coordinates = mesh->GetPoints()->GetData();
    const float *floats =
        coordinates->GetDataType() == VTK_FLOAT ? static_cast<vtkFloatArray *>(coordinates)->GetPointer(0) : nullptr;
    std::atomic<bool> finite{true};
    vtkSMPTools::For(0, n, [&](vtkIdType begin, vtkIdType end) {
        bool ok = true;
        for (vtkIdType i = begin; i < end; ++i)
        {
            carve::Vector3 &p = vertices[i].position;
            if (floats)
                p = {floats[3 * i], floats[3 * i + 1], floats[3 * i + 2]};
            else
            {
                double x[3];
                coordinates->GetTuple(i, x);
                p = {x[0], x[1], x[2]};
            }
            ok = ok && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        }
        if (!ok)
            finite = false;
    });
    if (!finite)
        throw carve::exception("mesh conversion: a point coordinate is not finite");

    std::atomic<bool> idsInRange{true};
    vtkSMPTools::For(0, m, [&](vtkIdType begin, vtkIdType end) {
        for (vtkIdType j = begin; j < end; ++j)
        {
            const vtkIdType *ids = triangles[j];
            if (ids[0] < 0 || ids[0] >= n || ids[1] < 0 || ids[1] >= n || ids[2] < 0 || ids[2] >= n)
            {
                idsInRange = false;
                return;
            }
        }
    });
    if (!idsInRange)
        throw carve::exception("mesh conversion: a triangle refers to a point that does not exist");

    std::vector<Face *> faces(static_cast<size_t>(m), nullptr);
    vtkSMPTools::For(0, m, [&](vtkIdType begin, vtkIdType end) {
        for (vtkIdType j = begin; j < end; ++j)
        {
            const vtkIdType *ids = triangles[j];
            Vertex *loop[3] = {&vertices[ids[0]], &vertices[ids[1]], &vertices[ids[2]]};
            Face *face = new Face;
            face->buildLoop(loop, loop + 3);
            face->computePlane();
            faces[j] = face;
        }
    });

    carve::mesh::MeshAssembler assembler;
    assembler.collectEdges(faces);
    assembler.pairEdges();
    assembler.buildMeshes(faces, meshSet->meshes);
    for (carve::mesh::Mesh *part : meshSet->meshes)
        part->meshSet = meshSet.get();
    return meshSet;
}

void MeshSetToPolyData(MeshSet<3> &meshSet, vtkPolyData *target)
{
    if (!target)
        return;
    vtkIdType faceCount = 0;
    for (const carve::mesh::Mesh *part : meshSet.meshes)
    {
        for (const Face *face : part->faces)
            if (face->edgeCount != 3)
                throw carve::exception("mesh conversion: a result face is not a triangle");
        faceCount += static_cast<vtkIdType>(part->faces.size());
    }

    const vtkIdType n = static_cast<vtkIdType>(meshSet.vertices.size());
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(n);
    float *xyz = static_cast<vtkFloatArray *>(points->GetData())->GetPointer(0);
    Vertex *vertices = meshSet.vertices.data();
    vtkSMPTools::For(0, n, [&](vtkIdType begin, vtkIdType end) {
        for (vtkIdType i = begin; i < end; ++i)
        {
            carve::Vector3 &p = vertices[i].position;
            xyz[3 * i] = static_cast<float>(p.x);
            xyz[3 * i + 1] = static_cast<float>(p.y);
            xyz[3 * i + 2] = static_cast<float>(p.z);
            p.x = static_cast<double>(i); // from here on the vertex's output index
        }
    });

    auto cells = xNewTriangleCellArray(faceCount);
    xTriangleCells triangles(cells);
    vtkIdType *ids = triangles.Data();
    vtkIdType offset = 0;
    for (const carve::mesh::Mesh *part : meshSet.meshes)
    {
        const vtkIdType count = static_cast<vtkIdType>(part->faces.size());
        Face *const *faces = part->faces.data();
        vtkSMPTools::For(0, count, [&](vtkIdType begin, vtkIdType end) {
            for (vtkIdType k = begin; k < end; ++k)
            {
                const carve::mesh::HalfEdge *e = faces[k]->edge;
                vtkIdType *out = ids + 3 * (offset + k);
                out[0] = static_cast<vtkIdType>(e->vertex->position.x);
                out[1] = static_cast<vtkIdType>(e->next->vertex->position.x);
                out[2] = static_cast<vtkIdType>(e->next->next->vertex->position.x);
            }
        });
        offset += count;
    }

    // The old cells and attribute arrays index the old points: none of them survives.
    target->SetVerts(vtkSmartPointer<vtkCellArray>::New());
    target->SetLines(vtkSmartPointer<vtkCellArray>::New());
    target->SetStrips(vtkSmartPointer<vtkCellArray>::New());
    target->GetPointData()->Initialize();
    target->GetCellData()->Initialize();
    target->SetPoints(points);
    target->SetPolys(cells);
    target->DeleteCells();
    target->DeleteLinks();
}

namespace {
bool isClosedCurve(const carve::csg::IntersectionCurve &curve)
{
    if (curve.size() < 2)
        return false;
    return carve::distance2(curve.front().first->position, curve.back().second->position) == 0.0;
}
} // namespace

void CurvesToPolyData(const carve::csg::IntersectionCurveList &curves, vtkPolyData *target)
{
    if (!target || curves.empty())
        return;
    vtkIdType pointTotal = 0, idTotal = 0, curveCount = 0;
    for (const auto &curve : curves)
    {
        const vtkIdType k = static_cast<vtkIdType>(curve.size());
        if (k == 0)
            continue;
        pointTotal += isClosedCurve(curve) ? k : k + 1;
        idTotal += k + 1;
        ++curveCount;
    }
    if (pointTotal == 0 || idTotal == 0)
        return;

    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(pointTotal);
    std::vector<vtkIdType> legacy;
    legacy.reserve(static_cast<size_t>(idTotal + curveCount));
    vtkIdType next = 0;
    auto addPoint = [&](const carve::mesh::Vertex *v) {
        points->SetPoint(next, v->position.x, v->position.y, v->position.z);
        legacy.push_back(next++);
    };
    for (const auto &curve : curves)
    {
        const size_t k = curve.size();
        if (k == 0)
            continue;
        const bool closed = isClosedCurve(curve);
        legacy.push_back(static_cast<vtkIdType>(k + 1));
        addPoint(curve.front().first);
        const size_t ends = closed ? k - 1 : k;
        for (size_t s = 0; s < ends; ++s)
            addPoint(curve[s].second);
        if (closed)
            legacy.push_back(next - static_cast<vtkIdType>(k));
    }
    auto lines = xNewCellArrayFromLegacy(legacy.data(), curveCount);
    target->SetPoints(points);
    target->SetLines(lines);
    CleanPolyData(target, target, true, false, false, QStringLiteral("Mesh Clean"));
}
