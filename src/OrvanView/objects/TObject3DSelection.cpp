#include "OrvanView/objects/TObject3DSelection.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/chrome/TNaviButtons.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volume/TRawData.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

TObject3DSelection::TObject3DSelection()
{
    TObject3DSelection::Init();
}

void TObject3DSelection::Init()
{
    TItem3D::Init();
    m_objectType = kSelectionObject;
    CreateNaviButtons();
    for (Snapshot &snapshot : m_snapshots)
        snapshot = Snapshot();
}

QList<TItem3D *> TObject3DSelection::GetItems() const
{
    QList<TItem3D *> items;
    for (const QPointer<TItem3D> &item : m_items)
        if (item)
            items << item.data();
    return items;
}

void TObject3DSelection::AddItem(TItem3D *item)
{
    if (!item || item == this || IndexOf(item) >= 0)
        return;
    m_items.append(item);
    UpdateMeanPosition();
    std::copy(m_mean, m_mean + 3, m_centre);
}

void TObject3DSelection::RemoveItem(TItem3D *item)
{
    m_items.removeAll(QPointer<TItem3D>(item));
    UpdateMeanPosition();
    std::copy(m_mean, m_mean + 3, m_centre);
}

int TObject3DSelection::IndexOf(TItem3D *item) const
{
    if (m_items.isEmpty())
        return -1;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i] == item)
            return i;
    return -1;
}

void TObject3DSelection::UpdateMeanPosition()
{
    const QList<TItem3D *> items = GetItems();
    if (items.isEmpty())
        return;
    double sum[3] = {0, 0, 0};
    for (TItem3D *item : items) {
        double origin[3];
        item->GetOrigin(origin);
        for (int a = 0; a < 3; ++a)
            sum[a] += origin[a];
    }
    for (int a = 0; a < 3; ++a)
        m_mean[a] = sum[a] / items.size();
}

void TObject3DSelection::ShowStatusHint(int state)
{
    const char *text = state == 1 ? "Move Selection"
                       : state == 9 ? "Move selection's center of rotation"
                       : state == 7 ? "Rotate Selection"
                                    : nullptr;
    if (!text)
        return;
    if (TMainForm *form = ViewerMainForm())
        form->ShowHint(tr(text));
}

void TObject3DSelection::Move(const double *offset)
{
    if (!offset)
        return;
    for (TItem3D *item : GetItems())
        item->Move(offset);
    for (int a = 0; a < 3; ++a)
        m_centre[a] += offset[a];
}

void TObject3DSelection::GetMoveAxes(xViewWidgetBase *view, double axis1[3], double axis2[3])
{
    if (!view)
        return;
    double h[3], v[3];
    view->GetXAxis(h);
    view->GetYAxis(v);
    const double sign = view->GetViewType() == 4 ? -1.0 : 1.0;
    for (int a = 0; a < 3; ++a) {
        axis1[a] = v[a];
        axis2[a] = sign * h[a];
    }
}

void TObject3DSelection::MoveRotationCenter(const double *offset)
{
    if (!offset)
        return;
    for (int a = 0; a < 3; ++a)
        m_centre[a] += offset[a];
}

void TObject3DSelection::GetOrigin(double point[3])
{
    UpdateMeanPosition();
    std::copy(m_mean, m_mean + 3, point);
}

void TObject3DSelection::GetRotationCenter(double point[3])
{
    std::copy(m_centre, m_centre + 3, point);
}

void TObject3DSelection::SetPosition(const double point[3])
{
    for (TItem3D *item : GetItems())
        item->SetPosition(point);
}

double TObject3DSelection::GetMaxExtent()
{
    double extent = 0.0;
    for (TItem3D *item : GetItems())
        extent = std::max(extent, item->GetMaxExtent());
    return extent;
}

void TObject3DSelection::RotateImplant(const double *from, const double *to, const double *axis, const double *pivot)
{
    for (TItem3D *item : GetItems())
        item->RotateImplant(from, to, axis, pivot);
}

