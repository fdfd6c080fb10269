// The listener interfaces of the CAD side and their named event sources.
//
// Methods whose notice skips a sender take that sender (a pointer to the same
// interface, possibly null) as first argument; the rest are sent to every listener.
// Method order is part of the contract: listeners override by name.
#pragma once

#include "OrvanCAD/core/TTool.h"
#include "OrvanCAD/core/xEventSource.h"

#include <cstdint>

class vtkPolyData;
class xMeshLabel;
class xViewWidget;
class xViewWidgetBase;
class xViewLayout;
class xVisualObject;

class IxToolChangeEvent
{
public:
    virtual ~IxToolChangeEvent() = default;
    // Sent before the previous tool ends.
    virtual void OnToolChanging(IxToolChangeEvent *sender, TTool newTool, TTool previousTool) {}
    // Sent last.
    virtual void OnToolChangeFinished(IxToolChangeEvent *sender, TTool newTool, TTool previousTool) {}
    // Sent once the new tool exists (newTool is 0 when its preconditions failed).
    virtual void OnToolChanged(IxToolChangeEvent *sender, TTool newTool, TTool previousTool) {}
};

class IxRenderEndEvent
{
public:
    virtual ~IxRenderEndEvent() = default;
    virtual void OnRenderEnd(IxRenderEndEvent *sender) {}
};

class IxUndoManagerEvent
{
public:
    virtual ~IxUndoManagerEvent() = default;
    // code: 0 history changed, 1 undone, 2 redone.
    virtual void OnUndoHistoryChanged(IxUndoManagerEvent *sender, int code) {}
    virtual void OnUndoOperationEnded(IxUndoManagerEvent *sender) {}
};

class IxMeshLabelEvent
{
public:
    virtual ~IxMeshLabelEvent() = default;
    virtual void OnMeshChanged(IxMeshLabelEvent *sender, xMeshLabel *label) {}
    virtual void OnTransformChanged(IxMeshLabelEvent *sender, xMeshLabel *label) {}
};

class IxActiveCameraEvent
{
public:
    virtual ~IxActiveCameraEvent() = default;
    virtual void OnActiveCameraChanged(IxActiveCameraEvent *sender, xViewWidget *view) {}
    // A mouse drag of the view's camera starts or ends.
    virtual void OnActiveCameraStart(IxActiveCameraEvent *sender, xViewWidget *view) {}
    virtual void OnActiveCameraEnd(IxActiveCameraEvent *sender, xViewWidget *view) {}
};

class IxViewEnterEvent
{
public:
    virtual ~IxViewEnterEvent() = default;
    virtual void OnViewEnter(IxViewEnterEvent *sender) {}
};

class IxResliceChangeEvent
{
public:
    virtual ~IxResliceChangeEvent() = default;
    virtual void OnResliceChanged(IxResliceChangeEvent *sender, int code) {}
    virtual void OnResliceNotice2(IxResliceChangeEvent *sender) {}
    virtual void OnResliceNotice3(IxResliceChangeEvent *sender) {}
    virtual void OnResliceNotice4(IxResliceChangeEvent *sender, int code) {}
    virtual void OnResliceNotice5(IxResliceChangeEvent *sender) {}
    virtual void OnResliceNotice6(IxResliceChangeEvent *sender) {}
};

class IxComputeContactEvent
{
public:
    virtual ~IxComputeContactEvent() = default;
    virtual void OnContactsComputed(IxComputeContactEvent *sender, bool first, bool second, float distance) {}
};

class IxModeChangeEvent
{
public:
    virtual ~IxModeChangeEvent() = default;
    virtual void OnModeChanged(IxModeChangeEvent *sender) {}
};

class IxInteractorEvent
{
public:
    virtual ~IxInteractorEvent() = default;
    virtual void OnInteractorEvent1(xViewWidget *view) {}
    virtual void OnInteractionEnded(xViewWidget *view) {}
    virtual void OnInteractorEvent3(xViewWidget *view) {}
};

class IxViewLayoutChangeEvent
{
public:
    virtual ~IxViewLayoutChangeEvent() = default;
    // sender: the object that asked for the change (may be null); sent to every listener.
    virtual void OnLayoutTypeChanged(void *sender, int newType, int oldType) {}
    virtual void OnViewsPlaced(xViewLayout *layout, int layoutType) {}
    virtual void OnUpdatesSwitched(xViewLayout *layout, bool enabled) {}
};

class IxToolParamsChangeEvent
{
public:
    virtual ~IxToolParamsChangeEvent() = default;
    virtual void OnToolParamsChanged(IxToolParamsChangeEvent *sender) {}
    virtual void OnToolParamsChanging(IxToolParamsChangeEvent *sender) {}
};

class IxObjectsChangeEvent
{
public:
    virtual ~IxObjectsChangeEvent() = default;
    // kind: 0 everything changed (id -1), 1 added, 2 removed.
    virtual void OnObjectsChanged(IxObjectsChangeEvent *sender, int kind, int objectId) {}
    virtual void OnSelectionChanged(IxObjectsChangeEvent *sender) {}
    // code: 0 name, 1 colour, 2 visibility, 3 opacity, 4 locked, 5 scalar mode,
    // 7 representation, 8 maxilla flag, 9 geometry.
    virtual void OnObjectChanged(IxObjectsChangeEvent *sender, xVisualObject *object, int code) {}
    virtual void OnObjectsRegrouped(IxObjectsChangeEvent *sender) {}
};

