#include "OrvanView/tools/xExportSlicePreview.h"

#include "OrvanView/tools/ToolLabelFont.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volume/TRawData.h"

#include <vtkActor2D.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>
#include <vtkUnsignedCharArray.h>

#include <cmath>

xExportSlicePreview::xExportSlicePreview(xViewWidgetBase *view) : m_view(view)
{}

xExportSlicePreview::~xExportSlicePreview()
{
    Release();
}

void xExportSlicePreview::Update(const xExportCrossState &cross)
{
    // A step of 0 or less has no slices to show.
    m_shown = cross.shown && cross.view != m_view && cross.step > 0 && m_view;
    if (m_shown) {
        m_halfLength = int(m_view->WorldLengthToPixels(150.0));
        double slicePoint[3];
        m_view->GetOrigin(slicePoint);
        m_view->WorldToDisplay(slicePoint, m_origin);
        m_origin[2] = 0.0;
        double normal[3];
        cross.view->GetNormal(normal);
        m_view->WorldDirectionToDisplay(normal, m_direction);
        m_direction[2] = 0.0;
        const double length = std::hypot(m_direction[0], m_direction[1]);
        if (length > 0) {
            m_direction[0] /= length;
            m_direction[1] /= length;
        }
        // direction x (0, 0, 1)
        m_across[0] = m_direction[1];
        m_across[1] = -m_direction[0];
        m_across[2] = 0.0;
        m_spacing = m_view->WorldLengthToPixels(cross.step);
        m_count = int(cross.range / cross.step);
        const TRawData *volume = m_view->GetVolume();
        const double m = volume ? volume->GetMinSpacing() : 1.0;
        m_endText = QStringLiteral("%1").arg(m_count * cross.step * m, 6, 'f', 1) + QStringLiteral(" mm");
        m_startText = QStringLiteral("%1").arg(0.0, 6, 'f', 1) + QStringLiteral(" mm");
    }
    Render();
}

void xExportSlicePreview::Render()
{
    if (!m_view)
        return;
    if (!m_shown) {
        if (m_combActor)
            m_view->RemoveProp(m_combActor);
        if (m_startLabel)
            m_view->RemoveProp(m_startLabel);
        if (m_endLabel)
            m_view->RemoveProp(m_endLabel);
        return;
    }
    if (!m_comb) {
        m_comb = vtkSmartPointer<vtkPolyData>::New();
        m_combMapper = vtkSmartPointer<vtkPolyDataMapper2D>::New();
        m_combMapper->SetInputData(m_comb);
        m_combMapper->ScalarVisibilityOn();
        m_combMapper->SetScalarModeToUseCellData();
        m_combActor = vtkSmartPointer<vtkActor2D>::New();
        m_combActor->SetMapper(m_combMapper);
        m_combActor->PickableOff();
        m_startLabel = vtkSmartPointer<vtkTextActor>::New();
        m_endLabel = vtkSmartPointer<vtkTextActor>::New();
        for (vtkTextActor *label : {m_startLabel.Get(), m_endLabel.Get()}) {
            vtkTextProperty *text = label->GetTextProperty();
            ApplyToolLabelFont(text);
            text->SetFontSize(int(24 * QVTKWidgetCAD::DesktopPixelRatio()));
            text->SetColor(1.0, 1.0, 1.0);
            text->SetJustificationToLeft();
            text->SetVerticalJustificationToBottom();
            text->BoldOn();
            text->ShadowOn();
            label->PickableOff();
        }
    }
    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> lines;
    vtkNew<vtkUnsignedCharArray> colours;
    colours->SetNumberOfComponents(3);
    for (int i = 0; i <= m_count; ++i) {
        const double e = (i - m_count / 2) * m_spacing;
        const vtkIdType a = points->InsertNextPoint(e * m_direction[0] + m_halfLength * m_across[0],
                                                    e * m_direction[1] + m_halfLength * m_across[1], 0.0);
        const vtkIdType b = points->InsertNextPoint(e * m_direction[0] - m_halfLength * m_across[0],
                                                    e * m_direction[1] - m_halfLength * m_across[1], 0.0);
        const vtkIdType ids[2] = {a, b};
        lines->InsertNextCell(2, ids);
        if (i == 0)
            colours->InsertNextTuple3(255, 255, 0);
        else if (i == m_count)
            colours->InsertNextTuple3(0, 255, 255);
        else
            colours->InsertNextTuple3(0, 100, 255);
    }
    m_comb->Initialize();
    m_comb->SetPoints(points);
    m_comb->SetLines(lines);
    m_comb->GetCellData()->SetScalars(colours);
    m_comb->Modified();
    m_combActor->SetPosition(m_origin[0], m_origin[1]);
    m_combActor->VisibilityOn();

    const double back = (m_count / 2) * m_spacing, ahead = (m_count - m_count / 2) * m_spacing;
    m_startLabel->SetInput(m_startText.toUtf8().constData());
    m_startLabel->SetDisplayPosition(int(m_origin[0] - back * m_direction[0]), int(m_origin[1] - back * m_direction[1]));
    m_endLabel->SetInput(m_endText.toUtf8().constData());
    m_endLabel->SetDisplayPosition(int(m_origin[0] + ahead * m_direction[0]), int(m_origin[1] + ahead * m_direction[1]));
    m_view->AddPropToLayer(m_combActor, 0);
    m_view->AddPropToLayer(m_startLabel, 0);
    m_view->AddPropToLayer(m_endLabel, 0);
}

void xExportSlicePreview::Release()
{
    if (m_view) {
        if (m_combActor)
            m_view->RemoveProp(m_combActor);
        if (m_startLabel)
            m_view->RemoveProp(m_startLabel);
        if (m_endLabel)
            m_view->RemoveProp(m_endLabel);
    }
    m_comb = nullptr;
    m_combMapper = nullptr;
    m_combActor = nullptr;
    m_startLabel = nullptr;
    m_endLabel = nullptr;
}
