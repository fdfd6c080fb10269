// xPicker: answers which of a tool's registered props lies under a display position of a
// 3D view, the CAD object it stands for and the world point under the pointer.
//
// Props are kept in the order they were added, so a pick answers the prop's position in
// that list (tools use it as a handle or part number). The prop and its picked position
// come from a ray cast restricted to the list (a prop hidden behind other geometry is
// still hit, at its own point), the pointer position from the depth buffer (set even when
// no registered prop is hit). Views other than 3D views pick no prop.
//
// Thread safety: GUI thread only.
#pragma once

#include <vtkSmartPointer.h>

#include <unordered_map>
#include <vector>

class QObject;
class vtkActor;
class vtkCellPicker;
class vtkProp;
class vtkPropCollection;
class vtkWorldPointPicker;
class xViewWidget;

class xPicker
{
public:
    xPicker();
    ~xPicker();
    xPicker(const xPicker &) = delete;
    xPicker &operator=(const xPicker &) = delete;

    // Appends prop (twice when added twice); owner is the CAD object it stands for.
    void AddPickable(vtkProp *prop, QObject *owner = nullptr);
    // Removes every occurrence of prop, keeping the order of the others.
    void RemovePickable(vtkProp *prop);
    void ClearPickables();
    int GetNumberOfPickables() const { return int(m_pickables.size()); }
    void SetUseOverlayRenderer(bool overlay) { m_useOverlay = overlay; }

    // The position of the picked prop among the pickables (its first occurrence), -1 for none.
    int Pick(int x, int y, xViewWidget *view);
    vtkProp *GetPickedProp() const { return m_pickedProp; }
    vtkActor *GetPickedActor() const;
    QObject *GetPickedObject() const;
    int GetPickedIndex() const { return m_pickedIndex; }
    void GetPickedPosition(double position[3]) const;
    void GetPointerPosition(float position[3]) const;

private:
    vtkSmartPointer<vtkWorldPointPicker> m_pointPicker;
    vtkSmartPointer<vtkCellPicker> m_propPicker;
    vtkSmartPointer<vtkPropCollection> m_pickList;
    std::vector<vtkProp *> m_pickables;
    std::unordered_map<vtkProp *, QObject *> m_owners;
    vtkProp *m_pickedProp = nullptr;
    int m_pickedIndex = -1;
    bool m_useOverlay = false;
    double m_pickedPosition[3] = {0, 0, 0};
    double m_pointerPosition[3] = {0, 0, 0};
};
