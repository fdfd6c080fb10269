#include "OrvanCAD/geometry/xDijkstraGraphGeodesicPath.h"

#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

vtkStandardNewMacro(xDijkstraGraphGeodesicPath);

struct xDijkstraGraphGeodesicPath::Internals {
    std::vector<float> CumulativeWeights;
    std::vector<int> Predecessors;
    std::vector<unsigned char> OpenVertices;
    std::vector<unsigned char> ClosedVertices;
    // neighbours of vertex v: entries AdjacencyOffsets[v] .. AdjacencyOffsets[v + 1] - 1,
    // ascending by id, each with its static edge cost
    std::vector<int64_t> AdjacencyOffsets;
    std::vector<int> Neighbours;
    std::vector<float> EdgeCosts;
    std::vector<unsigned char> BlockedVertices;
    int HeapSize = 0;
    std::vector<int> Heap; // 1-based
    std::vector<int> HeapIndices;
    std::vector<float> OwnCoordinates; // float copy of other point types
    std::vector<float> OwnWeights;     // float copy of other weight types
    vtkPolyData *BuiltFor = nullptr;   // the input of the last adjacency build (identity only)

    void Resize(int n)
    {
        CumulativeWeights.assign(static_cast<size_t>(n), -1.0f);
        Predecessors.assign(static_cast<size_t>(n), -1);
        OpenVertices.assign(static_cast<size_t>(n), 0);
        ClosedVertices.assign(static_cast<size_t>(n), 0);
        AdjacencyOffsets.assign(static_cast<size_t>(n) + 1, 0);
        Neighbours.clear();
        EdgeCosts.clear();
        Heap.assign(static_cast<size_t>(n) + 1, 0);
        HeapIndices.assign(static_cast<size_t>(n), -1);
    }
};

xDijkstraGraphGeodesicPath::xDijkstraGraphGeodesicPath() : State(std::make_unique<Internals>())
{
    IdList = vtkIdList::New();
}

xDijkstraGraphGeodesicPath::~xDijkstraGraphGeodesicPath()
{
    IdList->Delete();
}

void xDijkstraGraphGeodesicPath::SetRepelCallback(RepelFunction callback)
{
    RepelCallback = std::move(callback);
    Modified();
}

void xDijkstraGraphGeodesicPath::GetCumulativeWeights(vtkFloatArray *weights)
{
    if (!weights)
        return;
    weights->Initialize();
    weights->SetNumberOfComponents(1);
    weights->SetNumberOfTuples(static_cast<vtkIdType>(State->CumulativeWeights.size()));
    if (!State->CumulativeWeights.empty())
        std::memcpy(weights->GetPointer(0), State->CumulativeWeights.data(),
                    State->CumulativeWeights.size() * sizeof(float));
}

void xDijkstraGraphGeodesicPath::Reset()
{
    Internals &s = *State;
    std::fill(s.CumulativeWeights.begin(), s.CumulativeWeights.end(), -1.0f);
    std::fill(s.Predecessors.begin(), s.Predecessors.end(), -1);
    std::fill(s.OpenVertices.begin(), s.OpenVertices.end(), 0);
    std::fill(s.ClosedVertices.begin(), s.ClosedVertices.end(), 0);
    if (RepelCallback)
        s.BlockedVertices.assign(s.CumulativeWeights.size(), 0);
    std::fill(s.HeapIndices.begin(), s.HeapIndices.end(), -1);
    IdList->Reset();
    s.HeapSize = 0;
}

