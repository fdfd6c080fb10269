#include "OrvanCAD/meshalgo/MeshVertexPaths.h"

#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkMath.h>
#include <vtkSmartPointer.h>
#include <vtkStaticPointLocator.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>

namespace {

bool Usable(vtkPolyData *mesh)
{
    return mesh && mesh->GetNumberOfPoints() > 0 && mesh->GetPolys() && mesh->GetPolys()->GetNumberOfCells() > 0;
}

float Distance(vtkPolyData *mesh, vtkIdType a, vtkIdType b)
{
    double p[3], q[3];
    mesh->GetPoint(a, p);
    mesh->GetPoint(b, q);
    const float d[3] = {static_cast<float>(q[0] - p[0]), static_cast<float>(q[1] - p[1]),
                        static_cast<float>(q[2] - p[2])};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Vertex ids from source to target along the shortest edge path; empty when none exists.
std::vector<vtkIdType> ShortestPath(vtkPolyData *mesh, const xPointCellLinks &links, vtkIdType source,
                                    vtkIdType target, std::vector<float> &distance, std::vector<vtkIdType> &previous,
                                    std::vector<vtkIdType> &touched)
{
    for (vtkIdType v : touched) {
        distance[static_cast<std::size_t>(v)] = std::numeric_limits<float>::infinity();
        previous[static_cast<std::size_t>(v)] = -1;
    }
    touched.clear();
    using Entry = std::pair<float, vtkIdType>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    distance[static_cast<std::size_t>(source)] = 0;
    touched.push_back(source);
    queue.push({0.0f, source});
    std::vector<vtkIdType> neighbours;
    while (!queue.empty()) {
        const auto [d, v] = queue.top();
        queue.pop();
        if (d > distance[static_cast<std::size_t>(v)])
            continue;
        if (v == target)
            break;
        GetVertexNeighbors(mesh, &links, v, neighbours);
        for (vtkIdType w : neighbours) {
            const float candidate = d + Distance(mesh, v, w);
            if (candidate < distance[static_cast<std::size_t>(w)]) {
                if (std::isinf(distance[static_cast<std::size_t>(w)]))
                    touched.push_back(w);
                distance[static_cast<std::size_t>(w)] = candidate;
                previous[static_cast<std::size_t>(w)] = v;
                queue.push({candidate, w});
            }
        }
    }
    std::vector<vtkIdType> path;
    if (source != target && previous[static_cast<std::size_t>(target)] < 0)
        return path;
    for (vtkIdType v = target; v >= 0; v = v == source ? -1 : previous[static_cast<std::size_t>(v)])
        path.push_back(v);
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace

void ExtractVertexPathCurve(vtkPolyData *mesh, const std::vector<vtkIdType> &ids, vtkPoints *output)
{
    if (!output || !Usable(mesh))
        return;
    const vtkIdType n = mesh->GetNumberOfPoints();
    std::vector<vtkIdType> valid;
    for (vtkIdType id : ids)
        if (id >= 0 && id < n)
            valid.push_back(id);
    if (valid.empty())
        return;
    xPointCellLinks links;
    links.Build(mesh);
    std::vector<float> distance(static_cast<std::size_t>(n), std::numeric_limits<float>::infinity());
    std::vector<vtkIdType> previous(static_cast<std::size_t>(n), -1), touched;
    double p[3];
    mesh->GetPoint(valid.front(), p);
    output->InsertNextPoint(p);
    for (std::size_t i = 1; i < valid.size(); ++i) {
        std::vector<vtkIdType> path = ShortestPath(mesh, links, valid[i - 1], valid[i], distance, previous, touched);
        if (path.empty())
            path = {valid[i - 1], valid[i]};
        for (std::size_t k = 1; k < path.size(); ++k) {
            mesh->GetPoint(path[k], p);
            output->InsertNextPoint(p);
        }
    }
}

void SnapCurveToBoundaryLoop(vtkPolyData *mesh, vtkPoints *source, vtkPoints *target)
{
    if (!Usable(mesh) || !source || !target || source->GetNumberOfPoints() == 0)
        return;
    const std::vector<std::vector<vtkIdType>> loops = FindBoundaryVertexLoops(mesh);
    if (loops.empty())
        return;
    double best = std::numeric_limits<double>::infinity();
    const std::vector<vtkIdType> *chosen = nullptr;
    for (const auto &loop : loops) {
        if (loop.empty())
            continue;
        auto points = vtkSmartPointer<vtkPoints>::New();
        for (vtkIdType id : loop)
            points->InsertNextPoint(mesh->GetPoint(id));
        auto set = vtkSmartPointer<vtkPolyData>::New();
        set->SetPoints(points);
        auto locator = vtkSmartPointer<vtkStaticPointLocator>::New();
        locator->SetDataSet(set);
        locator->BuildLocator();
        double sum = 0;
        for (vtkIdType i = 0; i < source->GetNumberOfPoints(); ++i) {
            double q[3], c[3];
            source->GetPoint(i, q);
            points->GetPoint(locator->FindClosestPoint(q), c);
            sum += std::sqrt(vtkMath::Distance2BetweenPoints(q, c));
        }
        const double mean = sum / static_cast<double>(source->GetNumberOfPoints());
        if (mean < best) {
            best = mean;
            chosen = &loop;
        }
    }
    if (!chosen)
        return;
    std::vector<vtkIdType> ids = *chosen;
    if (ids.size() > 1 && ids.front() == ids.back())
        ids.pop_back();
    auto replaced = vtkSmartPointer<vtkPoints>::New();
    replaced->SetDataType(target->GetDataType());
    for (vtkIdType id : ids)
        replaced->InsertNextPoint(mesh->GetPoint(id));
    target->DeepCopy(replaced);
}
