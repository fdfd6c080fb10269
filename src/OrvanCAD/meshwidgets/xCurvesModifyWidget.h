// xCurvesModifyWidget ("Curves Modify"): edits several closed curves at once, each on its
// own mesh (one margin curve per tooth). It owns one curve widget per curve and
// dispatches: while no button is held every pointer move lets the curve widgets compete
// (the curve whose nearest control point is closest to the surface point under the
// pointer wins; of equal distances the later one), and the move, the left press and the
// left release go only to the winner, which thus keeps the drag it started. Every edit is
// copied at once into the caller's point set of that curve (the control points only).
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/xWidget.h"

#include <memory>
#include <vector>

class vtkPolyData;
class xCurveWidget;
class xMeshLabel;

class xCurvesModifyWidget : public xWidget
{
public:
    // One curve per mesh object, its control points read from and written into the
    // target of the same index (the two lists have the same length; targets not owned).
    xCurvesModifyWidget(const std::vector<xMeshLabel *> &meshObjects, const std::vector<vtkPolyData *> &targets);
    ~xCurvesModifyWidget() override;

    QString GetName() const override;
    std::vector<xParamsListEntry> GetParams() const override { return {}; }
    int GetCurveCount() const { return int(m_curves.size()); }
    xCurveWidget *GetCurve(int index) const { return m_curves.at(size_t(index)).get(); }

    bool OnMouseMove(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnLeftButtonDown(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnLeftButtonUp(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnKeyPress(const QString &keyText) override;
    bool OnKeyRelease(const QString &keyText) override;
    using xWidget::OnKeyPress;
    using xWidget::OnKeyRelease;
    void UpdateRenderProperty(xViewWidget *view, int renderMode) override;

private:
    std::vector<vtkPolyData *> m_targets;
    std::vector<std::shared_ptr<xCurveWidget>> m_curves;
};
