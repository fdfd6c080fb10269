// TGuideVTK: one part of a surgical guide, or the sleeve of an implant, around the object's
// axis: the sleeve tube (hexagonal or round), the body around it cut flat to the guide's
// width on one or both sides, and a support cylinder, built along y and turned by -90
// degrees about x so that the part runs along -z. With drill (implant sleeves) the tube
// is drilled through by a cylinder of the inner radius through a mesh boolean. Lengths in
// scene units. Part types: 0 tube, body and support; 1 support alone; 2 tube and body;
// 7 tube without body; 8 body without tube. GUI thread only.
#pragma once

#include "OrvanView/objects/vtk/TPolyObjectVTK.h"

class xCutCylinderSource;
class xImplantSource;
class xPolyData;
class vtkAppendPolyData;
class vtkTransform;
class vtkTransformPolyDataFilter;
class vtkTriangleFilter;
class vtkPolyDataNormals;

class TGuideVTK : public TPolyObjectVTK
{
    Q_OBJECT
public:
    // a guide radius (implant: sleeve outer radius); b support radius (implant: sleeve inner
    // radius); c part height; d sleeve offset; e sleeve length; f hexagon radius (0: round
    // tube); g lip length; h cut size (0: no cut, < 0: both sides); l rotation of the part
    // and m extra rotation of the cut, degrees.
    TGuideVTK(double a, double b, double c, double d, double e, double f, double g, double h, double l, double m,
              bool noExtension, int partType, bool drill);
    ~TGuideVTK() override;

    double GetPartHeight() const { return m_partHeight; }

private:
    vtkSmartPointer<xCutCylinderSource> m_tube;
    vtkSmartPointer<xCutCylinderSource> m_body;
    vtkSmartPointer<xImplantSource> m_support;
    vtkSmartPointer<vtkTransformPolyDataFilter> m_supportFilter;
    vtkSmartPointer<vtkTransform> m_supportTransform;
    vtkSmartPointer<vtkTransformPolyDataFilter> m_orientation;
    vtkSmartPointer<vtkTransform> m_orientationTransform;
    vtkSmartPointer<vtkTriangleFilter> m_drilledTube;
    vtkSmartPointer<vtkPolyDataNormals> m_tubeBooleanNormals;
    vtkSmartPointer<vtkPolyDataNormals> m_drillBooleanNormals;
    vtkSmartPointer<vtkPolyDataNormals> m_tubeNormals;
    vtkSmartPointer<vtkPolyDataNormals> m_bodyNormals;
    vtkSmartPointer<vtkTriangleFilter> m_tubeTriangles;
    vtkSmartPointer<vtkTriangleFilter> m_drillTriangles;
    vtkSmartPointer<xPolyData> m_booleanResult;
    bool m_noExtension = false;
    double m_partHeight = 0;
    vtkSmartPointer<vtkAppendPolyData> m_append;
    vtkSmartPointer<vtkTriangleFilter> m_triangles;
};
