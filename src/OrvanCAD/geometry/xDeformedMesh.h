// A triangle mesh driven by a closed control mesh (cage) through mean-value coordinates
// (xMeanValueMeshDeform), as the abutment shrink keeps it: the rest positions of both
// meshes are stored, the editor moves the control points, and Deform places every mesh
// vertex from the rest configuration and the control displacements. A float point-data
// array "Weights" on the mesh keeps vertices of weight 0 or less at rest and blends the
// others by their weight.
//
// Persistence: element "DeformedMesh" with "NumOfEnabledControlPts", "Mesh",
// "ControlMesh", "InitialPoints", "InitialControlPoints" (blob offsets) and, when the
// mesh has weights, "Weights" (offset of a blob of the float values, attribute
// "NumberOfTuples"). A read refuses an element whose blob cannot be read, a "Weights"
// blob that does not hold exactly its tuples or whose tuple count differs from the
// mesh's vertex count, and rest positions that do not match the meshes' vertex counts.
// PostRead builds the deformer at rest.
//
// Thread safety: GUI thread; Deform runs parallel loops inside.
#pragma once

#include "OrvanCAD/core/xSerialize.h"

#include <vtkSmartPointer.h>

#include <cstdint>
#include <memory>

class vtkPoints;
class xMeanValueMeshDeform;
class xPolyData;

class xDeformedMesh : public xSerialize
{
public:
    explicit xDeformedMesh(int64_t enabledControlPoints = -1);
    ~xDeformedMesh() override;

    bool Read(const QDomElement &element, xLoadProject *context) override;
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override;
    void PostRead(xLoadProject *context) override;

    // Places the mesh from the rest positions and the control points' displacements from
    // their rest positions. Nothing happens before PostRead built the deformer.
    void Deform();

    vtkPoints *GetControlPoints() const;
    xPolyData *GetMesh() const { return Mesh; }
    xPolyData *GetControlMesh() const { return ControlMesh; }
    vtkPoints *GetInitialPoints() const { return InitialPoints; }
    vtkPoints *GetInitialControlPoints() const { return InitialControlPoints; }
    int64_t GetNumOfEnabledControlPts() const { return NumOfEnabledControlPts; }
    bool HasDeformer() const { return static_cast<bool>(Deformer); }

private:
    bool ReadWeights(const QDomElement &element, xLoadProject *context);

    vtkSmartPointer<vtkPoints> InitialPoints;
    vtkSmartPointer<vtkPoints> InitialControlPoints;
    vtkSmartPointer<xPolyData> Mesh;
    vtkSmartPointer<xPolyData> ControlMesh;
    int64_t NumOfEnabledControlPts = -1;
    std::shared_ptr<xMeanValueMeshDeform> Deformer;
};
