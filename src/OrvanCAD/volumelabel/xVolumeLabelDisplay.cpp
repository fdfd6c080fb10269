// The volume label in the views: the actor with the iso-surface in the views of its view
// kind, one 2D representation (the cut of the voxels, drawn by fill type) per 2D view.
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include "OrvanCAD/core/x2DViewWidget.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"
#include "OrvanCAD/image/xColorTransferFunction.h"
#include "OrvanCAD/overlays/x2DRepresentation.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkExecutive.h>
#include <vtkImageData.h>
#include <vtkImageSlice.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkTransform.h>

#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>


namespace {

void RenderViews(bool rerender)
{
    if (rerender)
        if (xDocumentState *state = xDocumentState::Get())
            state->RenderViews(nullptr);
}

} // namespace

orvan::x2DRepresentation *xVolumeLabel::Get2DRepresentation(xViewWidget *view) const
{
    const auto found = m_representations.find(view);
    return found == m_representations.end() ? nullptr : found->second.get();
}

void xVolumeLabel::DeleteRepresentations()
{
    m_representations.clear();
}

void xVolumeLabel::SetVisible(bool visible, bool rerender, void *sender)
{
    const bool appearing = visible && !IsVisible();
    xVisualObject::SetVisible(visible, false, sender);
    for (auto &entry : m_representations)
        entry.second->SetVisible(visible);
    if (appearing && GetOpacity() != 1.0 && GetRepresentation() == 1)
        if (xDocumentState *state = xDocumentState::Get())
            state->UpdateViews(false, nullptr);
    RenderViews(rerender);
}

void xVolumeLabel::SetPickable(bool pickable, bool rerender)
{
    xVisualObject::SetPickable(pickable, false);
    RenderViews(rerender);
}

void xVolumeLabel::SetColor(const Color &color, bool rerender)
{
    ClearImages();
    xVisualObject::SetColor(color, false);
    for (auto &entry : m_representations)
        entry.second->SetColors(GetColor().data(), GetOpacity());
    RenderViews(rerender);
}

void xVolumeLabel::SetOpacity(double opacity, bool rerender, void *sender)
{
    xVisualObject::SetOpacity(opacity, false, sender);
    for (auto &entry : m_representations)
        entry.second->SetColors(GetColor().data(), GetOpacity());
    RenderViews(rerender);
}

void xVolumeLabel::SetComputeContacts(bool on, bool rerender)
{
    xVisualObject::SetComputeContacts(on, false);
    if (GetDocumentIndex() != -1)
        if (xDocumentState *state = xDocumentState::Get())
            state->NotifyObjectEvent(nullptr, 5, GetId());
    RenderViews(rerender);
}

void xVolumeLabel::SetRenderOverlay(bool on)
{
    if (on == IsRenderOverlay())
        return;
    xVisualObject::SetRenderOverlay(on);
    if (xViewLayout *layout = xViewLayout::Get())
        for (int kind = 0; kind < 16; ++kind)
            if (xViewWidget *view = layout->GetView(kind))
                view->RemoveProp(GetActor());
}

void xVolumeLabel::SetTransformMatrix(vtkMatrix4x4 *matrix)
{
    if (!matrix)
        return;
    xVisualObject::SetTransformMatrix(matrix);
    GetTransform()->Modified();
    for (auto &entry : m_representations)
        entry.second->Rebuild(true);
}

void xVolumeLabel::RemoveFromViews()
{
    xViewLayout *layout = xViewLayout::Get();
    if (!layout)
        return;
    for (int kind = 0; kind < 16; ++kind)
        if (xViewWidget *view = layout->GetView(kind))
            view->RemoveProp(GetActor());
    for (auto &entry : m_representations)
        entry.second->Update(3, 0);
}

