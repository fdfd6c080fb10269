#include "OrvanView/objects/vtk/TImplantCollisionZoneVTK.h"

#include "OrvanView/objects/vtk/xImplantSource.h"

#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkTriangleFilter.h>

TImplantCollisionZoneVTK::TImplantCollisionZoneVTK(double length, double margin, double outerRadius)
    : m_zone(vtkSmartPointer<xImplantSource>::New()),
      m_placing(vtkSmartPointer<vtkTransformPolyDataFilter>::New()),
      m_placingTransform(vtkSmartPointer<vtkTransform>::New()),
      m_orientation(vtkSmartPointer<vtkTransformPolyDataFilter>::New()),
      m_orientationTransform(vtkSmartPointer<vtkTransform>::New()),
      m_triangles(vtkSmartPointer<vtkTriangleFilter>::New())
{
    m_zone->SetResolution(6);
    m_zone->SetCapping(false);
    m_zone->SetShapeMode(2);
    m_zone->SetRadius1(0);
    m_zone->SetRadius2(outerRadius);
    m_zone->SetLength(margin);
    m_zone->SetSecondLength(length);
    m_zone->SetResolution(128);
    m_placing->SetInputConnection(m_zone->GetOutputPort());
    m_placing->SetTransform(m_placingTransform);
    m_orientationTransform->RotateX(-90);
    m_orientation->SetInputConnection(m_placing->GetOutputPort());
    m_orientation->SetTransform(m_orientationTransform);
    m_triangles->SetInputConnection(m_orientation->GetOutputPort());
    SetInputConnection(m_triangles);
}

TImplantCollisionZoneVTK::~TImplantCollisionZoneVTK() = default;
