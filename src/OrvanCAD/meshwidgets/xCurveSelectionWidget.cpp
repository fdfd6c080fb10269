#include "OrvanCAD/meshwidgets/xCurveSelectionWidget.h"

#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xPickWidget.h"
#include "OrvanCAD/meshwidgets/x3DMeshRepresentation.h"
#include "OrvanCAD/meshwidgets/xPicker.h"
#include "OrvanCAD/params/xCurveSelectionParams.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkMath.h>

#include <QObject>

#include <cmath>

namespace {

void RenderAllViews()
{
    if (xDocumentState *state = xDocumentState::Get())
        state->RenderViews(nullptr);
}

} // namespace

xCurveSelectionWidget::xCurveSelectionWidget(std::vector<x3DMeshRepresentation *> *curves,
                                             const Colour &selectedColour, const Colour &unselectedColour,
                                             const Colour &hoverColour)
    : m_curves(curves), m_picker(std::make_unique<xPicker>()), m_params(std::make_unique<xCurveSelectionParams>()),
      m_hoverColour(hoverColour), m_selectedColour(selectedColour), m_unselectedColour(unselectedColour),
      m_name(QObject::tr("Curve Selection"))
{
    if (m_curves)
        for (x3DMeshRepresentation *curve : *m_curves) {
            m_picker->AddPickable(curve->GetActor());
            m_savedPickable.push_back(curve->IsPickable());
            curve->SetPickable(true);
        }
    m_params->m_SelectAll.invoke = [this]() { SelectAll(); };
    m_params->m_SelectNone.invoke = [this]() { SelectNone(); };
}

xCurveSelectionWidget::~xCurveSelectionWidget()
{
    if (m_curves)
        for (size_t i = 0; i < m_curves->size() && i < m_savedPickable.size(); ++i)
            (*m_curves)[i]->SetPickable(m_savedPickable[i]);
}

std::vector<xParamsListEntry> xCurveSelectionWidget::GetParams() const
{
    return {xParamsListEntry{m_name, m_params.get(), false, false}};
}

void xCurveSelectionWidget::Paint(int index, const Colour &colour)
{
    const float rgb[3] = {colour[0], colour[1], colour[2]};
    (*m_curves)[size_t(index)]->SetColor(rgb);
}

void xCurveSelectionWidget::PaintState(int index)
{
    Paint(index, (*m_curves)[size_t(index)]->IsSelected() ? m_selectedColour : m_unselectedColour);
}

bool xCurveSelectionWidget::OnMouseMove(int x, int y, int, xViewWidget *view)
{
    xInputMode *input = xInputMode::Get();
    auto *scene = input ? dynamic_cast<xPickWidget *>(input->GetPickWidgetRef().get()) : nullptr;
    if (!scene || !m_curves || !view)
        return false;
    int index = m_picker->Pick(x, y, view);
    if (index >= int(m_curves->size()))
        index = -1;
    // A curve farther from the camera than the surface under the pointer is hidden by it.
    if (index != -1 && scene->GetPickedProp() && view->GetCamera()) {
        double camera[3], curve[3];
        view->GetCamera()->GetPosition(camera);
        m_picker->GetPickedPosition(curve);
        const double toCurve = std::sqrt(vtkMath::Distance2BetweenPoints(camera, curve));
        const double toSurface = std::sqrt(vtkMath::Distance2BetweenPoints(camera, scene->GetPickPosition()));
        if (toCurve > toSurface)
            index = -1;
    }
    if (m_leftPressed)
        return false;
    if (index == m_hovered)
        return index != -1;
    if (m_hovered != -1 && m_hovered < int(m_curves->size()))
        PaintState(m_hovered);
    if (index != -1)
        Paint(index, m_hoverColour);
    RenderAllViews();
    m_hovered = index;
    return index != -1;
}

bool xCurveSelectionWidget::OnLeftButtonDown(int, int, int, xViewWidget *)
{
    m_leftPressed = true;
    if (m_hovered == -1 || !m_curves || m_hovered >= int(m_curves->size()))
        return false;
    x3DMeshRepresentation *curve = (*m_curves)[size_t(m_hovered)];
    curve->SetSelected(!curve->IsSelected());
    return true;
}

bool xCurveSelectionWidget::OnLeftButtonUp(int, int, int, xViewWidget *)
{
    m_leftPressed = false;
    return false;
}

void xCurveSelectionWidget::SelectAll()
{
    if (m_curves)
        for (int i = 0; i < int(m_curves->size()); ++i) {
            (*m_curves)[size_t(i)]->SetSelected(true);
            Paint(i, m_selectedColour);
        }
    RenderAllViews();
}

void xCurveSelectionWidget::SelectNone()
{
    if (m_curves)
        for (int i = 0; i < int(m_curves->size()); ++i) {
            (*m_curves)[size_t(i)]->SetSelected(false);
            Paint(i, m_unselectedColour);
        }
    RenderAllViews();
}