int xDijkstraGraphGeodesicPath::RequestData(vtkInformation *, vtkInformationVector **inputVector,
                                            vtkInformationVector *outputVector)
{
    vtkPolyData *input = vtkPolyData::GetData(inputVector[0]);
    vtkPolyData *output = vtkPolyData::GetData(outputVector);
    if (!input || !output)
        return 0;
    Internals &s = *State;
    const vtkIdType n = input->GetNumberOfPoints();
    PointCoordinates = nullptr;
    if (n > 0) {
        if (input->GetPoints()->GetDataType() == VTK_FLOAT) {
            PointCoordinates = static_cast<const float *>(input->GetPoints()->GetVoidPointer(0));
        } else {
            s.OwnCoordinates.resize(static_cast<size_t>(3 * n));
            for (vtkIdType i = 0; i < n; ++i) {
                double p[3];
                input->GetPoint(i, p);
                for (int k = 0; k < 3; ++k)
                    s.OwnCoordinates[static_cast<size_t>(3 * i + k)] = static_cast<float>(p[k]);
            }
            PointCoordinates = s.OwnCoordinates.data();
        }
    }
    WeightValues = nullptr;
    if (UseScalarWeights) {
        vtkDataArray *weights = WeightsArrayName.empty() ? input->GetPointData()->GetScalars()
                                                         : input->GetPointData()->GetArray(WeightsArrayName.c_str());
        if (auto *floats = vtkFloatArray::SafeDownCast(weights); floats && floats->GetNumberOfTuples() >= n) {
            WeightValues = floats->GetPointer(0);
        } else if (weights && weights->GetNumberOfTuples() >= n) {
            s.OwnWeights.resize(static_cast<size_t>(n));
            for (vtkIdType i = 0; i < n; ++i)
                s.OwnWeights[static_cast<size_t>(i)] = static_cast<float>(weights->GetComponent(i, 0));
            WeightValues = s.OwnWeights.data();
        }
    }
    if (AdjacencyBuildTime < input->GetMTime() || s.BuiltFor != input || NumberOfVertices != n) {
        NumberOfVertices = static_cast<int>(n);
        s.Resize(NumberOfVertices);
        Reset();
        BuildAdjacency(input);
        s.BuiltFor = input;
    } else {
        Reset();
    }
    if (NumberOfVertices == 0)
        return 0;
    if (StartVertex < 0 || StartVertex >= n || EndVertex < 0 || EndVertex >= n)
        return 1; // no such vertices: no path
    ShortestPath(input, static_cast<int>(StartVertex), static_cast<int>(EndVertex));
    TracePath(input, output);
    return 1;
}

void xDijkstraGraphGeodesicPath::BuildAdjacency(vtkDataSet *data)
{
    auto *input = vtkPolyData::SafeDownCast(data);
    Internals &s = *State;
    const int n = NumberOfVertices;
    xCellArrayView polys(input ? input->GetPolys() : nullptr);
    // every polygon edge in both directions, bucketed by its tail (counting sort)
    auto forEachEdge = [&](const auto &visit) {
        if (!polys.IsValid())
            return;
        for (vtkIdType c = 0; c < polys.GetNumberOfCells(); ++c) {
            const vtkIdType *ids = polys.GetCellIds(c);
            const vtkIdType size = polys.GetCellSize(c);
            for (vtkIdType k = 0; k < size; ++k) {
                const vtkIdType u = ids[k], v = ids[(k + 1) % size];
                if (u != v && u >= 0 && v >= 0 && u < n && v < n) {
                    visit(static_cast<int>(u), static_cast<int>(v));
                    visit(static_cast<int>(v), static_cast<int>(u));
                }
            }
        }
    };
    std::vector<int64_t> &offsets = s.AdjacencyOffsets;
    offsets.assign(static_cast<size_t>(n) + 1, 0);
    forEachEdge([&](int u, int) { ++offsets[static_cast<size_t>(u) + 1]; });
    for (size_t v = 1; v < offsets.size(); ++v)
        offsets[v] += offsets[v - 1];
    std::vector<int> raw(static_cast<size_t>(offsets.back()));
    std::vector<int64_t> cursor(offsets.begin(), offsets.end() - 1);
    forEachEdge([&](int u, int v) { raw[static_cast<size_t>(cursor[static_cast<size_t>(u)]++)] = v; });
    // each vertex's neighbours sorted and once each; then the static costs
    s.Neighbours.clear();
    s.Neighbours.reserve(raw.size() / 2 + 1);
    int64_t begin = 0;
    for (int v = 0; v < n; ++v) {
        const int64_t end = offsets[static_cast<size_t>(v) + 1];
        std::sort(raw.begin() + begin, raw.begin() + end);
        offsets[static_cast<size_t>(v)] = static_cast<int64_t>(s.Neighbours.size());
        for (int64_t i = begin; i < end; ++i)
            if (i == begin || raw[static_cast<size_t>(i)] != raw[static_cast<size_t>(i - 1)])
                s.Neighbours.push_back(raw[static_cast<size_t>(i)]);
        begin = end;
    }
    offsets[static_cast<size_t>(n)] = static_cast<int64_t>(s.Neighbours.size());
    s.EdgeCosts.resize(s.Neighbours.size());
    for (int v = 0; v < n; ++v)
        for (int64_t i = offsets[static_cast<size_t>(v)]; i < offsets[static_cast<size_t>(v) + 1]; ++i)
            s.EdgeCosts[static_cast<size_t>(i)] =
                CalculateStaticEdgeCost(data, v, s.Neighbours[static_cast<size_t>(i)]);
    AdjacencyBuildTime.Modified();
}

