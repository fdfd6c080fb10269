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

class QObject;
class TObject3D;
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
    // A command with its parameter object (the measurements tool: 1 starts a new
    // measurement); false when the tool has no such command.
    virtual bool DoCommand(int command, QObject *parameters);
};

// The scene object a tool's parameter object names by the dynamic property (the object's
// address as a 64-bit integer): null when the property is missing or 0, and when the
// address is not one of the main window's 3D items.
TObject3D *ToolTarget(const QObject *parameters, const char *property);

class TActiveToolManager
{
public:
    enum Place { kModePlace = 0, kCursorPlace = 1, kMeasurementsPlace = 2, kAuxiliaryPlace = 3 };

    TActiveToolManager();
    ~TActiveToolManager();

    int GetToolMode() const { return m_toolMode; }
    // The switch between the interactive tools: deletes the current tool, creates the tool
    // of the mode when the parameter object (still owned by the caller's holder) names its
    // target, and answers whether the mode changed to the requested one. Modes: 0 none,
    // 1 implant and pin selection, 2 and 3 curve ("Curve"), 4 none, 5 new measurement,
    // 6 fly camera ("FlyCamera"), 7 thin slab ("Thinslab"), 8 sculpting and 9 matching
    // ("Object3D").
    bool SetActiveTool(int mode, std::unique_ptr<QObject> *parameters);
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
