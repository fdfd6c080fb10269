#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/mesh/xPolyData.h"

void xPolyData::RefreshViews()
{
    if (xDocumentState *state = xDocumentState::Get())
        state->UpdateViews(false, nullptr);
}
