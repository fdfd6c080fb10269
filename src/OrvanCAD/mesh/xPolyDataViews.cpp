#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/curves/xDebugLabels.h"
#include "OrvanCAD/mesh/xPolyData.h"

#include <memory>

void xPolyData::RefreshViews()
{
    if (xDocumentState *state = xDocumentState::Get())
        state->UpdateViews(false, nullptr);
}

void xPolyData::AddDebugPoints(vtkPoints *points, const float colour[4], float radius)
{
    xDocument *document = xDocument::Instance();
    if (!document)
        return;
    const int view = 0;
    document->DebugObjects.push_back(std::make_shared<xPointsLabel>(points, radius, colour, colour, view));
}

void xPolyData::AddDebugLine(const float start[3], const float direction[3], const float colour[4], float length)
{
    xDocument *document = xDocument::Instance();
    if (!document)
        return;
    document->DebugObjects.push_back(std::make_shared<xLineLabel>(start, direction, length, colour, 0));
}
