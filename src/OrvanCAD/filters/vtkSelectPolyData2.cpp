#include "OrvanCAD/filters/vtkSelectPolyData2.h"

#include "OrvanCAD/geometry/xDijkstraGraphGeodesicPath.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkExecutive.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkLine.h>
#include <vtkMath.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <QDebug>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

vtkStandardNewMacro(vtkSelectPolyData2);

namespace {

constexpr int Unvisited = INT_MAX;

// Float coordinates of a point set (straight from float storage, else a copy).
class FloatCoords
{
public:
    explicit FloatCoords(vtkPoints *points)
    {
        if (auto *f = vtkFloatArray::FastDownCast(points->GetData())) {
            Data = f->GetPointer(0);
            return;
        }
        Copy.resize(static_cast<size_t>(3 * points->GetNumberOfPoints()));
        double x[3];
        for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
            points->GetPoint(i, x);
            for (int a = 0; a < 3; ++a)
                Copy[3 * i + a] = static_cast<float>(x[a]);
        }
        Data = Copy.data();
    }
    void Get(vtkIdType i, double x[3]) const
    {
        for (int a = 0; a < 3; ++a)
            x[a] = Data[3 * i + a];
    }

private:
    const float *Data = nullptr;
    std::vector<float> Copy;
};

// Distance of points to the loop through the two loop segments at their nearest loop point.
class LoopDistance
{
public:
    explicit LoopDistance(vtkPoints *loop) : Coords(loop), Count(loop->GetNumberOfPoints())
    {
        Points = vtkSmartPointer<vtkPolyData>::New();
        vtkNew<vtkPoints> pts;
        pts->SetDataTypeToFloat();
        pts->SetNumberOfPoints(Count);
        double x[3];
        for (vtkIdType i = 0; i < Count; ++i) {
            Coords.Get(i, x);
            pts->SetPoint(i, x);
        }
        Points->SetPoints(pts);
        Locator = vtkSmartPointer<vtkStaticPointLocator2>::New();
        Locator->SetDataSet(Points);
        Locator->BuildLocator();
    }

    // Squared distance, capped at the largest float.
    double Squared(const double x[3]) const
    {
        const vtkIdType k = Locator->FindClosestPoint(x);
        if (k < 0)
            return FLT_MAX;
        double a[3], b[3], c[3], t, closest[3];
        Coords.Get((k + Count - 1) % Count, a);
        Coords.Get(k, b);
        Coords.Get((k + 1) % Count, c);
        const double d = std::min(vtkLine::DistanceToLine(x, a, b, t, closest),
                                  vtkLine::DistanceToLine(x, b, c, t, closest));
        return std::min(d, static_cast<double>(FLT_MAX));
    }

    // Distance to the whole loop and its nearest point (the first segment wins a tie).
    double Full(const double x[3], double q[3]) const
    {
        double best = 1e300, a[3], b[3], t, closest[3];
        for (vtkIdType k = 0; k < Count; ++k) {
            Coords.Get(k, a);
            Coords.Get((k + 1) % Count, b);
            const double d = vtkLine::DistanceToLine(x, a, b, t, closest);
            if (d < best) {
                best = d;
                std::copy(closest, closest + 3, q);
            }
        }
        return std::sqrt(best);
    }

private:
    FloatCoords Coords;
    vtkIdType Count;
    vtkSmartPointer<vtkPolyData> Points;
    vtkSmartPointer<vtkStaticPointLocator2> Locator;
};

// The other vertices of the cells around v, in cell order, each once.
void Neighbours(vtkPolyData *mesh, vtkIdType v, std::vector<vtkIdType> &out)
{
    out.clear();
    vtkIdType ncells;
    vtkIdType *cells;
    mesh->GetPointCells(v, ncells, cells);
    for (vtkIdType k = 0; k < ncells; ++k) {
        vtkIdType npts;
        const vtkIdType *pts;
        mesh->GetCellPoints(cells[k], npts, pts);
        for (vtkIdType j = 0; j < npts; ++j)
            if (pts[j] != v && std::find(out.begin(), out.end(), pts[j]) == out.end())
                out.push_back(pts[j]);
    }
}

} // namespace

