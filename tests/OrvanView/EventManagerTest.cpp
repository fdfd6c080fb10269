#include "OrvanView/xEventManager.h"

#include <gtest/gtest.h>

namespace {

struct CameraListener : IxViewWidgetCameraEvent {
    int heard = 0;
    void OnViewCameraChanged(IxViewWidgetCameraEvent *, void *) override { ++heard; }
};

struct RepresentationListener : IxItemRepresentationEvent {
    int plain = 0, panoramic = 0;
    void OnRepresentationChanged(IxItemRepresentationEvent *, xViewWidgetBase *, vtkPolyData *, bool) override
    {
        ++plain;
    }
    void OnRepresentationChangedCPR(IxItemRepresentationEvent *, xViewWidgetBase *, vtkPolyData *, bool) override
    {
        ++panoramic;
    }
};

} // namespace

TEST(xEventManager, CameraNoticeSkipsItsSenderAndOneRemovalUnregisters)
{
    xEventManager events;
    CameraListener tool, other;
    events.Cameras().Add(&tool);
    events.Cameras().Add(&other);
    events.Cameras().Add(&other); // twice: counted, not doubled
    events.NotifyCameraChanged(&tool, nullptr);
    EXPECT_EQ(tool.heard, 0);
    EXPECT_EQ(other.heard, 1);

    events.Cameras().Remove(&other);
    events.NotifyCameraChanged(nullptr, nullptr);
    EXPECT_EQ(other.heard, 1);
    EXPECT_EQ(tool.heard, 1);
}

TEST(xEventManager, RepresentationKindsPickTheirNotice)
{
    xEventManager events;
    RepresentationListener listener;
    events.Representations().Add(&listener);
    struct Case {
        int kind, viewType, plain, panoramic;
    };
    const Case cases[] = {{3, 4, 0, 1}, {3, 1, 1, 0}, {5, 4, 1, 0}, {6, 2, 1, 0}, {4, 1, 0, 0}, {1, 4, 0, 0}};
    for (const Case &c : cases) {
        listener.plain = listener.panoramic = 0;
        events.NotifyRepresentationUpdated(nullptr, c.kind, c.viewType, nullptr, nullptr, true);
        EXPECT_EQ(listener.plain, c.plain) << c.kind << " in " << c.viewType;
        EXPECT_EQ(listener.panoramic, c.panoramic) << c.kind << " in " << c.viewType;
    }
}
