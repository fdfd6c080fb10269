// TDistance: a distance measurement between two points of a 2D view (object type 2). Its
// caption line 0 is the length in millimetres with one decimal; its context menu switches
// the grey-value graph along the line (the label style's HU-graph flag). GUI thread only.
#pragma once

#include "OrvanView/objects/TItem2D.h"

class TDistance : public TItem2D
{
    Q_OBJECT
public:
    static constexpr int kMaxPoints = 2;

    TDistance();
    void Init() override;
    // Line 0 of the caption: |point 0 - point 1| in mm ("%1 mm", one decimal).
    void UpdateStatistics() override;
    void ShowStatusHint(int state) override;
    void FinishCreation() override;
    void BuildContextMenu(xViewWidgetBase *view, QMenu &menu) override;
    // The length in millimetres (0 with fewer than two points or without a volume).
    double GetLengthMM() const;

Q_SIGNALS:
    void distFinish(int type);

public Q_SLOTS:
    void popupTriggered(QAction *action) override;
};
