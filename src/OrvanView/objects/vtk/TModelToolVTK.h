// TModelToolVTK: the model tool of a pin or implant, up to six coaxial pieces stacked along
// y and turned by -90 degrees about x (the stack runs along -z): the support centred on the
// origin, the shaft and the cut shaft (one or two flats) above it, the base, and the two
// envelopes (cylindrical and cut), which, like a pin's base, are wider by half the
// "ModelTools" tolerance. Part kinds: 0 everything, 1 shaft and cut shaft, 2 support, 3
// base, 4 envelopes; kinds 1, 3 and 4 are shifted so that the support's top lies at the
// origin. Lengths in scene units. Rebuilt by deleting and creating. GUI thread only.
#pragma once

#include "OrvanView/objects/vtk/TPolyObjectVTK.h"

class xCutCylinderSource;
class xImplantSource;
class vtkAppendPolyData;
class vtkTransform;
class vtkTransformPolyDataFilter;
class vtkTriangleFilter;

struct TModelToolDimensions {
    double supportRadius = 0;
    double supportLength = 0;
    double radius1 = 0;
    double radius2 = 0;
    double length1 = 0;
    double length2 = 0;
    double baseRadius = 0;
    double baseLength = 0;
    double cutSize = 0;     // distance of the flat(s); negative: two flats; about 0: none
    double cutRotation = 0; // degrees
};

class TModelToolVTK : public TPolyObjectVTK
{
    Q_OBJECT
public:
    TModelToolVTK(bool isPin, const TModelToolDimensions &dimensions, int partKind);
    ~TModelToolVTK() override;

    void Build(bool isPin, const TModelToolDimensions &dimensions, int partKind);
    void Clear();
    // Height of the support piece, 0 when it is not built.
    double GetSupportLength() const;

private:
    vtkSmartPointer<xImplantSource> m_support;
    vtkSmartPointer<xCutCylinderSource> m_shaft;
    vtkSmartPointer<xCutCylinderSource> m_cutShaft;
    vtkSmartPointer<xImplantSource> m_base;
    vtkSmartPointer<xImplantSource> m_cylinderEnvelope;
    vtkSmartPointer<xCutCylinderSource> m_cutEnvelope;
    vtkSmartPointer<vtkTransformPolyDataFilter> m_baseFilter, m_cylinderEnvelopeFilter, m_cutEnvelopeFilter;
    vtkSmartPointer<vtkTransform> m_baseTransform, m_cylinderEnvelopeTransform, m_cutEnvelopeTransform;
    vtkSmartPointer<vtkAppendPolyData> m_append;
    vtkSmartPointer<vtkTransformPolyDataFilter> m_final;
    vtkSmartPointer<vtkTransform> m_finalTransform;
    vtkSmartPointer<vtkTriangleFilter> m_triangles;
};