xVisualObject::PickRecord xVolumeLabel::PickPoint(const void *viewKey, int x, int y) const
{
    PickRecord record;
    auto *view = static_cast<xViewWidget *>(const_cast<void *>(viewKey));
    orvan::x2DRepresentation *representation = Get2DRepresentation(view);
    if (!representation)
        return record;
    vtkPolyData *outline = representation->GetOutline();
    vtkPolyData *section = representation->GetSectionOutput();
    if (!outline || outline->GetNumberOfPoints() == 0 || !section)
        return record;
    const vtkIdType index = representation->FindClosestOutlinePoint(x, y);
    if (index < 0 || index >= outline->GetNumberOfPoints() || index >= section->GetNumberOfPoints())
        return record;
    double display[3], point[3];
    outline->GetPoint(index, display);
    section->GetPoint(index, point);
    if (vtkLinearTransform *toWorld = representation->GetSectionTransform())
        toWorld->TransformPoint(point, point);
    for (int i = 0; i < 3; ++i)
        record.point[i] = static_cast<float>(point[i]);
    record.distance = static_cast<float>(std::hypot(display[0] - x, display[1] - y));
    record.index = index;
    return record;
}

void xVolumeLabel::GetBounds(double bounds[6]) const
{
    if (m_volume->GetNumberOfPoints() == 0) {
        xVisualObject::GetBounds(bounds); // no grid: the surface's bounds, as any object
        return;
    }
    double local[6];
    m_volume->GetBounds(local);
    vtkTransform *transform = GetTransform();
    transform->Update();
    // All eight corners: a rotated box is not spanned by two of its corners.
    for (int axis = 0; axis < 3; ++axis) {
        bounds[2 * axis] = VTK_DOUBLE_MAX;
        bounds[2 * axis + 1] = VTK_DOUBLE_MIN;
    }
    for (int corner = 0; corner < 8; ++corner) {
        double point[3] = {local[corner & 1], local[2 + ((corner >> 1) & 1)], local[4 + ((corner >> 2) & 1)]};
        transform->TransformPoint(point, point);
        for (int axis = 0; axis < 3; ++axis) {
            bounds[2 * axis] = std::min(bounds[2 * axis], point[axis]);
            bounds[2 * axis + 1] = std::max(bounds[2 * axis + 1], point[axis]);
        }
    }
}

void xVolumeLabel::GetBounds(float bounds[6]) const
{
    double values[6];
    GetBounds(values);
    for (int i = 0; i < 6; ++i)
        bounds[i] = static_cast<float>(values[i]);
}

void xVolumeLabel::UpdateRender(xViewWidget *view, int mode)
{
    if (!view)
        return;
    const bool sameKind = view->GetViewKind() == GetViewMode();
    if (auto *slices = dynamic_cast<x2DViewWidget *>(view)) {
        if (mode == 3) {
            m_representations.erase(view);
        } else if (xVisualObject::GetRenderValue() & 2) {
            auto &slot = m_representations[view];
            if (!slot) {
                slot = std::make_unique<orvan::x2DRepresentation>(slices, m_volume.GetPointer(), GetTransform(),
                                                           GetInverseTransform(), m_fillType);
                slot->SetColors(GetColor().data(), GetOpacity());
                slot->SetVisible(IsVisible());
            }
            slot->Update(mode, IsRenderOverlay() ? 1 : 0);
        }
    }
    if (mode == 2 && sameKind && (xVisualObject::GetRenderValue() & 1))
        view->AddActor(GetActor(), IsRenderOverlay(), 0);
    else if (mode == 3 && sameKind)
        view->RemoveProp(GetActor());
}

void xVolumeLabel::RefreshAll()
{
    std::vector<orvan::x2DRepresentation *> representations;
    representations.reserve(m_representations.size());
    for (auto &entry : m_representations)
        representations.push_back(entry.second.get());
    if (representations.empty())
        return;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, representations.size(), 1),
                      [&](const tbb::blocked_range<std::size_t> &range) {
                          for (std::size_t i = range.begin(); i != range.end(); ++i)
                              representations[i]->Rebuild(true);
                      });
}

void xVolumeLabel::RefreshView(xViewWidget *view)
{
    m_volume->Modified();
    if (!view) {
        RefreshAll();
        return;
    }
    if (orvan::x2DRepresentation *representation = Get2DRepresentation(view))
        representation->Rebuild(true);
}

void xVolumeLabel::RefreshRepresentations(bool notify)
{
    RefreshAll();
    if (!notify)
        return;
    ClearImages();
    if (GetId() != -1 && GetDocumentIndex() != -1)
        if (xDocumentState *state = xDocumentState::Get())
            state->NotifyObjectEvent(nullptr, 9, GetId());
}
