// TItem2DCollection: the main window's collection of the measurements and marks drawn in
// the 2D views: annotations (type 1), distances (2), angles (3), regions of interest (4),
// the panoramic shape template (18) and the sculpting polygon (19). It creates and names
// them ("Distance 3": a counter per kind that a project saves, so numbering continues
// after reopening), starts the measurement or sculpting tool for a new one, and turns the
// items' finish signals into its own.
//
// Key-path form under the caller's prefix (the project's "COLLECTION_2D::"): the items
// numbered densely from 0 as OBJECT_<n>::, OBJECTS_COUNT and the four counters
// iAnnotAdded, iDistanceAdded, iAngleAdded, iPolyAdded. Items drawn in the 3D view and
// deleted items are not written (a box tells the user about the 3D ones); the shape
// template keeps its own file and is not written either. Reading is bounded by the base
// (at most 100 objects, each item by its class's point maximum). GUI thread only.
#pragma once

#include "OrvanView/collections/TObject3DCollection.h"

class TPresenterWindow;

class TItem2DCollection : public TObject3DCollection
{
    Q_OBJECT
public:
    TItem2DCollection();
    ~TItem2DCollection() override;

    // Types 1, 2, 3, 4, 18, 19; null for any other type or a full collection. The subtype
    // is not applied.
    TObject3D *AddObject(int type, int subtype) override;
    // Modes 1 to 4 make a new annotation, distance, angle or region and start the
    // measurement tool (5) on it; mode 10 makes a sculpting polygon and starts the
    // sculpting tool (8). Every visible presenter then updates its toolbar.
    void SetMode(int mode) override;
    void SaveToXml(CXml &document, const QString &prefix) override;
    void LoadFromXml(CXml &document, const QString &prefix) override;
    TObject3D *AddCPRShapeIndicator();
    // Items owned by the presenter take its main view as their view.
    void RebindViews(TPresenterWindow *presenter);

    int GetAnnotationsAdded() const { return m_annotationsAdded; }
    int GetDistancesAdded() const { return m_distancesAdded; }
    int GetAnglesAdded() const { return m_anglesAdded; }
    int GetRegionsAdded() const { return m_regionsAdded; }

public Q_SLOTS:
    void ItemFinish(int type) override;

Q_SIGNALS:
    void finishAnnotation();
    void finishDistance();
    void finishAngle();
    void finishPoly();
    void finishSculpting();

private:
    int m_annotationsAdded = 0;
    int m_distancesAdded = 0;
    int m_anglesAdded = 0;
    int m_regionsAdded = 0;
};
