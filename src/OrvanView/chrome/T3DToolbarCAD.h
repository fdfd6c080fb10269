// T3DToolbarCAD: the small bar in the corner of a CAD view frame. Three-dimensional views
// (kinds 0 and 7) get the menu of standard orientations, which the frame turns its camera
// to (NotifyViewOrientation); every view gets a button that maximizes its frame in the CAD
// layout or restores the grid. The "Show/Hide Prosthesis" and "Show/Hide Undercut" buttons
// toggle the visibility of those object types (30 and 25); they are hidden until a guide
// step shows them. The bar brightens while the mouse is over its frame.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/xFrameWidget.h"
#include "OrvanView/chrome/TViewToolbars.h"

#include <vtkSmartPointer.h>

class QMenu;
class QToolButton;
class vtkTransform;

class T3DToolbarCAD : public TViewToolbar
{
    Q_OBJECT
public:
    T3DToolbarCAD(int cadType, int viewKind, QWidget *frame);
    ~T3DToolbarCAD() override;

    int GetCADType() const { return m_cadType; }
    int GetViewKind() const { return m_viewKind; }
    QMenu *GetOrientationMenu() const { return m_orientationMenu; }
    // The rotation of the chosen standard orientation (identity until one is chosen).
    vtkTransform *GetOrientationTransform() const;
    QToolButton *GetProsthesisButton() const { return m_prosthesis; }
    QToolButton *GetUndercutButton() const { return m_undercut; }
    // Each shows or hides its button, then lays the bar out again.
    void ShowProsthesisButton(bool show);
    void ShowUndercutButton(bool show);

public Q_SLOTS:
    void OnWidgetEnter();
    void OnWidgetLeave();

Q_SIGNALS:
    void NotifyViewOrientation(TViewOrientation orientation);

private:
    void Relayout();

    int m_cadType;
    int m_viewKind;
    QMenu *m_orientationMenu = nullptr;
    QToolButton *m_prosthesis = nullptr;
    QToolButton *m_undercut = nullptr;
    vtkSmartPointer<vtkTransform> m_orientation;
};
