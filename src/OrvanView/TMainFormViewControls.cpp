// The view controls of an arranged layout: which coordinate system drives the views, the
// controls' owners, and the cross-hair of the coordinate system that drives them.
#include "OrvanView/TMainForm.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/collections/TControl3DCollection.h"
#include "OrvanView/objects/TDentalCoordinate.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/tools/xCursorTool.h"

void TMainForm::AssignViewControls()
{
    if (m_controls && m_layoutManager) {
        // The panoramic desktop views (with a curve) step along the curve; the others move
        // the three orthogonal planes.
        if (m_layoutManager->IsPanoramicLayout())
            m_controls->ActivateDentalCoordinate();
        else
            m_controls->ActivateMPRCoordinate();
        for (int i = 0; i < m_controls->GetCount(); ++i)
            if (TObject3D *control = m_controls->GetItem(i))
                control->SetDesktopView(m_layoutManager->desktopView());
        m_controls->AssignAllOwners();
    }
}

void TMainForm::SetupViewControls()
{
    AssignViewControls();
    if (!m_controls || !m_toolManager)
        return;
    // A new cursor tool on the control that now drives the views, whatever its display
    // mode; the views give it their items at their next update.
    TCoordinateSystem *system = m_controls->GetActiveCoordinateSystem();
    if (!system)
        system = m_controls->GetCoordinateSystem();
    m_toolManager->SetCursorTool(system ? std::make_unique<xCursorTool>(system) : nullptr);
}
