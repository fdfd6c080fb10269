#include "OrvanView/objects/vtk/TLineVTK.h"

#include "OrvanView/objects/vtk/TItemRepresentation.h"
#include "OrvanView/views/xViewWidget2D.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkTubeFilter.h>

TLineVTK::TLineVTK(vtkRenderer *renderer, const double first[3], const double second[3], double red, double green,
                   double blue, double radius, double ambient, double diffuse, double specular, double specularPower)
    : m_tubeActor(vtkSmartPointer<vtkActor>::New()), m_tubeMapper(vtkSmartPointer<vtkPolyDataMapper>::New()),
      m_renderer(renderer), m_points(vtkSmartPointer<vtkPoints>::New()),
      m_segment(vtkSmartPointer<vtkPolyData>::New()), m_lines(vtkSmartPointer<vtkCellArray>::New()),
      m_tube(vtkSmartPointer<vtkTubeFilter>::New())
{
    m_points->InsertNextPoint(first);
    m_points->InsertNextPoint(second);
    const vtkIdType ids[2] = {0, 1};
    m_lines->InsertNextCell(2, ids);
    m_segment->SetPoints(m_points);
    m_segment->SetLines(m_lines);
    TPolyObjectVTK::SetColor(red, green, blue);

    m_tube->SetInputData(m_segment);
    m_tube->SetNumberOfSides(18);
    m_tube->CappingOn();
    m_tube->SetRadius(radius);
    m_tubeMapper->SetInputConnection(m_tube->GetOutputPort());
    m_tubeActor->SetMapper(m_tubeMapper);
    vtkProperty *property = m_tubeActor->GetProperty();
    property->SetAmbient(ambient);
    property->SetDiffuse(diffuse);
    property->SetSpecularPower(specularPower);
    property->SetSpecular(specular);
    property->SetColor(red, green, blue);
    if (m_renderer)
        m_renderer->AddActor(m_tubeActor);
    for (int i = 0; i < 3; ++i) {
        m_first[i] = first[i];
        m_second[i] = second[i];
    }
}

TLineVTK::~TLineVTK()
{
    for (const auto &segment : m_segments)
        segment->OnViewEvent(3);
    if (m_renderer)
        m_renderer->RemoveActor(m_tubeActor);
}

vtkPolyData *TLineVTK::GetPolyData()
{
    m_tube->Update();
    return m_tube->GetOutput();
}

vtkActor *TLineVTK::GetTubeActor() const
{
    return m_tubeActor;
}

TItemRepresentation *TLineVTK::GetSegment(xViewWidgetBase *view) const
{
    return m_segments.value(view).get();
}

void TLineVTK::OnViewWidgetEvent(xViewWidgetBase *view, int type)
{
    TPolyObjectVTK::SetOpacity(1.0);
    if (!dynamic_cast<xViewWidget2D *>(view))
        return;
    if (type != 3 && !m_segments.contains(view)) {
        auto segment = std::make_shared<TItemRepresentation>(view, m_first, m_second);
        const auto c = GetRepresentationColor();
        segment->SetColor(c[0], c[1], c[2]);
        segment->SetOpacity(GetOpacity());
        segment->SetVisibility(m_visibleFlag);
        m_segments.insert(view, segment);
    }
    if (type == 3) {
        if (const auto going = m_segments.take(view))
            going->OnViewEvent(3);
        return;
    }
    if (const auto segment = m_segments.value(view))
        segment->OnViewEvent(type);
}

bool TLineVTK::IsShownInView(xViewWidgetBase *view) const
{
    const auto segment = m_segments.value(view);
    return segment && segment->IsSectionVisible();
}

void TLineVTK::SetVisible(int flag)
{
    TPolyObjectVTK::SetVisible(flag);
    m_visibleFlag = flag;
    m_tubeActor->SetVisibility(flag ? 1 : 0);
    for (const auto &segment : m_segments)
        segment->SetVisibility(flag);
}

void TLineVTK::SetOpacity(double opacity)
{
    TPolyObjectVTK::SetOpacity(opacity);
    for (const auto &segment : m_segments)
        segment->SetOpacity(opacity);
}

void TLineVTK::SetColor(double red, double green, double blue)
{
    TPolyObjectVTK::SetColor(red, green, blue);
    m_tubeActor->GetProperty()->SetColor(red, green, blue);
    for (const auto &segment : m_segments)
        segment->SetColor(red, green, blue);
}
