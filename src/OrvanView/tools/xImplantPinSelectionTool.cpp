#include "OrvanView/tools/xImplantPinSelectionTool.h"

#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TItem3D.h"
#include "OrvanView/views/xViewWidgetBase.h"

bool xImplantPinSelectionTool::OnMouseMove(int x, int y, int, int, int, xViewWidgetBase *view, xToolPickInfo *)
{
    TMainForm *form = ViewerMainForm();
    auto *item = form ? dynamic_cast<TItem3D *>(form->GetSelectedObject()) : nullptr;
    const int type = item ? item->GetObjectType() : 0;
    if (item && view && !item->IsDeleted() && (type == kImplantObject || type == kPinObject || type == kSelectionObject))
        item->UpdateNaviButtons(x, y, view);
    return false;
}
