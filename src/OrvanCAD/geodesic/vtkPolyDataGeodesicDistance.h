// Abstract base of the geodesic distance filters: the seed vertices, the name of the
// output point array that receives the distances, and that array itself.
#pragma once

#include <vtkPolyDataAlgorithm.h>

class vtkFloatArray;
class vtkIdList;

class vtkPolyDataGeodesicDistance : public vtkPolyDataAlgorithm
{
public:
    vtkTypeMacro(vtkPolyDataGeodesicDistance, vtkPolyDataAlgorithm);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    virtual void SetSeeds(vtkIdList *seeds);
    vtkGetObjectMacro(Seeds, vtkIdList);
    vtkSetStringMacro(FieldDataName);
    vtkGetStringMacro(FieldDataName);
    vtkMTimeType GetMTime() override;

    // Checks the seeds: 0 with "Please supply at least one seed." when there are none.
    virtual int Compute();

protected:
    vtkPolyDataGeodesicDistance();
    ~vtkPolyDataGeodesicDistance() override;

    // The base computes nothing; the filters override it.
    int RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override { return 1; }

    // The float point array named FieldDataName on the output (created or resized, made
    // the active scalars when there are none); null without a name or when an array of
    // another type holds the name.
    vtkFloatArray *GetOrCreateDistanceArray(vtkPolyData *output);

    char *FieldDataName = nullptr;
    vtkIdList *Seeds = nullptr;

private:
    vtkPolyDataGeodesicDistance(const vtkPolyDataGeodesicDistance &) = delete;
    void operator=(const vtkPolyDataGeodesicDistance &) = delete;
};
