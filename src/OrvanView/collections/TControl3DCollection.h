// TControl3DCollection: the main window's collection of view controls (the MPR, wizard and
// dental coordinate systems, the window and level control and the plane, slab and stack
// indicators). It creates them by type code with fixed names (base name + count), answers
// which coordinate system drives a view, and switches between the MPR and the panoramic
// coordinate system. It is rebuilt by the main window, never saved. GUI thread only.
#pragma once

#include "OrvanView/collections/TObject3DCollection.h"
#include "OrvanView/objects/TCoordinateSystem.h"
#include "OrvanView/objects/TViewIndicators.h"

class TDentalCoordinate;

class TControl3DCollection : public TObject3DCollection
{
    Q_OBJECT
public:
    TControl3DCollection();
    ~TControl3DCollection() override;

    // Stores the mode only (the name cursor stays).
    void SetMode(int mode) override;
    // Types 5, 6, 10, 14, 15, 16, 17, 21 and 36; null for any other type. Only a
    // coordinate system (5) takes the subtype.
    TObject3D *AddObject(int type, int subtype) override;
    // The controls the main window relies on, in its order (CursorCross1 ...
    // CPRCrossSectionIndicator10).
    void CreateControls();
    // Every control takes the owners of the current layout.
    void AssignAllOwners();

    // The coordinate system that drives the view (null when none is active).
    TCoordinateSystem *GetActiveCoordinateSystem(const xViewWidgetBase *view = nullptr) const;
    void ActivateMPRCoordinate();
    void ActivateDentalCoordinate();
    void SetCPRCrossIndicatorEnabled(int flag);
    void SetCrossSectionIndicatorEnabled(int flag);
    void ShowContrastControl(int flag);
    void ResetActiveCoordinateSystem();
    void RotateActiveCoordinateSystem(double angle, xViewWidgetBase *view);
    void SetWindowLevel(double window, double level);

    // The first live control of each kind (null before CreateControls).
    TCoordinateSystem *GetCoordinateSystem() const;
    TContrastControl *GetContrastControl() const;
    TDentalCoordinate *GetDentalCoordinate() const;
    TExportCrossIndicator *GetExportCrossIndicator() const;
    // The implant layout slider turns the dental coordinate system's cross-sections.
    bool HasDentalCoordinate() const { return GetDentalCoordinate() != nullptr; }
    // The dental coordinate system's implant-layout angle in whole degrees.
    double GetDentalCoordinateValue() const;

public Q_SLOTS:
    void ItemFinish(int type) override {}
};
