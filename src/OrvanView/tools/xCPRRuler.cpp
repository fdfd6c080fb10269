#include "OrvanView/tools/xCPRRuler.h"

#include "OrvanView/tools/ToolLabelFont.h"

#include "OrvanView/views/xViewWidgetBase.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <vtkActor2D.h>
#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <string>


xCPRRuler::xCPRRuler(xViewWidgetBase *view) : m_view(view)
{
    m_lines = vtkSmartPointer<vtkPolyData>::New();
    m_mapper = vtkSmartPointer<vtkPolyDataMapper2D>::New();
    m_mapper->SetInputData(m_lines);
    m_actor = vtkSmartPointer<vtkActor2D>::New();
    m_actor->SetMapper(m_mapper);
    m_actor->GetProperty()->SetLineWidth(1.0);
    m_actor->GetProperty()->SetColor(1, 1, 1);
    m_actor->VisibilityOn();
    m_view->AddPropToLayer(m_actor, 1);
}

xCPRRuler::~xCPRRuler()
{
    m_view->RemoveProp(m_actor);
    ClearLabels();
}

void xCPRRuler::ClearLabels()
{
    for (auto &label : m_labels)
        m_view->RemoveProp(label);
    m_labels.clear();
}

void xCPRRuler::CreateLabels(int count)
{
    ClearLabels();
    for (int j = 0; j < count; ++j) {
        auto label = vtkSmartPointer<vtkTextActor>::New();
        vtkTextProperty *text = label->GetTextProperty();
        ApplyToolLabelFont(text);
        text->SetFontSize(12);
        text->SetColor(1, 1, 1);
        text->SetJustificationToCentered();
        text->SetVerticalJustificationToBottom();
        text->ShadowOff();
        label->SetPosition(30 + 10 * j, 30);
        label->SetInput("1234");
        label->VisibilityOff();
        m_view->AddPropToLayer(label, 1);
        m_labels.push_back(label);
    }
}

void xCPRRuler::Update(int n, const double start[2], double length)
{
    if (n < 1) {
        // A panoramic shorter than a millimetre has no tick to place: the base line only.
        vtkNew<vtkPoints> points;
        points->SetDataTypeToFloat();
        points->InsertNextPoint(start[0], 10, 0);
        points->InsertNextPoint(start[0] + length, 10, 0);
        vtkNew<vtkCellArray> cells;
        const vtkIdType ids[2] = {0, 1};
        cells->InsertNextCell(2, ids);
        m_lines->Initialize();
        m_lines->SetPoints(points);
        m_lines->SetLines(cells);
        ClearLabels();
        m_lines->Modified();
        return;
    }
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(2 * vtkIdType(n) + 4);
    vtkNew<vtkCellArray> cells;
    for (vtkIdType k = 0; k < n + 2; ++k) {
        const vtkIdType ids[2] = {2 * k, 2 * k + 1};
        cells->InsertNextCell(2, ids);
    }
    m_lines->Initialize();
    m_lines->SetPoints(points);
    m_lines->SetLines(cells);
    CreateLabels(n / 10 + 1);

    const double x0 = start[0];
    points->SetPoint(0, x0, 10, 0);
    points->SetPoint(1, x0 + length, 10, 0);
    const double s = length / n;
    std::size_t next = 0;
    for (int i = 0; i <= n; ++i) {
        const double xi = x0 + i * s;
        const double top = i % 10 == 0 ? 30 : (i % 5 == 0 ? 25 : 20);
        points->SetPoint(2 + 2 * vtkIdType(i), xi, 10, 0);
        points->SetPoint(3 + 2 * vtkIdType(i), xi, top, 0);
        if (i % 10 == 0 && next < m_labels.size()) {
            vtkTextActor *label = m_labels[next++];
            label->SetPosition(xi, 30);
            label->SetInput(std::to_string(i).c_str());
            label->VisibilityOn();
        }
    }
    m_lines->Modified();
}
