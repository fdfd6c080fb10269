#include "OrvanView/ImageMesh/TriangleMesh.h"

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkFloatArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

template <typename Body> void ForEachIndex(size_t n, Body &&body)
{
    if (n == 0)
        return;
    tbb::parallel_for(tbb::blocked_range<size_t>(0, n, 1), [&](const tbb::blocked_range<size_t> &r) {
        for (size_t i = r.begin(); i < r.end(); ++i)
            body(i);
    });
}

Point3f Normalised(const Point3f &p, bool &ok)
{
    const float l = p.Length();
    ok = l > 0.0f;
    return ok ? p / l : p;
}

} // namespace

Mesh::Mesh(vtkPolyData *polyData)
{
    Build(polyData);
}

void Mesh::Build(vtkPolyData *polyData)
{
    vertices.clear();
    faces.clear();
    if (!polyData)
        throw std::invalid_argument("Mesh: no poly data");
    const vtkIdType np = polyData->GetNumberOfPoints(), nc = polyData->GetNumberOfCells();
    auto *coords = np > 0 ? vtkFloatArray::FastDownCast(polyData->GetPoints()->GetData()) : nullptr;
    if (np > 0 && (!coords || coords->GetNumberOfComponents() != 3))
        throw std::invalid_argument("Mesh: the points must be single precision");
    vtkCellArray *polys = polyData->GetPolys();
    const vtkIdType npolys = polys ? polys->GetNumberOfCells() : 0;
    if (npolys != nc || (polys && polys->GetNumberOfConnectivityIds() != 3 * nc))
        throw std::invalid_argument("Mesh: every cell must be a triangle of the polygon array");
    const float *xyz = coords ? coords->GetPointer(0) : nullptr;
    vertices.reserve(static_cast<size_t>(np));
    for (vtkIdType i = 0; i < np; ++i) {
        auto v = std::make_shared<Vertex3D>();
        v->position = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
        vertices.push_back(v);
    }
    faces.reserve(static_cast<size_t>(nc));
    vtkIdType npts = 0;
    const vtkIdType *ids = nullptr;
    auto it = vtkSmartPointer<vtkCellArrayIterator>::Take(polys ? polys->NewIterator() : nullptr);
    for (vtkIdType c = 0; c < nc; ++c) {
        it->GetCellAtId(c, npts, ids);
        auto f = std::make_shared<Face>();
        for (int k = 0; k < 3; ++k)
            if (ids[k] < 0 || ids[k] >= np)
                throw std::invalid_argument("Mesh: a triangle names a point that does not exist");
        f->corner0 = static_cast<int>(ids[0]);
        f->corner1 = static_cast<int>(ids[1]);
        f->corner2 = static_cast<int>(ids[2]);
        f->centroid =
            (vertices[static_cast<size_t>(f->corner0)]->position + vertices[static_cast<size_t>(f->corner1)]->position +
             vertices[static_cast<size_t>(f->corner2)]->position) /
            3.0f;
        faces.push_back(f);
    }
    BuildVertexFaces();
    ComputeFaceNormals();
    ComputeVertexNormals();
    ComputeCentroid();
}

void Mesh::BuildVertexFaces()
{
    vertexFaces.assign(vertices.size(), {});
    for (size_t f = 0; f < faces.size(); ++f)
        for (int c : {faces[f]->corner0, faces[f]->corner1, faces[f]->corner2})
            vertexFaces[static_cast<size_t>(c)].push_back(static_cast<int>(f));
}

std::vector<std::vector<int>> Mesh::GetVertexNeighbours()
{
    if (vertexNeighbours.size() != vertices.size()) {
        vertexNeighbours.assign(vertices.size(), {});
        for (size_t i = 0; i < vertices.size(); ++i) {
            std::vector<int> &list = vertexNeighbours[i];
            for (int f : vertexFaces[i]) {
                const Face &face = *faces[static_cast<size_t>(f)];
                for (int c : {face.corner0, face.corner1, face.corner2})
                    if (c != static_cast<int>(i) && std::find(list.begin(), list.end(), c) == list.end())
                        list.push_back(c);
            }
        }
    }
    return vertexNeighbours;
}

void Mesh::ComputeCentroid()
{
    Point3f sum{0, 0, 0};
    for (const auto &v : vertices)
        sum += v->position;
    centroid = sum / static_cast<float>(vertices.size());
}

void Mesh::ComputeFaceCentroids()
{
    ForEachIndex(faces.size(), [this](size_t f) {
        Face &face = *faces[f];
        face.centroid = (vertices[static_cast<size_t>(face.corner0)]->position +
                         vertices[static_cast<size_t>(face.corner1)]->position +
                         vertices[static_cast<size_t>(face.corner2)]->position) /
                        3.0f;
    });
}

void Mesh::ComputeFaceNormals()
{
    ForEachIndex(faces.size(), [this](size_t f) {
        Face &face = *faces[f];
        const Point3f &p0 = vertices[static_cast<size_t>(face.corner0)]->position;
        const Point3f &p1 = vertices[static_cast<size_t>(face.corner1)]->position;
        const Point3f &p2 = vertices[static_cast<size_t>(face.corner2)]->position;
        const Point3f u = p0 - p1, w = p2 - p1;
        const Point3f n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
        bool ok = false;
        const Point3f unit = Normalised(n, ok);
        if (ok)
            face.normal = unit;
        else
            face.normal = {0, 0, 0}; // a face without area gets no direction
    });
}

void Mesh::ComputeVertexNormals()
{
    ForEachIndex(vertices.size(), [this](size_t i) {
        const std::vector<int> &around = vertexFaces[i];
        Point3f sum{0, 0, 0};
        for (int f : around)
            sum += faces[static_cast<size_t>(f)]->normal;
        if (!around.empty())
            sum /= static_cast<float>(around.size());
        bool ok = false;
        const Point3f unit = Normalised(sum, ok);
        vertices[i]->normal = ok ? unit : Point3f{0, 0, 0};
    });
}

void Mesh::Update()
{
    ComputeCentroid();
    ComputeFaceCentroids();
    ComputeFaceNormals();
    ComputeVertexNormals();
}

void Mesh::UpdateNormals()
{
    ComputeFaceNormals();
    ComputeVertexNormals();
}

void Mesh::Translate(float dx, float dy, float dz)
{
    const Point3f t{dx, dy, dz};
    ForEachIndex(vertices.size(), [&](size_t i) { vertices[i]->position += t; });
    ForEachIndex(faces.size(), [&](size_t f) { faces[f]->centroid += t; });
    centroid += t;
}

void Mesh::Rotate(float a, float b, float c)
{
    const std::unique_ptr<RotationRows> R(RotationMatrix(a, b, c));
    for (auto &v : vertices) {
        v->position = RotatePoint(v->position - centroid, R.get()) + centroid;
        v->normal = RotatePoint(v->normal, R.get());
    }
    for (auto &f : faces) {
        f->centroid = RotatePoint(f->centroid - centroid, R.get()) + centroid;
        f->normal = RotatePoint(f->normal, R.get());
    }
}
