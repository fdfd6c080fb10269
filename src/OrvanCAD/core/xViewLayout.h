// xViewLayout: arranges the CAD views of a CAD layout.
//
// Keeps one frame per view kind (kinds 0, 5, 1, 2, 3 from the start, others on request),
// shows the kinds its layout type (0 to 14) lists, places them on a fixed grid inside the
// view area (gaps of twice the colour scheme's view spacing), can maximise one frame over
// the whole area, and forwards render, update and camera requests to the views. Changes
// are announced to the IxViewLayoutChangeEvent listeners of the input mode.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/xEventInterfaces.h"

#include <QRect>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWidget;
class vtkActor;
class vtkProp;
class vtkRenderer;
class x3DViewWidget;
class xFrameWidget;
class xSpinningProgressIndicator;
class xViewWidget;

class xViewLayout : public IxViewLayoutChangeEvent
{
public:
    xViewLayout(int layoutType, QWidget *parent);
    ~xViewLayout() override;
    xViewLayout(const xViewLayout &) = delete;
    xViewLayout &operator=(const xViewLayout &) = delete;

    // Process-wide instance of the CAD context: the address of the owning pointer.
    static std::unique_ptr<xViewLayout> *Instance();
    static xViewLayout *Get() { return Instance()->get(); }
    // The layout's view of kind 0, or null without layout.
    static x3DViewWidget *GetMain3DView();

    static std::vector<int> GetLayoutViewKinds(int layoutType);
    static bool IsDentalCurveLayout(int layoutType);

    void CreateView(int kind, QWidget *parent);
    void RemoveView(int kind);
    xFrameWidget *FindView(int kind) const;
    xViewWidget *GetView(int kind) const;
    x3DViewWidget *Get3DView(int kind) const;
    xSpinningProgressIndicator *GetBusyIndicator(int kind) const;
    void SetAccessoryVisible(int kind, bool visible);
    vtkRenderer *FindRendererOfActor(vtkActor *actor) const;
    QWidget *GetTopLeftFrame() const;
    // The widget the views are made under.
    QWidget *GetParent() const { return m_parent; }

    void RenderViews(xViewWidget *view = nullptr);
    void UpdateViews(bool resetCamera, xViewWidget *view = nullptr);
    void UpdateView(xViewWidget *view = nullptr);
    void FlushViewResize(xViewWidget *view = nullptr);
    void SetViewsEnabled(bool enabled, xViewWidget *view = nullptr);
    void ResetAndZoomViews(double zoomFactor, xViewWidget *view = nullptr);
    void ResetCamerasToBounds(const double bounds[6], xViewWidget *view = nullptr);
    void ChangeWindowLevel(double windowDelta, double levelDelta);
    void CenterViewsOn(const double *point);
    bool RemovePropFromViews(vtkProp *prop);

    void SetLayoutType(int type, bool render, void *sender);
    int GetLayoutType() const { return m_layoutType; }
    void SetArea(int left, int top, int width, int height, bool show);
    void ToggleMaximize(QWidget *frame);
    QWidget *GetMaximizedFrame() const { return m_maximized; }
    void SetUpdatesEnabled(bool enabled);
    bool AreUpdatesEnabled() const { return m_updatesEnabled; }
    void ShowLayoutViews();
    void PlaceViews();

    void SetLayoutHook(std::function<bool(int)> hook) { m_hook = std::move(hook); }
    void SetShowFlag(bool show) { m_show = show; }

private:
    template <class F> void ForEachView(xViewWidget *only, F function) const;
    void NotifyPlaced();

    std::function<bool(int)> m_hook;
    std::unique_ptr<QRect> m_area;
    std::map<int, std::unique_ptr<xFrameWidget>> m_frames;
    int m_layoutType;
    QWidget *m_maximized = nullptr;
    QWidget *m_parent;
    bool m_updatesEnabled = true;
    bool m_show = true;
};