vtkSelectPolyData2::vtkSelectPolyData2()
{
    this->SetNumberOfOutputPorts(3);
    for (int port = 1; port < 3; ++port) {
        vtkNew<vtkPolyData> out;
        this->GetExecutive()->SetOutputData(port, out);
    }
}

vtkSelectPolyData2::~vtkSelectPolyData2()
{
    SetLoop(nullptr);
}

void vtkSelectPolyData2::SetLoop(vtkPoints *loop)
{
    vtkSetObjectBodyMacro(Loop, vtkPoints, loop);
}

vtkMTimeType vtkSelectPolyData2::GetMTime()
{
    vtkMTimeType t = this->Superclass::GetMTime();
    if (Loop)
        t = std::max(t, Loop->GetMTime());
    return t;
}

vtkPolyData *vtkSelectPolyData2::GetUnselectedOutput()
{
    return vtkPolyData::SafeDownCast(this->GetOutputDataObject(1));
}

vtkPolyData *vtkSelectPolyData2::GetSelectionEdges()
{
    return vtkPolyData::SafeDownCast(this->GetOutputDataObject(2));
}

int vtkSelectPolyData2::RequestData(vtkInformation *, vtkInformationVector **inInfo, vtkInformationVector *outInfo)
{
    vtkPolyData *input = vtkPolyData::GetData(inInfo[0], 0);
    vtkPolyData *output = vtkPolyData::GetData(outInfo, 0);
    vtkPolyData *unselected = vtkPolyData::GetData(outInfo, 1);
    vtkPolyData *edges = vtkPolyData::GetData(outInfo, 2);
    if (!input || !output)
        return 1;
    if (input->GetNumberOfPoints() < 1) {
        vtkErrorMacro(<< "Input contains no points");
        return 1;
    }
    if (!Loop || Loop->GetNumberOfPoints() < 3) {
        vtkErrorMacro(<< "Please define a loop with at least three points");
        return 1;
    }
    if (input->GetNumberOfPolys() < 1) {
        vtkErrorMacro(<< "This filter operates on surface primitives");
        return 1;
    }

    // Working mesh: the input's points and polygons with point-to-cell links.
    vtkNew<vtkPolyData> mesh;
    mesh->SetPoints(input->GetPoints());
    mesh->SetPolys(input->GetPolys());
    mesh->BuildLinks();
    const vtkIdType numPts = mesh->GetNumberOfPoints(), numCells = mesh->GetNumberOfCells();
    const FloatCoords coords(mesh->GetPoints());

    // Loop points -> nearest mesh vertices.
    vtkNew<vtkStaticPointLocator2> locator;
    locator->SetDataSet(mesh);
    locator->BuildLocator();
    const vtkIdType numLoop = Loop->GetNumberOfPoints();
    const FloatCoords loopCoords(Loop);
    std::vector<vtkIdType> loopIds(static_cast<size_t>(numLoop));
    vtkSMPTools::For(0, numLoop, [&](vtkIdType b, vtkIdType e) {
        double x[3];
        for (vtkIdType i = b; i < e; ++i) {
            loopCoords.Get(i, x);
            loopIds[i] = locator->FindClosestPoint(x);
        }
    });
    const LoopDistance loopDistance(Loop);

    // Selection edge.
    std::vector<vtkIdType> edge;
    if (UseLoopPointsAsEdge) {
        edge = loopIds;
    } else if (GeodesicLoop) {
        vtkNew<vtkFloatArray> weights;
        weights->SetName("Weights");
        weights->SetNumberOfTuples(numPts);
        float *w = weights->GetPointer(0);
        vtkSMPTools::For(0, numPts, [&](vtkIdType b, vtkIdType e) {
            double x[3];
            for (vtkIdType i = b; i < e; ++i) {
                coords.Get(i, x);
                const float d2 = static_cast<float>(loopDistance.Squared(x));
                w[i] = 1.0f + 10.0f * std::exp(-d2 / (2.0f * 0.01f));
            }
        });
        mesh->GetPointData()->AddArray(weights);
        std::vector<vtkIdType> excluded;
        vtkNew<xDijkstraGraphGeodesicPath> path;
        path->SetInputData(mesh);
        path->UseScalarWeightsOn();
        path->SetWeightsArrayName("Weights");
        path->SetRepelCallback([&excluded]() { return excluded; });
        std::vector<vtkIdType> anchors{loopIds[0]};
        const vtkIdType m = std::min<vtkIdType>(numLoop - 1, 2);
        for (vtkIdType i = 1; i < m; ++i) {
            const float at = static_cast<float>(i) / static_cast<float>(m) * static_cast<float>(numLoop);
            const vtkIdType index = std::min<vtkIdType>(static_cast<vtkIdType>(std::lround(at)), numLoop - 1);
            anchors.push_back(loopIds[index]);
        }
        anchors.push_back(loopIds[0]);
        for (size_t k = 0; k + 1 < anchors.size(); ++k) {
            const vtkIdType a = anchors[k], b = anchors[k + 1];
            if (a == b)
                continue;
            path->SetStartVertex(b);
            path->SetEndVertex(a);
            path->Update();
            vtkIdList *ids = path->GetIdList(); // from a to b
            const vtkIdType n = ids->GetNumberOfIds();
            for (vtkIdType j = 0; j + 1 < n; ++j) {
                edge.push_back(ids->GetId(j));
                if (j > 0)
                    excluded.push_back(ids->GetId(j));
            }
        }
        mesh->GetPointData()->RemoveArray("Weights");
    }
    if (edge.empty()) {
        vtkNew<xDijkstraGraphGeodesicPath> fallback;
        fallback->SetInputData(mesh);
        edge.push_back(loopIds[0]);
        std::vector<vtkIdType> segment, around;
        for (vtkIdType i = 0; i < numLoop; ++i) {
            const vtkIdType c = loopIds[i], t = loopIds[(i + 1) % numLoop];
            if (c == t)
                continue;
            double x0[3], x1[3], v[3], current[3];
            coords.Get(c, x0);
            coords.Get(t, x1);
            for (int a = 0; a < 3; ++a)
                v[a] = x1[a] - x0[a];
            std::copy(x0, x0 + 3, current);
            vtkIdType at = c, previous = -1;
            segment.clear();
            // The walk moves along v; a walk longer than the mesh is stuck as well.
            for (vtkIdType steps = 0;; ++steps) {
                Neighbours(mesh, at, around);
                vtkIdType chosen = -1;
                double best = 1e299;
                for (vtkIdType nb : around) {
                    if (nb == t) {
                        chosen = t;
                        break;
                    }
                    if (nb == previous)
                        continue;
                    double p[3];
                    coords.Get(nb, p);
                    if ((p[0] - current[0]) * v[0] + (p[1] - current[1]) * v[1] + (p[2] - current[2]) * v[2] <= 0)
                        continue;
                    const double d = vtkLine::DistanceToLine(p, x0, x1);
                    if (d < best) {
                        best = d;
                        chosen = nb;
                    }
                }
                if (chosen < 0 || steps > numPts) {
                    qDebug() << "Can't follow edge";
                    segment.clear();
                    fallback->SetStartVertex(c);
                    fallback->SetEndVertex(t);
                    fallback->Update();
                    vtkIdList *ids = fallback->GetIdList(); // t ... c
                    for (vtkIdType j = ids->GetNumberOfIds() - 2; j >= 0; --j)
                        segment.push_back(ids->GetId(j));
                    break;
                }
                segment.push_back(chosen);
                if (chosen == t)
                    break;
                previous = at;
                at = chosen;
                coords.Get(at, current);
            }
            edge.insert(edge.end(), segment.begin(), segment.end());
        }
    }

    if (edges) {
        vtkNew<vtkCellArray> line;
        line->InsertNextCell(static_cast<vtkIdType>(edge.size()), edge.data());
        edges->Initialize();
        edges->SetPoints(input->GetPoints());
        edges->SetLines(line);
    }

    // Marking front from the edge; the last cell it reaches seeds the fill.
    std::vector<int> cellMark(static_cast<size_t>(numCells), Unvisited), pointMark(static_cast<size_t>(numPts), Unvisited);
    std::vector<vtkIdType> front, next;
    for (vtkIdType v : edge) {
        if (v < 0)
            continue;
        pointMark[v] = 0;
        front.push_back(v);
    }
    vtkIdType seed = -1;
    for (int f = 1; !front.empty(); ++f) {
        next.clear();
        for (vtkIdType v : front) {
            vtkIdType ncells;
            vtkIdType *cells;
            mesh->GetPointCells(v, ncells, cells);
            for (vtkIdType k = 0; k < ncells; ++k) {
                const vtkIdType c = cells[k];
                if (cellMark[c] != Unvisited)
                    continue;
                cellMark[c] = f;
                seed = c;
                vtkIdType npts;
                const vtkIdType *pts;
                mesh->GetCellPoints(c, npts, pts);
                for (vtkIdType j = 0; j < npts; ++j)
                    if (pointMark[pts[j]] == Unvisited) {
                        pointMark[pts[j]] = 1;
                        next.push_back(pts[j]);
                    }
            }
        }
        front.swap(next);
    }

    // Fill from the seed across every edge that is not a wall of two edge vertices.
    if (seed >= 0) {
        vtkNew<vtkIdList> neighbours;
        std::vector<vtkIdType> cellsFront{seed}, cellsNext;
        cellMark[seed] = -1;
        while (!cellsFront.empty()) {
            cellsNext.clear();
            for (vtkIdType c : cellsFront) {
                vtkIdType npts;
                const vtkIdType *pts;
                mesh->GetCellPoints(c, npts, pts);
                for (vtkIdType j = 0; j < npts && j < 3; ++j) {
                    const vtkIdType p = pts[j], q = pts[(j + 1) % std::min<vtkIdType>(npts, 3)];
                    bool crossed;
                    if (pointMark[p] != 0) {
                        pointMark[p] = -1;
                        crossed = true;
                    } else {
                        crossed = pointMark[q] != 0;
                    }
                    if (!crossed)
                        continue;
                    mesh->GetCellEdgeNeighbors(c, p, q, neighbours);
                    for (vtkIdType k = 0; k < neighbours->GetNumberOfIds(); ++k) {
                        const vtkIdType nb = neighbours->GetId(k);
                        if (cellMark[nb] != -1) {
                            cellMark[nb] = -1;
                            cellsNext.push_back(nb);
                        }
                    }
                }
            }
            cellsFront.swap(cellsNext);
        }
    }

    // Region choice: the negative region is the selection.
    bool negate = InsideMode == InsideSmallestRegion;
    if (InsideMode == InsideClosestPointRegion) {
        // The region holding the vertex nearest ClosestPoint (off the edge).
        double best = 1e300;
        vtkIdType nearest = -1;
        double x[3];
        for (vtkIdType i = 0; i < numPts; ++i) {
            if (pointMark[i] == 0 || pointMark[i] == Unvisited)
                continue;
            coords.Get(i, x);
            const double d = vtkMath::Distance2BetweenPoints(x, ClosestPoint);
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        negate = nearest >= 0 && pointMark[nearest] > 0;
    }
    if (InsideOut)
        negate = !negate;
    if (negate) {
        for (int &m : cellMark)
            m = -m;
        for (int &m : pointMark)
            m = -m;
    }
    auto sign = [](int m) { return m > 0 ? 1.0f : (m < 0 ? -1.0f : 0.0f); };

    if (GenerateSelectionScalars) {
        vtkNew<vtkFloatArray> scalars;
        scalars->SetNumberOfTuples(numPts);
        float *s = scalars->GetPointer(0);
        vtkSMPTools::For(0, numPts, [&](vtkIdType b, vtkIdType e) {
            double x[3];
            for (vtkIdType i = b; i < e; ++i) {
                if (pointMark[i] == 0) {
                    s[i] = 0.0f;
                    continue;
                }
                coords.Get(i, x);
                s[i] = std::sqrt(static_cast<float>(loopDistance.Squared(x))) * sign(pointMark[i]);
            }
        });
        std::vector<vtkIdType> around;
        for (vtkIdType v : edge) {
            if (v < 0 || pointMark[v] != 0)
                continue;
            double x[3], q[3];
            coords.Get(v, x);
            const double d = loopDistance.Full(x, q);
            Neighbours(mesh, v, around);
            vtkIdType chosen = -1;
            float largest = 0.0f;
            for (vtkIdType nb : around)
                if (pointMark[nb] != 0 && std::fabs(s[nb]) > largest) {
                    largest = std::fabs(s[nb]);
                    chosen = nb;
                }
            if (chosen < 0) {
                s[v] = 0.0f; // no marked neighbour: on the boundary
                continue;
            }
            double x0[3];
            coords.Get(chosen, x0);
            const float m = sign(pointMark[chosen]);
            const bool beyond = vtkMath::Distance2BetweenPoints(x0, q) > vtkMath::Distance2BetweenPoints(x0, x);
            s[v] = static_cast<float>(beyond ? d * m : -d * m);
        }
        output->Initialize();
        output->SetPoints(input->GetPoints());
        output->SetPolys(input->GetPolys());
        output->GetPointData()->PassData(input->GetPointData());
        output->GetPointData()->SetScalars(scalars);
        output->GetCellData()->PassData(input->GetCellData());
        return 1;
    }

    auto extract = [&](vtkPolyData *target, bool selected) {
        vtkNew<vtkCellArray> polys;
        for (vtkIdType c = 0; c < numCells; ++c)
            if ((cellMark[c] < 0) == selected) {
                vtkIdType npts;
                const vtkIdType *pts;
                mesh->GetCellPoints(c, npts, pts);
                polys->InsertNextCell(npts, pts);
            }
        target->Initialize();
        target->SetPoints(input->GetPoints());
        target->SetPolys(polys);
        target->GetPointData()->PassData(input->GetPointData());
    };
    extract(output, true);
    if (GenerateUnselectedOutput && unselected)
        extract(unselected, false);
    return 1;
}

void vtkSelectPolyData2::PrintSelf(ostream &os, vtkIndent indent)
{
    this->Superclass::PrintSelf(os, indent);
    static const char *modes[] = {"InsideSmallestRegion", "InsideLargestRegion", "InsideClosestPointRegion"};
    os << indent << "Generate Unselected Output: " << (GenerateUnselectedOutput ? "On\n" : "Off\n");
    os << indent << "Inside Mode: " << modes[InsideMode] << "\n";
    os << indent << "Closest Point: (" << ClosestPoint[0] << ", " << ClosestPoint[1] << ", " << ClosestPoint[2]
       << ")\n";
    os << indent << "Generate Selection Scalars: " << (GenerateSelectionScalars ? "On\n" : "Off\n");
    os << indent << "Inside Out: " << (InsideOut ? "On\n" : "Off\n");
    if (Loop)
        os << indent << "Loop of " << Loop->GetNumberOfPoints() << "points defined\n";
    else
        os << indent << "Loop not defined\n";
}