class IxReconstructionsChangeEvent
{
public:
    virtual ~IxReconstructionsChangeEvent() = default;
    virtual void OnReconstructionsChanged(IxReconstructionsChangeEvent *sender) {}
    virtual void OnReconstructionsSelectionChanged(IxReconstructionsChangeEvent *sender) {}
};

class IxActiveJawEvent
{
public:
    virtual ~IxActiveJawEvent() = default;
    virtual void OnActiveJawChanged(IxActiveJawEvent *sender) {}
};

class IxSceneEvent
{
public:
    virtual ~IxSceneEvent() = default;
    virtual void OnViewsUpdated(IxSceneEvent *sender) {}
    virtual void OnViewsRendered(IxSceneEvent *sender) {}
    virtual void OnCamerasReset(IxSceneEvent *sender) {}
};

// The CAD module's notices: started (the CAD environment exists) and stopping (it still
// exists, so listeners can unregister from it).
class IxOrvanCADModulEvent
{
public:
    virtual ~IxOrvanCADModulEvent() = default;
    virtual void OnCADModuleStarted(IxOrvanCADModulEvent *sender) {}
    virtual void OnCADModuleStopping(IxOrvanCADModulEvent *sender) {}
};

// The main window switched to layoutType (sent with a null sender to every listener).
class IxOrvanCADLayoutChangedEvent
{
public:
    virtual ~IxOrvanCADLayoutChangedEvent() = default;
    virtual void OnCADLayoutChanged(IxOrvanCADLayoutChangedEvent *sender, int layoutType) {}
};

class IxViewWidgetCameraEvent
{
public:
    virtual ~IxViewWidgetCameraEvent() = default;
    virtual void OnViewCameraChanged(IxViewWidgetCameraEvent *sender, void *view) {}
};

// An outline of a scene object in a planning view was re-drawn: geometry is the object's
// input mesh (by which a listener knows its own object), contour whether the outline has
// a point. The second notice is for the panoramic view.
class IxItemRepresentationEvent
{
public:
    virtual ~IxItemRepresentationEvent() = default;
    virtual void OnRepresentationChanged(IxItemRepresentationEvent *sender, xViewWidgetBase *view,
                                         vtkPolyData *geometry, bool contour)
    {}
    virtual void OnRepresentationChangedCPR(IxItemRepresentationEvent *sender, xViewWidgetBase *view,
                                            vtkPolyData *geometry, bool contour)
    {}
};

// Named sources: one class per interface so that owners can derive from several.
#define PRAXOLITE_NAMED_EVENT_SOURCE(Name, Interface)                                                                  \
    class Name : public xEventSource<Interface, 50>                                                                    \
    {                                                                                                                  \
    public:                                                                                                            \
        ~Name() override = default;                                                                                    \
    };

PRAXOLITE_NAMED_EVENT_SOURCE(xToolChangeEventSource, IxToolChangeEvent)
PRAXOLITE_NAMED_EVENT_SOURCE(xRenderEndEventSource, IxRenderEndEvent)
PRAXOLITE_NAMED_EVENT_SOURCE(xUndoManagerEventSource, IxUndoManagerEvent)
PRAXOLITE_NAMED_EVENT_SOURCE(xMeshLabelEventSource, IxMeshLabelEvent)
PRAXOLITE_NAMED_EVENT_SOURCE(xActiveCameraEventSource, IxActiveCameraEvent)
PRAXOLITE_NAMED_EVENT_SOURCE(xViewEnterSource, IxViewEnterEvent)
PRAXOLITE_NAMED_EVENT_SOURCE(xResliceChangeEventSource, IxResliceChangeEvent)
PRAXOLITE_NAMED_EVENT_SOURCE(xComputeContactSource, IxComputeContactEvent)
PRAXOLITE_NAMED_EVENT_SOURCE(xModeChangeSource, IxModeChangeEvent)
PRAXOLITE_NAMED_EVENT_SOURCE(xInteractorSource, IxInteractorEvent)
PRAXOLITE_NAMED_EVENT_SOURCE(xViewLayoutChangeSource, IxViewLayoutChangeEvent)
PRAXOLITE_NAMED_EVENT_SOURCE(xToolParamsChangeEventSource, IxToolParamsChangeEvent)
PRAXOLITE_NAMED_EVENT_SOURCE(xReconstructionsChangeEventSource, IxReconstructionsChangeEvent)
PRAXOLITE_NAMED_EVENT_SOURCE(xActiveJawEventSource, IxActiveJawEvent)
PRAXOLITE_NAMED_EVENT_SOURCE(xSceneEventSource, IxSceneEvent)
PRAXOLITE_NAMED_EVENT_SOURCE(xOrvanCADModulEventSource, IxOrvanCADModulEvent)
PRAXOLITE_NAMED_EVENT_SOURCE(xOrvanCADLayoutChangedSource, IxOrvanCADLayoutChangedEvent)
PRAXOLITE_NAMED_EVENT_SOURCE(xViewWidgetCameraEventSource, IxViewWidgetCameraEvent)
PRAXOLITE_NAMED_EVENT_SOURCE(xItemRepresentationEventSource, IxItemRepresentationEvent)

#undef PRAXOLITE_NAMED_EVENT_SOURCE

// The objects-change source: its object-list notice is virtual so that the document
// state can run its callbacks first.
class xObjectsChangeEventSource : public xEventSource<IxObjectsChangeEvent, 50>
{
public:
    ~xObjectsChangeEventSource() override = default;
    virtual void NotifyObjectEvent(IxObjectsChangeEvent *sender, int kind, int objectId)
    {
        Notify(sender, &IxObjectsChangeEvent::OnObjectsChanged, kind, objectId);
    }
};
