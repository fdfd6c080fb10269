// xActiveTool: the interface of the interactive view tools, and TActiveToolManager, the
// main form's holder of the tools that receive the planning views' mouse, key and life
// events.
//
// Each mouse and key handler answers true when the tool consumed the event; the base
// consumes nothing. The right and middle handlers of the base keep the held flags, so a
// tool that ignores those buttons still knows which of them it saw pressed. A tool never
// installs itself in a view: the views' interactor styles call the manager's tools.
//
// Delivery (TActiveToolManager): presses, moves and keys are offered to the cursor tool,
// the measurements tool, the mode tool and the second reserved slot, and stop at the
// first that consumes them; releases and the wheel reach every present tool. Life events
// (0 shown, 1 hidden, 2 updated, 3 destroyed) go to the mode tool, the cursor tool, the
// measurements tool and the second reserved slot. GUI thread only.
#pragma once

#include <QString>

#include <array>
#include <memory>

class QObject;
class TObject3D;
class xActiveTool;
class xViewWidgetBase;

// The scratch record of the nearest-hit competition between the candidates of a
// composite tool: the smallest screen distance so far and who offered it.
struct xToolPickInfo {
    static constexpr double kNoCandidate = 1e299;
    double distance = kNoCandidate;
    bool hit = false;
    xActiveTool *winner = nullptr;

    void Reset()
    {
        distance = kNoCandidate;
        hit = false;
        winner = nullptr;
    }
    // A candidate at screen distance d with capture radius r: taken when d is within r
    // and not larger than the best so far (ties go to the later candidate).
    bool Offer(xActiveTool *candidate, double d, double radius);
    // A direct hit: distance 0.
    void TakeDirectHit(xActiveTool *candidate);
};

class xActiveTool
{
public:
    xActiveTool();
    virtual ~xActiveTool();
    xActiveTool(const xActiveTool &) = delete;
    xActiveTool &operator=(const xActiveTool &) = delete;

    // A composite tool tells its parts to refresh their handles in a view.
    virtual void UpdateRepresentation(xViewWidgetBase *view);
    // A composite tool has just created a part.
    virtual void Refresh();

    // Positions in view pixels from the bottom left; modifiers: Shift 1 + Ctrl 2 + Alt 3.
    // pick is null when a view sends the move.
    virtual bool OnMouseMove(int x, int y, int lastX, int lastY, int modifiers, xViewWidgetBase *view,
                             xToolPickInfo *pick);
    virtual bool OnMouseLeftBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view);
    virtual bool OnMouseLeftEndDrag(int x, int y, int modifiers, xViewWidgetBase *view);
    virtual bool OnMouseRightBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view);
    virtual bool OnMouseRightEndDrag(int x, int y, int modifiers, xViewWidgetBase *view);
    virtual bool OnMouseMiddleBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view);
    virtual bool OnMouseMiddleEndDrag(int x, int y, int modifiers, xViewWidgetBase *view);
    // delta: +f forward, -f backward (f the style's wheel motion factor).
    virtual bool OnMouseWheel(double delta, int modifiers, xViewWidgetBase *view);
    // key: the VTK key symbol ("space", "plus", ...).
    virtual bool OnKeyPress(const QString &key, int modifiers, xViewWidgetBase *view);
    virtual bool OnKeyRelease(const QString &key, int modifiers, xViewWidgetBase *view);
    // Life event of a planning view: 0 shown, 1 hidden, 2 updated, 3 destroyed (the tool
    // removes every prop it added to the view and forgets it).
    virtual void OnViewWidgetEvent(xViewWidgetBase *view, int code);
    // Spare notifications: nothing sends them; composite tools pass them to their parts.
    virtual void OnSpareNotify1(xViewWidgetBase *view);
    virtual void OnSpareNotify2(xViewWidgetBase *view);
    // Nearest-hit competition: true on a direct hit; otherwise the tool offers its
    // handle's distance to the record.
    virtual bool HitTest(int x, int y, int modifiers, xViewWidgetBase *view, xToolPickInfo *pick);
    // Shows or hides what the tool draws and stores the flag.
    virtual void SetActive(bool active);
    virtual bool IsActive() const;

    // A command with its parameter object (the measurements tool: 1 starts a new
    // measurement); false when the tool has no such command.
    virtual bool DoCommand(int command, QObject *parameters);

    void ResetPick() { m_pick->Reset(); }
    xToolPickInfo *GetPick() const { return m_pick.get(); }
    bool IsLeftHeld() const { return m_leftHeld; }
    bool IsRightHeld() const { return m_rightHeld; }
    bool IsMiddleHeld() const { return m_middleHeld; }

protected:
    bool m_leftHeld = false;
    bool m_rightHeld = false;
    bool m_middleHeld = false;
    bool m_active = false;

private:
    std::unique_ptr<xToolPickInfo> m_pick;
};

// The scene object a tool's parameter object names by the dynamic property (the object's
// address as a 64-bit integer): null when the property is missing or 0, and when the
// address is not one of the main window's 3D items.
TObject3D *ToolTarget(const QObject *parameters, const char *property);

class TActiveToolManager
{
public:
    // The five slots: the mode tool, two reserved slots (the first stands in for every
    // empty slot and receives nothing), the cursor tool and the measurements tool.
    enum Place {
        kModePlace = 0,
        kReservedPlace = 1,
        kSecondReservedPlace = 2,
        kCursorPlace = 3,
        kMeasurementsPlace = 4,
        kPlaceCount = 5
    };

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
    // Take a new cursor or measurements tool (or none) and delete the previous one.
    void SetCursorTool(std::unique_ptr<xActiveTool> tool) { SetTool(kCursorPlace, std::move(tool)); }
    void SetMeasurementsTool(std::unique_ptr<xActiveTool> tool) { SetTool(kMeasurementsPlace, std::move(tool)); }
    void SetTool(Place place, std::unique_ptr<xActiveTool> tool);
    // The tool of a slot; null when the slot is empty.
    xActiveTool *GetTool(Place place) const;
    xActiveTool *GetModeTool() const { return GetTool(kModePlace); }
    xActiveTool *GetCursorTool() const { return GetTool(kCursorPlace); }
    xActiveTool *GetMeasurementsTool() const { return GetTool(kMeasurementsPlace); }

    // The tools offered a press, move or key, in order (null where a slot is empty).
    std::array<xActiveTool *, 4> EventChain() const;
    // Life event of a view: mode, cursor, measurements and second reserved slot.
    void NotifyViewState(xViewWidgetBase *view, int code);

private:
    int m_toolMode = 0;
    std::array<std::unique_ptr<xActiveTool>, kPlaceCount> m_places;
};
