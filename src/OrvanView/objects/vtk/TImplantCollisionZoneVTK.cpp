#include "OrvanView/objects/vtk/TImplantCollisionZoneVTK.h"

#include "OrvanView/objects/vtk/xImplantSource.h"

#include <vtkCleanPolyData.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkTriangleFilter.h>

TImplantCollisionZoneVTK::TImplantCollisionZoneVTK(double length, double margin, double outerRadius)
    : m_zone(vtkSmartPointer<xImplantSource>::New()),
      m_placing(vtkSmartPointer<vtkTransformPolyDataFilter>::New()),
      m_placingTransform(vtkSmartPointer<vtkTransform>::New()),
      m_orientation(vtkSmartPointer<vtkTransformPolyDataFilter>::New()),
      m_orientationTransform(vtkSmartPointer<vtkTransform>::New()),
      m_merge(vtkSmartPointer<vtkCleanPolyData>::New()),
      m_triangles(vtkSmartPointer<vtkTriangleFilter>::New())
{
    m_zone->SetResolution(6);
    m_zone->SetCapping(false);
    m_zone->SetShape(2);
    m_zone->SetTopRadius(0);
    m_zone->SetBottomRadius(outerRadius);
    m_zone->SetHeight(margin);
    m_zone->SetExtensionHeight(length);
    // The cone's apex at (length + margin) / 2, the cylinder down to -(length + margin) / 2.
    m_zone->SetCenter(0, length / 2, 0);
    m_zone->SetResolution(128);
    m_placing->SetInputConnection(m_zone->GetOutputPort());
    m_placing->SetTransform(m_placingTransform);
    m_orientationTransform->RotateX(-90);
    m_orientation->SetInputConnection(m_placing->GetOutputPort());
    m_orientation->SetTransform(m_orientationTransform);
    m_merge->SetInputConnection(m_orientation->GetOutputPort());
    m_merge->PointMergingOn();
    m_merge->SetTolerance(0.0);
    m_triangles->SetInputConnection(m_merge->GetOutputPort());
    m_triangles->PassLinesOff();
    m_triangles->PassVertsOff();
    SetInputConnection(m_triangles);
}

TImplantCollisionZoneVTK::~TImplantCollisionZoneVTK() = default;
