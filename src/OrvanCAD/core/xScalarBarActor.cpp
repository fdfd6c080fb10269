#include "OrvanCAD/core/xScalarBarActor.h"

#include <vtkCoordinate.h>
#include <vtkObjectFactory.h>
#include <vtkScalarBarActorInternal.h>
#include <vtkTextActor.h>
#include <vtkViewport.h>

#include <algorithm>

vtkStandardNewMacro(xScalarBarActor);

xScalarBarActor::xScalarBarActor()
{
    m_requested = vtkSmartPointer<vtkCoordinate>::New();
    m_requested->SetCoordinateSystem(GetPositionCoordinate()->GetCoordinateSystem());
    m_requested->SetValue(GetPositionCoordinate()->GetValue());
}

xScalarBarActor::~xScalarBarActor() = default;

void xScalarBarActor::SetPosition(double x, double y)
{
    GetPositionCoordinate()->SetValue(x, y, 0.0);
    m_requested->SetCoordinateSystem(GetPositionCoordinate()->GetCoordinateSystem());
    m_requested->SetValue(x, y, 0.0);
    Modified();
}

void xScalarBarActor::LayoutTicks()
{
    vtkScalarBarActor::LayoutTicks();
    if (!P->TextActors.empty())
        return;
    // No tick labels: centre the bar across its frame.
    const int w = P->TL[0];
    const int frameWidth = P->Frame.Size[w];
    const int barWidth = P->ScalarBarBox.Size[w];
    const int margin = std::max(0, P->Frame.Posn[0] + frameWidth - (P->ScalarBarBox.Posn[0] + barWidth));
    P->ScalarBarBox.Posn[0] = margin;
    P->NanBox.Posn[0] = margin;
    P->AboveRangeSwatchBox.Posn[0] = margin;
    P->BelowRangeSwatchBox.Posn[0] = margin;
    P->Frame.Size[w] = 2 * margin + barWidth;
}

void xScalarBarActor::ConfigureAnnotations()
{
    vtkScalarBarActor::ConfigureAnnotations();
    if (!AnchorAtRight || !P->Viewport)
        return;
    vtkViewport *viewport = P->Viewport;
    double right = 0.0, top = 0.0;
    for (vtkTextActor *label : P->AnnotationLabels) {
        if (!label)
            continue;
        double box[4];
        label->GetBoundingBox(viewport, box);
        const double *position = label->GetPosition();
        right = std::max(right, position[0] + (box[1] - box[0]));
        top = std::max(top, position[1] + (box[3] - box[2]));
    }
    const int w = P->TL[0];
    if (right > 0)
        P->Frame.Size[w] = int(TextPad + right - P->Frame.Posn[0]);
    if (P->TitleBox.Posn[1] < top)
        P->TitleBox.Posn[1] = int(top);

    const int *size = viewport->GetSize();
    if (size[0] <= 0)
        return;
    const int *requested = m_requested->GetComputedDisplayValue(viewport);
    const double x = double(size[0] - requested[0] - P->Frame.Size[w]) / size[0];
    double normalised[3];
    std::copy(m_requested->GetValue(), m_requested->GetValue() + 3, normalised);
    GetPositionCoordinate()->SetCoordinateSystemToNormalizedViewport();
    const double y =
        m_requested->GetCoordinateSystem() == VTK_NORMALIZED_VIEWPORT ? normalised[1] : double(requested[1]) / size[1];
    GetPositionCoordinate()->SetValue(x, y, 0.0);
    // The next render must find the layout where it is now, or it would lay out again.
    const int *origin = GetPositionCoordinate()->GetComputedViewportValue(viewport);
    LastOrigin[0] = origin[0];
    LastOrigin[1] = origin[1];
}
