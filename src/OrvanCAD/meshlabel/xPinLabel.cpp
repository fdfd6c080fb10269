#include "OrvanCAD/meshlabel/xPinLabel.h"

#include "OrvanCAD/meshlabel/xLabelDisplay.h"

#include "common/Settings.h"

#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <vtkActor.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>

xPinLabel::xPinLabel(const QString &name, int type, int id, vtkPolyData *mesh, int renderFlags)
    : xVisualObject(name, type, id, false, renderFlags)
{
    if (mesh && GetMesh()) {
        CopyPolyData(mesh, GetMesh(), false, false);
        UpdateMapper();
    }
}

xPinLabel::~xPinLabel()
{
    m_representations.Clear();
    m_attached.clear();
}

void xPinLabel::SetVisible(bool visible, bool rerender, void *sender)
{
    label_display::SetVisible(*this, m_representations, visible, sender);
    label_display::Render(rerender);
}

void xPinLabel::SetPickable(bool pickable, bool rerender)
{
    xVisualObject::SetPickable(pickable, false);
    for (const auto &object : m_attached)
        object->SetPickable(pickable, false);
    label_display::Render(rerender);
}

void xPinLabel::SetColor(const Color &color, bool rerender)
{
    ClearImages();
    xVisualObject::SetColor(color, false);
    m_representations.SetColors(color.data(), GetOpacity());
    label_display::Render(rerender);
}

void xPinLabel::SetOpacity(double opacity, bool rerender, void *sender)
{
    xVisualObject::SetOpacity(opacity, false, sender);
    const Color colour = GetColor();
    m_representations.SetColors(colour.data(), opacity);
    label_display::Render(rerender);
}

void xPinLabel::SetLocked(bool locked, bool rerender)
{
    xVisualObject::SetLocked(locked, false);
    for (const auto &object : m_attached)
        object->SetLocked(locked, false);
    label_display::Render(rerender);
}

void xPinLabel::SetComputeContacts(bool on, bool rerender)
{
    xVisualObject::SetComputeContacts(on, false);
    for (const auto &object : m_attached)
        object->SetComputeContacts(on, true);
    if (GetDocumentIndex() != -1)
        if (xDocumentState *state = xDocumentState::Get())
            state->NotifyObjectEvent(nullptr, 5, GetId());
    label_display::Render(rerender);
}

void xPinLabel::SetMatrix(vtkMatrix4x4 *matrix)
{
    if (!matrix)
        return;
    xVisualObject::SetTransformMatrix(matrix);
    GetTransform()->Modified();
    for (const auto &object : m_attached)
        object->SetTransformMatrix(matrix);
}

void xPinLabel::DetachFromViews()
{
    if (!label_display::Detach(*this, m_representations))
        return;
    for (const auto &object : m_attached)
        object->RemoveFromViews();
}

void xPinLabel::SetRenderOverlay(bool on)
{
    if (on == IsRenderOverlay())
        return;
    xVisualObject::SetRenderOverlay(on);
    if (!xViewLayout::Get())
        return;
    DetachFromViews();
    for (const auto &object : m_attached)
        object->SetRenderOverlay(on);
}

void xPinLabel::SetSelected(bool selected)
{
    xVisualObject::SetSelected(selected);
    OnSelect(selected);
}

void xPinLabel::OnSelect(bool selected)
{
    for (const auto &object : m_attached)
        object->SetSelected(selected);
}

void xPinLabel::UpdateRender(xViewWidget *view, int mode)
{
    if (!view)
        return;
    const bool modesMatch = GetViewMode() == 0;
    if (!view->Is3DView()) {
        if (mode == 3) {
            m_representations.Remove(view);
        } else {
            label_display::UpdateOutline(*this, m_representations, view, mode);
        }
    }
    if (mode == 2 && modesMatch && (GetRenderValue() & 1))
        view->AddActor(GetActor(), IsRenderOverlay(), 0);
    for (const auto &object : m_attached)
        object->UpdateRenderProperty(view, mode);
}

std::shared_ptr<xPinLabel> xPinLabel::CreatePlanned(const QString &name, int id, vtkPolyData *mesh, bool pin,
                                                   const double position[3], const double direction[3],
                                                   double radius)
{
    auto label = std::make_shared<xPinLabel>(name, pin ? 33 : 22, id, mesh, 3);
    std::copy(position, position + 3, label->m_position);
    const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                    direction[2] * direction[2]);
    if (length > 0)
        for (int k = 0; k < 3; ++k)
            label->m_direction[k] = direction[k] / length;
    label->m_diameter = 2.0 * radius;
    label->m_isPin = pin ? 1 : 0;
    label->m_supportDiameter =
        pin ? ReadDoubleSetting(QStringLiteral("Guides"), QStringLiteral("PIN_SLEEVE_SUPPORT_DIAMETER"), 5.0)
            : ReadDoubleSetting(QStringLiteral("Guides"), QStringLiteral("IMPLANT_SLEEVE_SUPPORT_DIAMETER"), 10.0);
    return label;
}

void xPinLabel::ExtendMarginsToPins(vtkPolyData *mesh, xVisualObject *frameObject, float margins[6])
{
    xDocument *document = xDocument::Instance();
    if (!document || !mesh || !frameObject)
        return;
    double b[6];
    mesh->GetBounds(b);
    double g[6];
    std::copy(b, b + 6, g);
    vtkTransform *inverse = frameObject->GetInverseTransform();
    inverse->Update();
    for (const auto &object : document->GetVisualObjects()) {
        auto *pin = dynamic_cast<xPinLabel *>(object.get());
        if (!pin)
            continue;
        double c[3];
        inverse->TransformPoint(pin->m_position, c);
        const double s = pin->m_supportDiameter * 0.5773502691896258;
        double w[3] = {s, s, s};
        inverse->TransformVector(w, w);
        const double h = 0.5 * std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        for (int k = 0; k < 3; ++k) {
            g[2 * k] = std::min(g[2 * k], c[k] - h);
            g[2 * k + 1] = std::max(g[2 * k + 1], c[k] + h);
        }
    }
    for (int k = 0; k < 3; ++k) {
        margins[2 * k] = std::max(margins[2 * k], static_cast<float>(b[2 * k] - g[2 * k]));
        margins[2 * k + 1] = std::max(margins[2 * k + 1], static_cast<float>(g[2 * k + 1] - b[2 * k + 1]));
    }
}
