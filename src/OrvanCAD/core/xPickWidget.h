// xPickWidget: the process-wide pick tool of the CAD views. The interactor style calls
// PickAt before every press, release and plain move and offers it every event first.
//
// In a 3D view the props of the document's pickable objects (opacity 0.8 or more) are
// hardware-picked under the mouse; the world point is the exact intersection of the
// mouse ray with the hit prop (a cell pick restricted to it), which does not depend on
// the depth buffer that the overlay layer clears. The view's volume
// competes through a volume picker: it wins when hit and strictly nearer to the camera
// (an actor wins at equal distance). Other views take the z-buffer point only.
//
// Middle-click shortcuts in design documents: F1 hides the object under the mouse and
// F2 toggles its opacity between 0.5 and 1 (each one undoable step), F3 undoes the last
// F1 hide and removes it from the history. A mouse move over a selected object is
// consumed so that the camera does not turn.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/xEventInterfaces.h"
#include "OrvanCAD/core/xWidget.h"

#include <optional>

class QMenu;
class vtkProp;
class vtkPropCollection;
class vtkCellPicker;
class vtkVolumePicker;
class vtkWorldPointPicker;
class xMeshLabel;
class xUndoData;

class xPickWidget : public xWidget, public IxObjectsChangeEvent, public IxViewEnterEvent, public IxModeChangeEvent
{
public:
    static constexpr double kPickableOpacity = 0.8;

    xPickWidget();
    ~xPickWidget() override;

    QString GetName() const override;

    void PickAt(int x, int y, xViewWidget *view);
    void PickWorldPoint(int x, int y, double world[3], xViewWidget *view);
    vtkActor *PickActorAt(int x, int y, xViewWidget *view);
    xMeshLabel *GetPickedMeshLabel(int &index) const;

    vtkProp *GetPickedProp() const { return m_pickedProp; }
    vtkActor *GetPickedActor() const { return m_pickedActor; }
    vtkProp *GetPickedVolume() const { return m_pickedVolume; }
    const double *GetPickPosition() const { return m_pickPosition; }
    const double *GetPickedPoint() const { return m_pickedPoint; }

    void RebuildPickList();
    void RemoveFromPickList(vtkProp *prop);
    void RemovePickableProp(vtkProp *prop) { RemoveFromPickList(prop); }
    bool IsInPickList(vtkProp *prop) const;

    bool OnMouseMove(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnRightButtonUp(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnMiddleButtonDown(int x, int y, int modifiers, xViewWidget *view) override;
    using xWidget::OnKeyPress;
    using xWidget::OnKeyRelease;
    bool OnKeyPress(const QString &keyText) override;
    bool OnKeyRelease(const QString &keyText) override;

    // IxObjectsChangeEvent
    void OnObjectsChanged(IxObjectsChangeEvent *sender, int kind, int objectId) override;
    void OnObjectChanged(IxObjectsChangeEvent *sender, xVisualObject *object, int code) override;
    // IxModeChangeEvent
    void OnModeChanged(IxModeChangeEvent *sender) override;
    QMenu *GetContextMenu() const { return m_menu.get(); }

private:
    bool VolumeWins(xViewWidget *view, int x, int y, bool propHit, const double propPosition[3]);
    // The ray's intersection with prop at (x, y); false when the ray misses it.
    bool PointOnProp(vtkProp *prop, int x, int y, vtkRenderer *renderer, double point[3]);

    vtkSmartPointer<vtkCellPicker> m_pickerA;
    vtkSmartPointer<vtkVolumePicker> m_volumePicker;
    vtkSmartPointer<vtkWorldPointPicker> m_pickerB;
    vtkSmartPointer<vtkPropCollection> m_pickList;
    const xUndoData *m_lastHidden = nullptr;
    vtkProp *m_pickedProp = nullptr;
    vtkActor *m_pickedActor = nullptr;
    vtkProp *m_pickedVolume = nullptr;
    double m_pickPosition[3] = {0, 0, 0};
    double m_pickedPoint[3] = {0, 0, 0};
    std::unique_ptr<QMenu> m_menu;
    std::optional<QString> m_keyText;
};
