// Geodesic distance of every vertex of a triangle mesh from seed vertices, by fast
// marching on a GW geodesic mesh built from the input (see GW::GW_GeodesicMesh).
//
// The march can be weighted per vertex (PropagationWeights, one value per point), stopped
// at a distance (DistanceStopCriterion > 0) or at destination vertices, and kept out of
// excluded vertices. With GenerateDistanceField on, the output (a shallow copy of the
// input) gets the float point array FieldDataName: frozen vertices carry their distance,
// the others NotVisitedValue. The GW mesh is kept between runs and only reset while the
// input is unchanged. Seeds, destinations, exclusions or polygon ids outside the mesh are
// reported (GW error line) and ignored; polygons other than triangles are skipped.
// Single-threaded: one run at a time per filter.
#pragma once

#include "OrvanCAD/geodesic/vtkPolyDataGeodesicDistance.h"

#include <vtkPolyData.h>
#include <vtkWeakPointer.h>

#include <memory>
#include <vector>

class vtkDataArray;
class vtkIdList;

namespace GW {
class GW_GeodesicMesh;
}

class vtkFastMarchingGeodesicDistance : public vtkPolyDataGeodesicDistance
{
public:
    static vtkFastMarchingGeodesicDistance *New();
    vtkTypeMacro(vtkFastMarchingGeodesicDistance, vtkPolyDataGeodesicDistance);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    enum { FastMarchingIterationEvent = 10590 };

    int Compute() override;
    virtual void AddSeedsToFront();

    vtkGetMacro(MaximumDistance, float);
    vtkSetMacro(NotVisitedValue, float);
    vtkGetMacro(NotVisitedValue, float);
    vtkGetMacro(NumberOfVisitedPoints, vtkIdType);
    vtkSetMacro(DistanceStopCriterion, float);
    vtkGetMacro(DistanceStopCriterion, float);
    vtkSetMacro(GenerateDistanceField, int);
    vtkGetMacro(GenerateDistanceField, int);
    vtkSetMacro(UseVerticalDistance, int);
    vtkGetMacro(UseVerticalDistance, int);
    virtual void SetDestinationVertexStopCriterion(vtkIdList *ids);
    vtkGetObjectMacro(DestinationVertexStopCriterion, vtkIdList);
    virtual void SetExclusionPointIds(vtkIdList *ids);
    vtkGetObjectMacro(ExclusionPointIds, vtkIdList);
    virtual void SetPropagationWeights(vtkDataArray *weights);
    vtkGetObjectMacro(PropagationWeights, vtkDataArray);
    void SetFastMarchingIterationEventResolution(unsigned n) { FastMarchingIterationEventResolution = n; }
    unsigned GetIterationIndex() const { return IterationIndex; }

protected:
    vtkFastMarchingGeodesicDistance();
    ~vtkFastMarchingGeodesicDistance() override;

    int RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;

private:
    void BuildGeodesicMesh(vtkPolyData *input);
    void InstallCallbacks();

    std::unique_ptr<GW::GW_GeodesicMesh> Mesh;
    vtkTimeStamp MeshBuildTime;
    vtkWeakPointer<vtkPolyData> BuiltInput;
    vtkIdType BuiltPointCount = -1;
    vtkIdType BuiltPolyCount = -1;
    int BuiltVerticalMode = 0;
    float MaximumDistance = 0.0f;
    float NotVisitedValue = -1.0f;
    vtkIdType NumberOfVisitedPoints = 0;
    float DistanceStopCriterion = -1.0f;
    int GenerateDistanceField = 0;
    int UseVerticalDistance = 0;
    vtkIdList *DestinationVertexStopCriterion = nullptr;
    vtkIdList *ExclusionPointIds = nullptr;
    vtkDataArray *PropagationWeights = nullptr;
    unsigned FastMarchingIterationEventResolution = 100;
    unsigned IterationIndex = 0;

    vtkFastMarchingGeodesicDistance(const vtkFastMarchingGeodesicDistance &) = delete;
    void operator=(const vtkFastMarchingGeodesicDistance &) = delete;
};
