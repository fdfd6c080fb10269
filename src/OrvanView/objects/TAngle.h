// TAngle: an angle measurement of three points in a 2D view (object type 3); point 1 is
// the vertex and anchors the caption. The value and its text come from the measurement
// tool; GetAngleDegrees computes the same angle from the points. GUI thread only.
#pragma once

#include "OrvanView/objects/TItem2D.h"

class TAngle : public TItem2D
{
    Q_OBJECT
public:
    static constexpr int kMaxPoints = 3;

    TAngle();
    void Init() override;
    void StartCreation() override;
    void ShowStatusHint(int state) override;
    void FinishCreation() override;
    // The angle at point 1 between the rays to points 0 and 2, in degrees (0 to 180;
    // 0 with fewer than three points or a zero-length ray).
    double GetAngleDegrees() const;

Q_SIGNALS:
    void angleFinish(int type);

protected:
    int LabelAnchorPoint() const override { return 1; }

private:
    int m_kind = 1;
};
