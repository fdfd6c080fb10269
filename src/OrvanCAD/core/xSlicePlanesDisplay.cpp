#include "OrvanCAD/core/xSlicePlanesDisplay.h"

#include "OrvanCAD/core/xViewWidget.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkMath.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

namespace {
namespace slice_planes_display_detail {
// Colours of planes 3, 2 and 1 (normals z, y, x).
constexpr double kColors[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}};

vtkSmartPointer<vtkActor> SquareActor()
{
    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    mapper->SetInputData(vtkSmartPointer<vtkPolyData>::New());
    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    actor->PickableOff();
    actor->VisibilityOff();
    return actor;
}
} // namespace slice_planes_display_detail
} // namespace

xSlicePlanesDisplay::xSlicePlanesDisplay(xViewWidget *view) : m_view(view)
{
    using namespace slice_planes_display_detail;
    for (std::size_t i = 0; i < 3; ++i) {
        m_frames[i] = SquareActor();
        m_faces[i] = SquareActor();
        m_frames[i]->GetProperty()->SetLineWidth(2.0f);
        m_frames[i]->GetProperty()->LightingOff();
        m_faces[i]->GetProperty()->SetOpacity(0.25);
        m_view->AddActor(m_faces[i], false, 0);
        m_view->AddActor(m_frames[i], false, 0);
    }
    ResetColors();
}

xSlicePlanesDisplay::~xSlicePlanesDisplay()
{
    for (std::size_t i = 0; i < 3; ++i) {
        m_view->RemoveProp(m_frames[i]);
        m_view->RemoveProp(m_faces[i]);
    }
}

void xSlicePlanesDisplay::ResetColors()
{
    using namespace slice_planes_display_detail;
    for (std::size_t i = 0; i < 3; ++i) {
        m_frames[i]->GetProperty()->SetColor(kColors[i][0], kColors[i][1], kColors[i][2]);
        m_faces[i]->GetProperty()->SetColor(kColors[i][0], kColors[i][1], kColors[i][2]);
    }
}

void xSlicePlanesDisplay::Update(int mode, const xSliceFrame &frame)
{
    for (std::size_t i = 0; i < 3; ++i) {
        double a[3] = {frame.axes[i][0], frame.axes[i][1], frame.axes[i][2]};
        double b[3];
        vtkMath::Cross(frame.normals[i], a, b);
        vtkMath::Normalize(a);
        vtkMath::Normalize(b);
        auto points = vtkSmartPointer<vtkPoints>::New();
        const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto &s : signs) {
            double p[3];
            for (int c = 0; c < 3; ++c)
                p[c] = frame.centre[c] + frame.halfSize * (s[0] * a[c] + s[1] * b[c]);
            points->InsertNextPoint(p);
        }
        const vtkIdType corners[5] = {0, 1, 2, 3, 0};
        auto outline = vtkSmartPointer<vtkPolyData>::New();
        outline->SetPoints(points);
        auto lines = vtkSmartPointer<vtkCellArray>::New();
        lines->InsertNextCell(5, corners);
        outline->SetLines(lines);
        auto face = vtkSmartPointer<vtkPolyData>::New();
        face->SetPoints(points);
        auto polys = vtkSmartPointer<vtkCellArray>::New();
        polys->InsertNextCell(4, corners);
        face->SetPolys(polys);
        static_cast<vtkPolyDataMapper *>(m_frames[i]->GetMapper())->SetInputData(outline);
        static_cast<vtkPolyDataMapper *>(m_faces[i]->GetMapper())->SetInputData(face);
        m_frames[i]->SetVisibility(mode == 1 || mode == 2);
        m_faces[i]->SetVisibility(mode == 2);
    }
}
