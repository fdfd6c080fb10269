// xMeasurementCollection: the measurement tool of the CAD views (tool id 110). It keeps the
// measurements the user placed, in order, and shares the views' events among them: every
// mouse move, release, other button, wheel and key reaches all of them, a left press goes
// to each in order until one uses it (a press on a point or label of an older measurement
// drags there, a press on empty space reaches the newest, unfinished one), and every render
// update reaches all of them.
//
// Keys: Return finishes the newest polyline (other unfinished measurements are dropped),
// Escape drops the newest measurement and starts a new polyline, Delete drops them all;
// each then makes room for the next measurement.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/xWidget.h"

#include <memory>
#include <vector>

class xMeasurementWidget;

class xMeasurementCollection : public xToolCollection
{
public:
    xMeasurementCollection();
    ~xMeasurementCollection() override;

    // Enters the collection's factory in the tool table (tool id 110).
    static void Register();

    // Command 1 appends a measurement of the argument's "Type" when every listed one is
    // complete; 2 to 4 drop all; 5 finishes the newest. Other commands are only stored.
    void AddTool(int command, xObject *argument) override;
    int GetLastCommand() const { return m_lastCommand; }

    int GetCount() const { return int(m_widgets.size()); }
    xMeasurementWidget *GetWidget(int index) const { return m_widgets.at(size_t(index)).get(); }
    void Clear();

    bool OnMouseMove(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnLeftButtonDown(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnLeftButtonUp(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnRightButtonDown(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnRightButtonUp(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnMiddleButtonDown(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnMiddleButtonUp(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnMouseWheel(int step, int modifiers, xViewWidget *view) override;
    using xWidget::OnKeyPress;
    using xWidget::OnKeyRelease;
    bool OnKeyPress(const QString &keyText) override;
    bool OnKeyRelease(const QString &keyText) override;
    void UpdateRenderProperty(xViewWidget *view, int renderMode) override;

private:
    void DropLast();
    // Calls call on every measurement; true when any of them used the event.
    template <class Call> bool ToAll(Call call);
    void UpdateViews();

    std::vector<std::unique_ptr<xMeasurementWidget>> m_widgets;
    int m_lastCommand = 0;
};
