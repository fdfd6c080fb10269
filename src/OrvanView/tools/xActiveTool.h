// xActiveTool: the interface of the interactive view tools, and TActiveToolManager, the
// main form's holder of the tools that receive the views' mouse and key events.
//
// Each handler answers true when the tool consumed the event; the base consumes nothing.
// The manager holds the tool of the current mode (at most one), the cursor tool (while
// coordinates are shown), the measurements tool and one auxiliary tool, in four places;
// view-state notices go to each place's tool, or to the manager's default tool when the
// place is empty. GUI thread only.
#pragma once

#include <QString>

#include <array>
#include <memory>

class xViewWidgetBase;

class xActiveTool
{
public:
    virtual ~xActiveTool() = default;

    virtual bool OnMouseMove(int x, int y, int lastX, int lastY, int modifiers, xViewWidgetBase *view, void *pick);
    virtual bool OnMouseLeftBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view);
    virtual bool OnMouseLeftEndDrag(int x, int y, int modifiers, xViewWidgetBase *view);
    virtual bool OnMouseRightBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view);
    virtual bool OnMouseRightEndDrag(int x, int y, int modifiers, xViewWidgetBase *view);
    virtual bool OnMouseMiddleBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view);
    virtual bool OnMouseMiddleEndDrag(int x, int y, int modifiers, xViewWidgetBase *view);
    virtual bool OnMouseWheel(int step, int modifiers, xViewWidgetBase *view);
    virtual bool OnKeyPress(const QString &key, int modifiers, xViewWidgetBase *view);
    virtual bool OnKeyRelease(const QString &key, int modifiers, xViewWidgetBase *view);
    // View-state notice: 0 shown, 1 hidden, 2 changed, 3 destroyed.
    virtual void OnViewState(xViewWidgetBase *view, int code);
};

class TActiveToolManager
{
public:
    enum Place { kModePlace = 0, kCursorPlace = 1, kMeasurementsPlace = 2, kAuxiliaryPlace = 3 };

    TActiveToolManager();
    ~TActiveToolManager();

    int GetToolMode() const { return m_toolMode; }
    // Replaces the mode tool (null: no tool for the mode).
    void SetModeTool(int mode, std::unique_ptr<xActiveTool> tool);
    void SetTool(Place place, std::unique_ptr<xActiveTool> tool);
    xActiveTool *GetTool(Place place) const { return m_places[place].get(); }
    xActiveTool *GetModeTool() const { return GetTool(kModePlace); }
    xActiveTool *GetCursorTool() const { return GetTool(kCursorPlace); }
    xActiveTool *GetMeasurementsTool() const { return GetTool(kMeasurementsPlace); }

    // Every place's tool (or the default tool) hears the view state.
    void NotifyViewState(xViewWidgetBase *view, int code);

private:
    int m_toolMode = 0;
    std::array<std::unique_ptr<xActiveTool>, 4> m_places;
    std::unique_ptr<xActiveTool> m_default;
};
