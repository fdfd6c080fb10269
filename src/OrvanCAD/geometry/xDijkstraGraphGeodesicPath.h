// Shortest path along the edges of a triangle mesh between two vertices, as a polyline
// running from the end vertex back to the start vertex.
//
// Algorithm: Dijkstra's search with a 1-based binary min-heap keyed by the cumulative
// single-precision cost. Edge costs are Euclidean lengths, with UseScalarWeights divided
// by the square of the weight of the edge's target vertex (a weight of 0 leaves the cost
// unchanged), so regions of large weights attract the path. The adjacency (per vertex its
// neighbours in ascending id order, each with its static edge cost: compressed rows) is
// built once and kept until the input is modified, so one object runs many start and
// end pairs on one mesh. A repel callback
// names vertices to block for each search: edges into them cost 1e38, so a path avoids
// them whenever another route exists.
//
// The input's points are read as floats (other point types through a float copy) and its
// polygons must be triangles. A start or end outside the mesh, or an end that the start
// cannot reach, gives an empty output and an empty id list. The weights must be a float
// point-data array (named, or the active scalars); without one the costs stay unweighted.
//
// Thread safety: one search at a time per object.
#pragma once

#include <vtkGraphGeodesicPath.h>
#include <vtkTimeStamp.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class vtkFloatArray;
class vtkIdList;

class xDijkstraGraphGeodesicPath : public vtkGraphGeodesicPath
{
public:
    static xDijkstraGraphGeodesicPath *New();
    vtkTypeMacro(xDijkstraGraphGeodesicPath, vtkGraphGeodesicPath);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    // Vertex ids of the last path, end vertex first.
    virtual vtkIdList *GetIdList() { return IdList; }

    vtkSetMacro(StopWhenEndReached, int);
    vtkGetMacro(StopWhenEndReached, int);
    vtkBooleanMacro(StopWhenEndReached, int);
    vtkSetMacro(UseScalarWeights, int);
    vtkGetMacro(UseScalarWeights, int);
    vtkBooleanMacro(UseScalarWeights, int);

    // Point-data array of the weights; empty for the active scalars.
    void SetWeightsArrayName(const char *name) { WeightsArrayName = name ? name : ""; }
    const char *GetWeightsArrayName() const { return WeightsArrayName.c_str(); }

    using RepelFunction = std::function<std::vector<vtkIdType>()>;
    // Called at the start of every search; the ids it returns (other than the start and
    // the end vertex) are blocked for that search. An empty function blocks nothing.
    void SetRepelCallback(RepelFunction callback);

    // The cumulative cost of every vertex in the last search, -1 where it did not reach.
    virtual void GetCumulativeWeights(vtkFloatArray *weights);

protected:
    xDijkstraGraphGeodesicPath();
    ~xDijkstraGraphGeodesicPath() override;

    int RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;

    virtual void BuildAdjacency(vtkDataSet *input);
    virtual float CalculateStaticEdgeCost(vtkDataSet *input, vtkIdType u, vtkIdType v);
    virtual float CalculateDynamicEdgeCost(vtkDataSet *, vtkIdType, vtkIdType) { return 0.0f; }
    virtual void ShortestPath(vtkDataSet *input, int startVertex, int endVertex);

    RepelFunction RepelCallback;
    vtkTimeStamp AdjacencyBuildTime;
    int NumberOfVertices = 0;
    vtkIdList *IdList;
    struct Internals;
    std::unique_ptr<Internals> State;
    int StopWhenEndReached = 0;
    int UseScalarWeights = 0;
    const float *PointCoordinates = nullptr;
    const float *WeightValues = nullptr;
    std::string WeightsArrayName;

private:
    void Reset();
    void TracePath(vtkDataSet *input, vtkPolyData *output);
    void HeapInsert(int vertex);
    int HeapExtractMin();
    void HeapDecreaseKey(int vertex);

    xDijkstraGraphGeodesicPath(const xDijkstraGraphGeodesicPath &) = delete;
    void operator=(const xDijkstraGraphGeodesicPath &) = delete;
};
