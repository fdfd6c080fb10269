// The view controls of an arranged layout: the cross-hair of the coordinate system that
// drives the planning views.
#include "OrvanView/TMainForm.h"

#include "OrvanView/collections/TControl3DCollection.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/tools/xCursorTool.h"

void TMainForm::SetupViewControls()
{
    if (!m_toolManager || !m_controls)
        return;
    // A new cursor tool on the control that now drives the views, whatever its display
    // mode; the views give it their items at their next update.
    TCoordinateSystem *system = m_controls->GetCoordinateSystem();
    m_toolManager->SetCursorTool(system ? std::make_unique<xCursorTool>(system) : nullptr);
}
