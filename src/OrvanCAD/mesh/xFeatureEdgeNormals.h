// Splitting of vertices along sharp edges for faceted normals.
//
// Around every point the incident triangles fall into fans: two triangles join when they
// share an edge through the point, that edge has exactly two triangles, and their unit
// normals' dot product exceeds the cosine threshold. A point with h > 1 fans keeps its
// id for the first fan and gets h - 1 copies for the others. Fans are found in parallel
// per point; new points are numbered by a prefix sum over the points, so the numbering
// is the same in every run. BuildOutput rebuilds the target from the working copy.
// Not thread-safe as an object; its loops run in parallel inside the calls.
#pragma once

#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <vector>

class vtkPolyData;
class xPointCellLinks;

class xFeatureEdgeNormals
{
public:
    xFeatureEdgeNormals(vtkPolyData *source, vtkPolyData *copy, const xPointCellLinks *links, float featureAngle);

    void SplitSharpVertices(float cosineThreshold);
    void BuildOutput(vtkPolyData *target);

private:
    vtkPolyData *Source;
    vtkPolyData *Copy;
    const xPointCellLinks *Links;
    float FeatureAngle;
    // per link entry: the fan index of that polygon at that point
    std::vector<int> FanOfLink;
    // per point: number of fans (0 when the point has no polygons)
    std::vector<int> FanCount;
    // per point: first new point id of its extra fans
    std::vector<vtkIdType> FirstNewPoint;
    vtkIdType AddedPoints = 0;
    bool Split = false;
};
