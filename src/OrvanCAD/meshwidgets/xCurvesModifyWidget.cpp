#include "OrvanCAD/meshwidgets/xCurvesModifyWidget.h"

#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanCAD/meshwidgets/xCurveWidget.h"

#include <vtkCellData.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <QObject>

xCurvesModifyWidget::xCurvesModifyWidget(const std::vector<xMeshLabel *> &meshObjects,
                                         const std::vector<vtkPolyData *> &targets)
    : m_targets(targets)
{
    for (size_t i = 0; i < meshObjects.size() && i < m_targets.size(); ++i) {
        xMeshLabel *object = meshObjects[i];
        vtkPolyData *target = m_targets[i];
        auto curve = std::make_shared<xCurveWidget>(object ? object->GetActor() : nullptr, object, target, nullptr,
                                                    QString(), false, false, false);
        curve->SetChangeCallback([target](vtkPolyData *controlPoints) {
            if (!target)
                return;
            CopyPolyData(controlPoints, target, false, false);
            // Exactly the control points: no empty arrays left beside them.
            target->GetPointData()->Initialize();
            target->GetCellData()->Initialize();
        });
        m_curves.push_back(std::move(curve));
    }
}

xCurvesModifyWidget::~xCurvesModifyWidget()
{
    // No write into a target while the curve widgets go away.
    for (auto &curve : m_curves)
        curve->SetChangeCallback(nullptr);
    m_curves.clear();
}

QString xCurvesModifyWidget::GetName() const
{
    return QObject::tr("Curves Modify");
}

bool xCurvesModifyWidget::OnMouseMove(int x, int y, int modifiers, xViewWidget *view)
{
    if (!m_leftPressed && !m_rightPressed && !m_middlePressed) {
        m_pickInfo.Reset();
        for (auto &curve : m_curves)
            curve->Query(x, y, modifiers, view, m_pickInfo);
    }
    xWidget *winner = m_pickInfo.winner;
    return winner ? winner->OnMouseMove(x, y, modifiers, view) : false;
}

bool xCurvesModifyWidget::OnLeftButtonDown(int x, int y, int modifiers, xViewWidget *view)
{
    m_leftPressed = true;
    xWidget *winner = m_pickInfo.winner;
    return winner ? winner->OnLeftButtonDown(x, y, modifiers, view) : false;
}

bool xCurvesModifyWidget::OnLeftButtonUp(int x, int y, int modifiers, xViewWidget *view)
{
    m_leftPressed = false;
    if (xWidget *winner = m_pickInfo.winner)
        winner->OnLeftButtonUp(x, y, modifiers, view);
    return false;
}

bool xCurvesModifyWidget::OnKeyPress(const QString &)
{
    m_keyPressed = true;
    return false;
}

bool xCurvesModifyWidget::OnKeyRelease(const QString &)
{
    m_keyPressed = false;
    return false;
}

void xCurvesModifyWidget::UpdateRenderProperty(xViewWidget *view, int renderMode)
{
    for (auto &curve : m_curves)
        curve->UpdateRenderProperty(view, renderMode);
}
