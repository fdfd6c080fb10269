// TControl3D: the base of the scene objects that steer the views (coordinate systems,
// window and level, slab and cross-section indicators, thin slab, fly camera). It decides
// in which views a control takes part, assigns its owner presenters after a layout change,
// keeps the 3D view, and copies window and level from the axial view to the other slice
// presenters. GUI thread only.
#pragma once

#include "OrvanView/objects/TObject3D.h"

class xViewWidgetBase;

class TControl3D : public TObject3D
{
    Q_OBJECT
public:
    // Subtype of a control bound to one group of presenters.
    static constexpr int kGroupSubtype = 28;

    TControl3D();

    void Init() override;
    void AssignOwners() override;
    int IsShownInView(xViewWidgetBase *view) const override;
    void SetSelected(int) override {} // controls keep no selection
    // Window and level of the axial view to every visible owner slice presenter that shows
    // no slab; answers the owner count.
    virtual int CopyWindowLevel();

    xViewWidgetBase *Get3DView() const { return m_view3D; }

private:
    xViewWidgetBase *m_view3D = nullptr;
};
