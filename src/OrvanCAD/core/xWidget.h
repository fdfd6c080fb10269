// xWidget: base of every interactive CAD tool. A tool registers its interactor-event
// interface with the input mode while it lives, draws through its render-property base
// and may hand out its state for saving (GetToolState).
//
// xPickWidget (selection) and xCursorWidget (pointer cursor) are the two tools that are
// always present; xToolCollection is the measurement-tool container of tool id 110.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/xEventInterfaces.h"
#include "OrvanCAD/core/xSerialize.h"
#include "OrvanCAD/core/xUndoManager.h"
#include "OrvanCAD/core/xViewWidget.h"

#include <QString>

#include <limits>
#include <memory>
#include <vector>

class QObject;
class vtkProp;
class xObject;
class xToolCollection;

// One entry of a tool's parameter list, which the active-tool panel lays out: a title,
// the parameter object (not owned by the list) and two layout flags (a collapsible group;
// the second layout).
struct xParamsListEntry {
    QString title;
    QObject *params = nullptr;
    bool grouped = false;
    bool secondLayout = false;
};

// The nearest-hit record of the pointer competitions between tools: the nearest candidate's
// index and distance, whether anything was hit, the hit point (world millimetres) and the
// tool that won.
struct xWidgetPickInfo {
    int index = -1;
    double distance = std::numeric_limits<double>::max();
    bool hit = false;
    double hitPoint[3] = {0, 0, 0};
    class xWidget *winner = nullptr;
    // Everything but the hit point.
    void Reset()
    {
        index = -1;
        distance = std::numeric_limits<double>::max();
        hit = false;
        winner = nullptr;
    }
};

class xWidget : public xUndo, public xRenderProperty, public IxInteractorEvent
{
public:
    xWidget();
    ~xWidget() override;

    virtual QString GetName() const { return QString(); }
    // The owner key of the commands the tool records: the tool itself.
    virtual xUndo *GetUndoIdentity() { return this; }
    // The tool's state to save (owned by the caller), or null.
    virtual std::unique_ptr<xSerialize> GetToolState() const { return nullptr; }
    virtual xToolCollection *AsToolCollection() { return nullptr; }
    // The parameter objects the active-tool panel shows for the tool (none by default).
    virtual std::vector<xParamsListEntry> GetParams() const { return {}; }

    // Mouse and key handlers: display position, the modifier code (0 none, 1 Shift, 3 Ctrl,
    // 4 Shift and Ctrl, each plus 5 with Alt) and the view; true when the event was used.
    // The defaults keep the pressed flags and answer false.
    virtual bool OnLeftButtonDown(int x, int y, int modifiers, xViewWidget *view);
    virtual bool OnLeftButtonUp(int x, int y, int modifiers, xViewWidget *view);
    virtual bool OnRightButtonDown(int x, int y, int modifiers, xViewWidget *view);
    virtual bool OnRightButtonUp(int x, int y, int modifiers, xViewWidget *view);
    virtual bool OnMiddleButtonDown(int x, int y, int modifiers, xViewWidget *view);
    virtual bool OnMiddleButtonUp(int x, int y, int modifiers, xViewWidget *view);
    virtual bool OnMouseMove(int x, int y, int modifiers, xViewWidget *view) { return false; }
    // Called every 50 ms while a button is held and the pointer rests (no camera drag).
    virtual bool OnPointerHook(int x, int y, int modifiers, xViewWidget *view) { return false; }
    // The pointer enters or leaves a view.
    virtual void OnEnter(xViewWidget *view) {}
    virtual void OnLeave(xViewWidget *view) {}
    // A wheel step (+1 forward, -1 backward).
    virtual bool OnMouseWheel(int step, int modifiers, xViewWidget *view) { return false; }
    virtual bool OnKeyPress(const QString &keyText) { return false; }
    virtual bool OnKeyRelease(const QString &keyText) { return false; }
    // The key handlers with the key's auto-repeat, the modifier code and the view; by
    // default the plain ones.
    virtual bool OnKeyPress(const QString &keyText, bool autoRepeat, int modifiers, xViewWidget *view)
    {
        return OnKeyPress(keyText);
    }
    virtual bool OnKeyRelease(const QString &keyText, bool autoRepeat, int modifiers, xViewWidget *view)
    {
        return OnKeyRelease(keyText);
    }

    // Enters the tool in a pointer competition: when it is nearer than the record's
    // distance it writes itself into the record. True when it did.
    virtual bool Query(int x, int y, int modifiers, xViewWidget *view, xWidgetPickInfo &record) { return false; }
    xWidgetPickInfo &GetPickInfo() { return m_pickInfo; }

    bool IsLeftPressed() const { return m_leftPressed; }
    bool IsRightPressed() const { return m_rightPressed; }
    bool IsMiddlePressed() const { return m_middlePressed; }

protected:
    bool m_leftPressed = false;
    bool m_rightPressed = false;
    bool m_middlePressed = false;
    bool m_keyPressed = false;
    xWidgetPickInfo m_pickInfo;
};

class xToolCollection : public xWidget
{
public:
    xToolCollection *AsToolCollection() override { return this; }
    // Adds one measurement tool; command 1 takes its kind from the argument's "Type".
    virtual void AddTool(int command, xObject *argument) = 0;
};

#include "OrvanCAD/core/xCursorWidget.h"
#include "OrvanCAD/core/xPickWidget.h"