float xDijkstraGraphGeodesicPath::CalculateStaticEdgeCost(vtkDataSet *, vtkIdType u, vtkIdType v)
{
    const float *a = PointCoordinates + 3 * u, *b = PointCoordinates + 3 * v;
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    float cost = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (UseScalarWeights && WeightValues) {
        const float weight = WeightValues[v] * WeightValues[v];
        if (weight != 0.0f)
            cost /= weight;
    }
    return cost;
}

void xDijkstraGraphGeodesicPath::ShortestPath(vtkDataSet *input, int startVertex, int endVertex)
{
    Internals &s = *State;
    if (RepelCallback)
        for (vtkIdType id : RepelCallback())
            if (id >= 0 && id < NumberOfVertices && id != startVertex && id != endVertex)
                s.BlockedVertices[static_cast<size_t>(id)] = 1;
    s.CumulativeWeights[static_cast<size_t>(startVertex)] = 0.0f;
    HeapInsert(startVertex);
    s.OpenVertices[static_cast<size_t>(startVertex)] = 1;
    bool stop = false;
    while (s.HeapSize > 0) {
        const int u = HeapExtractMin();
        if (u < 0 || stop)
            break;
        s.ClosedVertices[static_cast<size_t>(u)] = 1;
        s.OpenVertices[static_cast<size_t>(u)] = 0;
        if (u == endVertex && StopWhenEndReached)
            stop = true; // u's edges are still relaxed; the search ends at the next extraction
        const float base = s.CumulativeWeights[static_cast<size_t>(u)];
        for (int64_t e = s.AdjacencyOffsets[static_cast<size_t>(u)]; e < s.AdjacencyOffsets[static_cast<size_t>(u) + 1];
             ++e) {
            const int v = s.Neighbours[static_cast<size_t>(e)];
            const float cost = s.EdgeCosts[static_cast<size_t>(e)];
            if (s.ClosedVertices[static_cast<size_t>(v)])
                continue;
            const float w = RepelCallback && s.BlockedVertices[static_cast<size_t>(v)]
                                ? 1e38f
                                : cost + CalculateDynamicEdgeCost(input, u, v);
            float &cumulative = s.CumulativeWeights[static_cast<size_t>(v)];
            if (s.OpenVertices[static_cast<size_t>(v)]) {
                if (base + w < cumulative) {
                    cumulative = base + w;
                    s.Predecessors[static_cast<size_t>(v)] = u;
                    HeapDecreaseKey(v);
                }
            } else {
                s.OpenVertices[static_cast<size_t>(v)] = 1;
                cumulative = base + w;
                s.Predecessors[static_cast<size_t>(v)] = u;
                HeapInsert(v);
            }
        }
    }
}

