#include "OrvanCAD/toolsupport/xViewLayoutOverride.h"

#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"


void xViewLayoutOverride::Apply(int layoutType, const ViewPairs &pairs, bool notify)
{
    xViewLayout *layout = xViewLayout::Get();
    if (!layout || layoutType == -1)
        return;
    m_savedLayout = layout->GetLayoutType();
    m_viewPairs = pairs;
    for (const auto &pair : m_viewPairs)
        layout->CreateView(pair.first, layout->GetParent());
    layout->SetLayoutType(layoutType, notify, nullptr);
}

void xViewLayoutOverride::Restore(bool notify)
{
    xViewLayout *layout = xViewLayout::Get();
    if (!layout || m_savedLayout == -1)
        return;
    for (const auto &pair : m_viewPairs)
        layout->RemoveView(pair.first);
    layout->SetLayoutType(m_savedLayout, notify, nullptr);
    m_viewPairs.clear();
    m_savedLayout = -1;
}

void xViewLayoutOverride::CopyCameras()
{
    xViewLayout *layout = xViewLayout::Get();
    if (!layout)
        return;
    for (const auto &pair : m_viewPairs) {
        xViewWidget *extra = layout->GetView(pair.first);
        xViewWidget *partner = layout->GetView(pair.second);
        if (extra && partner && partner->GetCamera())
            extra->CopyCamera(partner->GetCamera(), false);
    }
}
