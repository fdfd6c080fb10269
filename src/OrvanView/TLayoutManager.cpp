#include "OrvanView/TLayoutManager.h"

#include "OrvanView/ViewerNameTables.h"
#include "common/SimpleLogger.h"

#include <QWidget>

TLayoutManager::TLayoutManager(QWidget *mainForm) : m_mainForm(mainForm)
{}

void TLayoutManager::SetLayoutType(int layoutType, int updateViews, int storeState)
{
    Q_UNUSED(updateViews);
    Q_UNUSED(storeState);
    const QString name = QLatin1String(GetLayoutTypeName(layoutType));
    LogLine(QStringLiteral("START::TLayoutManager::SetLayoutType %1 %2").arg(name).arg(layoutType));
    m_layoutType = layoutType;
    LogLine(QStringLiteral("END::TLayoutManager::SetLayoutType %1 %2").arg(name).arg(layoutType));
}

QWidget *TLayoutManager::GetPresenterWindow(int viewType, int includeHidden) const
{
    Q_UNUSED(viewType);
    Q_UNUSED(includeHidden);
    return nullptr; // no presenter windows in the layout yet
}

void TLayoutManager::UpdateVisiblePresenters()
{
    if (m_mainForm && m_mainForm->isVisible())
        m_mainForm->update();
}

void TLayoutManager::OnViewCameraChanged(xViewWidgetBase *)
{
    // No marker representations exist yet that would follow the camera.
    ++m_cameraNotices;
}

void TLayoutManager::OnViewState(xViewWidgetBase *, int)
{}
