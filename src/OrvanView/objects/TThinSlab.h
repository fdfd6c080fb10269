// TThinSlab: the control that cuts the 3D volume rendering down to a slab between two
// parallel planes. The slab itself lives in the volume object of the 3D view
// (xVolumeVTK::SetThinSlab); the control reads it back, offers its centre, rotation handle
// and faces as parts for the slab tool and changes the slab when a part is dragged. Slab
// terms: normal n, centre c, half thickness t, in view units. GUI thread only.
#pragma once

#include "OrvanView/objects/TControl3D.h"

class TPresenterWindow;
class xVolumeVTK;

class TThinSlab : public TControl3D
{
    Q_OBJECT
public:
    static constexpr int kPanoramicSlab = 34;
    // Parts.
    static constexpr int kCentrePart = 0;
    static constexpr int kHandlePart = 1;
    static constexpr int kFacesPart = 12;

    TThinSlab();

    void Init() override;
    bool GetPartColor(xViewWidgetBase *view, int part, double rgba[4]) const override;
    int GetPartLine(double first[3], double second[3], xViewWidgetBase *view, int part) override;
    void SetEnabled(int flag) override;
    int IsShownInView(xViewWidgetBase *view) const override;
    void ShowStatusHint(int state) override;
    void StartCreation() override;
    void FinishCreation() override;

    // c + (t + 70) n and c - (t + 70) n; false while the volume holds no slab.
    bool GetHandlePoints(double first[3], double second[3]) const;
    // First placement in the presenter's view (point null: the current centre).
    void PlaceThinSlab(TPresenterWindow *presenter, const double *point);
    void MoveCenter(const double point[3], xViewWidgetBase *view);
    void Rotate(const double point[3], xViewWidgetBase *view);
    void Resize(const double point[3], xViewWidgetBase *view);
    // Turns the slab to the panoramic cross-section; rotation (3 x 4) may be null.
    void OrientToPanoramicView(const double *point, xViewWidgetBase *panoramic, const double rotation[3][4]);

    // The slab the volume holds (also after it was switched off); false without one.
    bool GetSlab(double centre[3], double normal[3], double &halfThickness) const;
    xVolumeVTK *GetVolume() const;

private:
    xViewWidgetBase *View3D() const;
};