bool TObject3DSelection::OwnsPolyData(vtkDataSet *data)
{
    for (TItem3D *item : GetItems())
        if (item->OwnsPolyData(data))
            return true;
    return false;
}

TPolyObjectVTK *TObject3DSelection::GetFirstRepresentation() const
{
    const QList<TItem3D *> items = GetItems();
    return items.isEmpty() ? nullptr : items.first()->GetRepresentation();
}

int TObject3DSelection::SaveUndoState(int)
{
    const int slot = AdvanceUndoSlot();
    Snapshot &snapshot = m_snapshots[std::size_t(slot)];
    snapshot = Snapshot();
    snapshot.stored = true;
    for (TItem3D *item : GetItems()) {
        snapshot.items.emplace_back(item);
        snapshot.itemSlots.push_back(item->SaveUndoState(0));
    }
    std::copy(m_centre, m_centre + 3, snapshot.centre);
    return slot;
}

int TObject3DSelection::RestoreUndoState(int slot)
{
    if (slot < 0 || slot >= int(m_snapshots.size()) || !m_snapshots[std::size_t(slot)].stored)
        return 0;
    const Snapshot &snapshot = m_snapshots[std::size_t(slot)];
    m_items.clear();
    for (std::size_t i = 0; i < snapshot.items.size(); ++i) {
        TItem3D *item = snapshot.items[i];
        if (!item)
            continue; // the item is gone
        m_items.append(item);
        item->RestoreUndoState(snapshot.itemSlots[i]);
    }
    std::copy(snapshot.centre, snapshot.centre + 3, m_centre);
    UpdateMeanPosition();
    if (TMainForm *form = ViewerMainForm()) {
        form->NotifyPanelsObjectChanged(this);
        if (TLayoutManager *layout = form->layoutManager())
            layout->UpdateVisiblePresenters();
    }
    return 1;
}

void TObject3DSelection::MoveItemsAlong(const double direction[3], double millimetres)
{
    TRawData *volume = TRawData::Current();
    const double s = volume ? volume->MMToVoxels(millimetres) : millimetres;
    TMainForm *form = ViewerMainForm();
    for (TItem3D *item : GetItems()) {
        const int step =
            form ? form->StartUndoOperation(item, QCoreApplication::translate("TObject3DSelection", "Move Object")) : -1;
        double origin[3];
        item->GetOrigin(origin);
        for (int a = 0; a < 3; ++a)
            origin[a] -= s * direction[a];
        item->SetPosition(origin);
        if (form && step >= 0)
            form->EndUndoOperation(step);
    }
    for (int a = 0; a < 3; ++a)
        m_centre[a] -= s * direction[a];
}

void TObject3DSelection::naviButtonPressed(int buttonRole)
{
    TNaviButtons *buttons = GetNaviButtons();
    auto *view = buttons ? qobject_cast<xViewWidgetBase *>(buttons->GetViewWidget()) : nullptr;
    if (!view)
        return;
    double axis1[3] = {0, 0, 0}, axis2[3] = {0, 0, 0};
    GetMoveAxes(view, axis1, axis2);
    const double step = buttons->GetStepValue();
    const double *axis = axis1;
    double distance = step;
    switch (buttonRole) {
    case 2: distance = -step; break;
    case 3: break;
    case 4: axis = axis2; break;
    case 5: axis = axis2; distance = -step; break;
    default: return;
    }
    MoveItemsAlong(axis, distance);
    double mean[3], display[3];
    GetOrigin(mean);
    view->WorldToDisplay(mean, display);
    if (TMainForm *form = ViewerMainForm())
        if (TLayoutManager *layout = form->layoutManager())
            layout->UpdateVisiblePresenters();
    UpdateNaviButtons(int(std::lround(display[0])), int(std::lround(display[1])), view);
}
