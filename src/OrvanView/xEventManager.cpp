#include "OrvanView/xEventManager.h"

void xEventManager::NotifyCameraChanged(IxViewWidgetCameraEvent *sender, void *view)
{
    xViewWidgetCameraEventSource::Notify(sender, &IxViewWidgetCameraEvent::OnViewCameraChanged, view);
}

int xEventManager::RepresentationNotice(int kind, int viewType2D)
{
    if (kind == kOutlineRepresentation)
        return viewType2D == kPanoramicViewType ? 2 : 1;
    return kind == 5 || kind == 6 ? 1 : 0;
}

void xEventManager::NotifyRepresentationUpdated(IxItemRepresentationEvent *sender, int kind, int viewType2D,
                                                xViewWidgetBase *view, vtkPolyData *geometry, bool hasPoints)
{
    switch (RepresentationNotice(kind, viewType2D)) {
    case 1:
        xItemRepresentationEventSource::Notify(sender, &IxItemRepresentationEvent::OnRepresentationChanged, view,
                                               geometry, hasPoints);
        break;
    case 2:
        xItemRepresentationEventSource::Notify(sender, &IxItemRepresentationEvent::OnRepresentationChangedCPR, view,
                                               geometry, hasPoints);
        break;
    default:
        break;
    }
}
