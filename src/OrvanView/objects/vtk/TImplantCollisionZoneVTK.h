// TImplantCollisionZoneVTK: the security zone around an implant, an open cylinder of the
// outer radius over the length, closed at one end by a cone of the margin's height, built
// along -z from the sources' y axis (turned by -90 degrees about x). The source's two
// segments and its apex ring are merged into one surface (coincident points joined, the
// collapsed apex triangles dropped). Scene units. GUI thread only.
#pragma once

#include "OrvanView/objects/vtk/TPolyObjectVTK.h"

class xImplantSource;
class vtkTransform;
class vtkTransformPolyDataFilter;
class vtkCleanPolyData;
class vtkTriangleFilter;

class TImplantCollisionZoneVTK : public TPolyObjectVTK
{
    Q_OBJECT
public:
    TImplantCollisionZoneVTK(double length, double margin, double outerRadius);
    ~TImplantCollisionZoneVTK() override;

private:
    vtkSmartPointer<xImplantSource> m_zone;
    vtkSmartPointer<vtkTransformPolyDataFilter> m_placing;
    vtkSmartPointer<vtkTransform> m_placingTransform;
    vtkSmartPointer<vtkTransformPolyDataFilter> m_orientation;
    vtkSmartPointer<vtkTransform> m_orientationTransform;
    vtkSmartPointer<vtkCleanPolyData> m_merge;
    vtkSmartPointer<vtkTriangleFilter> m_triangles;
};
