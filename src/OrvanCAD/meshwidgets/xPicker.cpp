#include "OrvanCAD/meshwidgets/xPicker.h"

#include "OrvanCAD/core/xViewWidget.h"

#include <vtkActor.h>
#include <vtkCellPicker.h>
#include <vtkPropCollection.h>
#include <vtkRenderer.h>
#include <vtkWorldPointPicker.h>

#include <algorithm>
#include <cstring>

xPicker::xPicker()
    : m_pointPicker(vtkSmartPointer<vtkWorldPointPicker>::New()), m_propPicker(vtkSmartPointer<vtkCellPicker>::New())
{
    m_propPicker->PickFromListOn();
    m_propPicker->SetTolerance(0.002);
    m_pickList = m_propPicker->GetPickList();
}

xPicker::~xPicker() = default;

void xPicker::AddPickable(vtkProp *prop, QObject *owner)
{
    if (!prop)
        return;
    m_propPicker->AddPickList(prop);
    m_pickables.push_back(prop);
    if (owner)
        m_owners[prop] = owner;
}

void xPicker::RemovePickable(vtkProp *prop)
{
    while (m_pickList->IsItemPresent(prop))
        m_propPicker->DeletePickList(prop);
    m_pickables.erase(std::remove(m_pickables.begin(), m_pickables.end(), prop), m_pickables.end());
    m_owners.erase(prop);
    if (m_pickedProp == prop) {
        m_pickedProp = nullptr;
        m_pickedIndex = -1;
    }
}

void xPicker::ClearPickables()
{
    m_propPicker->InitializePickList();
    m_pickables.clear();
    m_owners.clear();
    m_pickedProp = nullptr;
    m_pickedIndex = -1;
}

int xPicker::Pick(int x, int y, xViewWidget *view)
{
    m_pickedProp = nullptr;
    m_pickedIndex = -1;
    vtkRenderer *renderer = view ? view->GetRenderer(m_useOverlay) : nullptr;
    if (!renderer)
        return -1;
    m_pointPicker->Pick(x, y, 0, renderer);
    m_pointPicker->GetPickPosition(m_pointerPosition);
    std::memcpy(m_pickedPosition, m_pointerPosition, sizeof(m_pointerPosition));
    // The registered props are hit by a ray, so a prop behind others still answers its own
    // point, which callers compare with the surface under the pointer.
    if (view->Is3DView() && m_pickList->GetNumberOfItems() > 0 && m_propPicker->Pick(x, y, 0, renderer)) {
        m_pickedProp = m_propPicker->GetViewProp();
        m_propPicker->GetPickPosition(m_pickedPosition);
    }
    if (m_pickedProp) {
        const auto found = std::find(m_pickables.begin(), m_pickables.end(), m_pickedProp);
        m_pickedIndex = found == m_pickables.end() ? -1 : int(found - m_pickables.begin());
    }
    return m_pickedIndex;
}

vtkActor *xPicker::GetPickedActor() const
{
    return vtkActor::SafeDownCast(m_pickedProp);
}

QObject *xPicker::GetPickedObject() const
{
    const auto found = m_pickedProp ? m_owners.find(m_pickedProp) : m_owners.end();
    return found == m_owners.end() ? nullptr : found->second;
}

void xPicker::GetPickedPosition(double position[3]) const
{
    std::memcpy(position, m_pickedPosition, sizeof(m_pickedPosition));
}

void xPicker::GetPointerPosition(float position[3]) const
{
    for (int k = 0; k < 3; ++k)
        position[k] = float(m_pointerPosition[k]);
}
