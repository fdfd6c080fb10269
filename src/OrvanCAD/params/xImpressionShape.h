// xImpressionShape: one impression (window) placed on a volume label: a transform and the
// closed cylinder it places, in world coordinates.
//
// The mesh is always derived from the transform: a closed cylinder of radius 1 and height
// 1 around the z axis (centred on the origin, 100 sides, both ends capped) moved by the
// transform. Only the transform is saved (element "ImpressionShape", child "Transform");
// PostRead rebuilds the mesh. Reading applies every "Transform" below the element read
// (the last one wins) whose "Data" decodes to exactly 16 doubles; anything else keeps the
// transform as it was.
//
// Thread safety: GUI thread; shapes are shared between a label and its undo records.
#pragma once

#include "OrvanCAD/core/xSerialize.h"

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

class xImpressionShape : public xSerialize
{
public:
    xImpressionShape();
    ~xImpressionShape() override;

    bool Read(const QDomElement &element, xLoadProject *context) override;
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override;
    void PostRead(xLoadProject *context) override;

    vtkTransform *GetTransform() const { return m_transform; }
    vtkPolyData *GetMesh() const { return m_mesh; }
    // The transform's 4 x 4 matrix, row by row, after bringing the transform up to date.
    void GetMatrixElements(double elements[16]) const;
    void SetMatrixElements(const double elements[16]);
    // Rebuilds the mesh from the transform.
    void RebuildMesh();

private:
    static constexpr int kMaximumNesting = 64;
    void ReadTransforms(const QDomElement &element, int depth);

    vtkSmartPointer<vtkTransform> m_transform;
    vtkSmartPointer<vtkPolyData> m_mesh;
};
