// xEventManager: the planning workspace's two notices that many view tools need but no
// single object owns: a planning view's camera changed, and an item's representation in a
// 2D view was redrawn. A plain pair of event sources (fifty listeners reserved each);
// the main window owns one for its whole life.
//
// Representation notices follow the representation's kind: kind 3 shown in a view of 2D
// type 4 (the panoramic view) raises the panoramic notice, kind 3 elsewhere and kinds 5
// and 6 the plain notice, other kinds nothing.
//
// Thread safety: GUI thread only (views and tools fire and register from widget code).
#pragma once

#include "OrvanCAD/core/xEventInterfaces.h"

class vtkPolyData;
class xViewWidgetBase;

class xEventManager : public xViewWidgetCameraEventSource, public xItemRepresentationEventSource
{
public:
    // Representation kinds that raise notices.
    static constexpr int kOutlineRepresentation = 3;
    static constexpr int kPanoramicViewType = 4;

    xEventManager() = default;
    ~xEventManager() override = default;

    xViewWidgetCameraEventSource &Cameras() { return *this; }
    xItemRepresentationEventSource &Representations() { return *this; }

    // Calls every camera listener but sender.
    void NotifyCameraChanged(IxViewWidgetCameraEvent *sender, void *view);

    // 0 nothing, 1 the plain notice, 2 the panoramic notice.
    static int RepresentationNotice(int kind, int viewType2D);
    // Raises the notice the kind rule gives for a representation redrawn in view.
    void NotifyRepresentationUpdated(IxItemRepresentationEvent *sender, int kind, int viewType2D,
                                     xViewWidgetBase *view, vtkPolyData *geometry, bool hasPoints);
};
