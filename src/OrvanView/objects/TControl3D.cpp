#include "OrvanView/objects/TControl3D.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/presenters/TPresenterWindow2D.h"
#include "OrvanView/views/xViewWidgetBase.h"

namespace {
namespace control3d_detail {

TLayoutManager *Layout()
{
    TMainForm *form = ViewerMainForm();
    return form ? form->layoutManager() : nullptr;
}

} // namespace control3d_detail
} // namespace

TControl3D::TControl3D()
{
    TControl3D::Init();
}

void TControl3D::Init()
{
    TObject3D::Init();
    m_view3D = nullptr;
    SetName(QStringLiteral("TControl3D"));
}

int TControl3D::IsShownInView(xViewWidgetBase *view) const
{
    if (!m_enabled || !view || view->GetViewType() == 3)
        return 0;
    auto *presenter = qobject_cast<TPresenterWindow *>(view->parentWidget());
    const bool owned = presenter && GetOwners().contains(presenter);
    if (m_objectSubType == kGroupSubtype)
        return owned ? 1 : 0;
    switch (m_layoutType) {
    case 1:
    case 2:
    case 10:
    case 12:
    case 14:
    case 18: return 1;
    case 9: return owned ? 1 : 0;
    default: return 0;
    }
}

void TControl3D::AssignOwners()
{
    ClearOwners();
    TLayoutManager *layout = control3d_detail::Layout();
    m_view3D = nullptr;
    if (!layout)
        return;
    SetLayoutType(layout->layoutType());
    if (m_objectSubType == kGroupSubtype) {
        for (int offset = 0; offset < 4; ++offset)
            AddOwner(layout->GetPresenterAt(offset));
        if (TPresenterWindow *group3D = layout->GetPresenterAt(3))
            if (xViewWidgetBase *view = group3D->GetCurrentView(); view && view->GetViewType() == 3)
                m_view3D = view;
    } else {
        for (int viewType : {0, 1, 2})
            AddOwner(layout->GetPresenterWindow(viewType, 1));
        for (int viewType : {5, 6, 3, 4})
            AddOwner(layout->GetPresenterWindow(viewType, 0));
        if (TPresenterWindow *presenter3D = layout->GetPresenterWindow(3, 0))
            m_view3D = presenter3D->GetCurrentView();
        if (m_objectType == kContrastControlObject && m_layoutType == 9)
            for (int offset = 0; offset < 4; ++offset)
                AddOwner(layout->GetPresenterAt(offset));
    }
    if (m_objectType == kContrastControlObject)
        CopyWindowLevel();
}

int TControl3D::CopyWindowLevel()
{
    TLayoutManager *layout = control3d_detail::Layout();
    TPresenterWindow *axial = layout ? layout->GetPresenterWindow(0, 1) : nullptr;
    xViewWidgetBase *source = axial ? axial->GetCurrentView() : nullptr;
    if (!source)
        return GetOwners().size();
    double window[2];
    source->GetWindowLevel(window);
    for (TPresenterWindow *owner : GetOwners()) {
        xViewWidgetBase *view = owner->GetCurrentView();
        if (!owner->isVisible() || !view || view->GetViewType() == 3 || view->GetViewType() == 4 ||
            view->GetRenderMode() != 0)
            continue;
        if (auto *slices = qobject_cast<TPresenterWindow2D *>(owner))
            slices->SetWindowLevel(window[0], window[1]);
    }
    return GetOwners().size();
}
