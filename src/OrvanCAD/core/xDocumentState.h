// xDocumentState: the document-wide notifications of the CAD module and the object
// actions of the views' context menus.
//
// Owns the objects-change, reconstructions-change, active-jaw and scene event sources and
// a callback registry. View refresh requests go through it: each forwards to the view
// layout and then tells the scene listeners (updated, re-rendered, cameras reset). The
// object actions work on the object at the pending list position (set by the pick tool)
// and run as one undoable operation each; the position is consumed by the next action.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/xEventInterfaces.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class xViewWidget;
class xVisualObject;

enum TVisualObjectEvent : int32_t {};
enum TProjectState : int32_t {};

class xDocumentState : public QObject,
                       public xObjectsChangeEventSource,
                       public xReconstructionsChangeEventSource,
                       public xActiveJawEventSource,
                       public xSceneEventSource,
                       public xLambdaObserver
{
    Q_OBJECT

public:
    xDocumentState();
    ~xDocumentState() override;

    static std::unique_ptr<xDocumentState> *Instance();
    static xDocumentState *Get() { return Instance()->get(); }

    void SetPendingObjectIndex(int index) { m_pendingIndex = index; }
    int GetPendingObjectIndex() const { return m_pendingIndex; }

    void UpdateViews(bool resetCamera, xViewWidget *view);
    void RenderViews(xViewWidget *view);
    void FlushViewResize(xViewWidget *view);
    void ResetAndZoomViews(double zoomFactor, xViewWidget *view);
    void ResetCamerasToBounds(const double bounds[6], xViewWidget *view);
    void SetViewsEnabled(bool enabled, xViewWidget *view);
    void UpdateView(xViewWidget *view);

    // Callbacks of kind (TVisualObjectEvent, int) first, then the listeners but sender.
    void NotifyObjectEvent(IxObjectsChangeEvent *sender, int kind, int objectId) override;
    void NotifyProjectState(int newState, int oldState);
    void NotifyCursorPosition(bool shown, float *point, int value);

    // The mesh export of the views (objects, a flag, the file format); installed by the
    // view subsystem.
    using ExportFunction = std::function<void(const std::vector<std::shared_ptr<xVisualObject>> &, int, int)>;
    static ExportFunction &ExportVisualObjectsToFile();

public Q_SLOTS:
    void OnRemove();
    void OnToggleLocked();
    void OnToggleTransparency();
    void OnToggleVisibility();
    void OnToggleContact();
    void OnRename();
    void OnDuplicate();
    void OnChangeColor();
    void OnToggleSelected();
    void OnSetRepresentation(int representation);
    void OnSetTransparency(double rTransparency);
    void OnExportToFile(int format);

private:
    int m_pendingIndex = -1;
};
