// TFlyCamera: the fly-through camera of the 3D view. Point 0 is the camera position,
// point 1 its target; placing, moving or following them drives the 3D view's camera in
// perspective (endoscopy) mode with the flight interactor style; disabling the control
// returns the view to parallel projection. GUI thread only.
#pragma once

#include "OrvanView/objects/TControl3D.h"

class xViewWidget3D;
class xVolumeVTK;

class TFlyCamera : public TControl3D
{
    Q_OBJECT
public:
    static constexpr int kPositionPart = 10;
    static constexpr int kTargetPart = 11;

    TFlyCamera();

    void Init() override;
    bool GetPartColor(xViewWidgetBase *view, int part, double rgba[4]) const override;
    int GetPartLine(double first[3], double second[3], xViewWidgetBase *view, int part) override;
    void SetEnabled(int flag) override;
    void ShowStatusHint(int state) override;
    void FinishCreation() override;

    void Place(const double target[3], const double position[3]);
    void MoveCamera(const double point[3], xViewWidgetBase *view);
    void MoveTarget(const double point[3], xViewWidgetBase *view);
    // Target = point, position = point + (current distance) direction.
    void Follow(const double point[3], const double direction[3]);

    xViewWidget3D *View3D() const;

private:
    xVolumeVTK *Volume() const;
    // The volume's camera takes points 0 (position) and 1 (focal point).
    void ApplyCamera();
    // Point index, projected onto the plane through it with the view's normal.
    void MoveShapePoint(int index, const double point[3], xViewWidgetBase *view);
    // Perspective with the flight style, high-quality render, toolbar refresh.
    void EnterFlight();
    void ClearCollectionCurrent();
};