void xDijkstraGraphGeodesicPath::TracePath(vtkDataSet *input, vtkPolyData *output)
{
    Internals &s = *State;
    const int start = static_cast<int>(StartVertex), end = static_cast<int>(EndVertex);
    if (s.CumulativeWeights[static_cast<size_t>(end)] < 0.0f)
        return; // the end cannot be reached from the start
    std::vector<int> path;
    for (int v = end; v != start; v = s.Predecessors[static_cast<size_t>(v)]) {
        if (v < 0 || path.size() > static_cast<size_t>(NumberOfVertices))
            return;
        path.push_back(v);
    }
    path.push_back(start);
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(static_cast<vtkIdType>(path.size()));
    vtkNew<vtkCellArray> lines;
    lines->InsertNextCell(static_cast<vtkIdType>(path.size()));
    for (size_t i = 0; i < path.size(); ++i) {
        IdList->InsertNextId(path[i]);
        double p[3];
        input->GetPoint(path[i], p);
        points->SetPoint(static_cast<vtkIdType>(i), p);
        lines->InsertCellPoint(static_cast<vtkIdType>(i));
    }
    output->SetPoints(points);
    output->SetLines(lines);
}

void xDijkstraGraphGeodesicPath::HeapInsert(int vertex)
{
    Internals &s = *State;
    if (s.HeapSize >= NumberOfVertices)
        return;
    int i = ++s.HeapSize;
    s.Heap[static_cast<size_t>(i)] = vertex;
    s.HeapIndices[static_cast<size_t>(vertex)] = i;
    HeapDecreaseKey(vertex);
}

void xDijkstraGraphGeodesicPath::HeapDecreaseKey(int vertex)
{
    Internals &s = *State;
    int i = s.HeapIndices[static_cast<size_t>(vertex)];
    const float key = s.CumulativeWeights[static_cast<size_t>(vertex)];
    while (i > 1) {
        const int parent = s.Heap[static_cast<size_t>(i / 2)];
        if (!(s.CumulativeWeights[static_cast<size_t>(parent)] > key))
            break;
        s.Heap[static_cast<size_t>(i)] = parent;
        s.HeapIndices[static_cast<size_t>(parent)] = i;
        i /= 2;
    }
    s.Heap[static_cast<size_t>(i)] = vertex;
    s.HeapIndices[static_cast<size_t>(vertex)] = i;
}

int xDijkstraGraphGeodesicPath::HeapExtractMin()
{
    Internals &s = *State;
    if (s.HeapSize == 0)
        return -1;
    const int minimum = s.Heap[1];
    const int last = s.Heap[static_cast<size_t>(s.HeapSize)];
    --s.HeapSize;
    s.HeapIndices[static_cast<size_t>(minimum)] = -1;
    if (s.HeapSize > 0) {
        // sift the last entry down from the root
        const float key = s.CumulativeWeights[static_cast<size_t>(last)];
        int i = 1;
        for (;;) {
            const int left = 2 * i, right = left + 1;
            int smallest = i;
            float smallestKey = key;
            if (left <= s.HeapSize &&
                s.CumulativeWeights[static_cast<size_t>(s.Heap[static_cast<size_t>(left)])] < smallestKey) {
                smallest = left;
                smallestKey = s.CumulativeWeights[static_cast<size_t>(s.Heap[static_cast<size_t>(left)])];
            }
            if (right <= s.HeapSize &&
                s.CumulativeWeights[static_cast<size_t>(s.Heap[static_cast<size_t>(right)])] < smallestKey)
                smallest = right;
            if (smallest == i)
                break;
            const int child = s.Heap[static_cast<size_t>(smallest)];
            s.Heap[static_cast<size_t>(i)] = child;
            s.HeapIndices[static_cast<size_t>(child)] = i;
            i = smallest;
        }
        s.Heap[static_cast<size_t>(i)] = last;
        s.HeapIndices[static_cast<size_t>(last)] = i;
    }
    return minimum;
}

void xDijkstraGraphGeodesicPath::PrintSelf(ostream &os, vtkIndent indent)
{
    vtkGraphGeodesicPath::PrintSelf(os, indent);
    os << indent << "StopWhenEndReached: " << (StopWhenEndReached ? "On\n" : "Off\n");
    os << indent << "UseScalarWeights: " << (UseScalarWeights ? "On\n" : "Off\n");
    os << indent << "RepelPathFromVertices: " << (RepelCallback ? "On\n" : "Off\n");
    os << indent << "IdList: " << IdList << "\n";
    os << indent << "Number of vertices in input data: " << NumberOfVertices << "\n";
}
