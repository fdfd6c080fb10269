// The main form's controls of the planning views: the MPR coordinate system (object type
// 5), which keeps the slice views on one centre and scrolls them, and the contrast control
// (object type 6), which drags window and level. The collection answers which control
// drives a view. GUI thread only.
#pragma once

#include <QObject>
#include <QTimer>

#include <memory>

class vtkPlane;
class xViewWidgetBase;

class TCoordinateSystem : public QObject
{
    Q_OBJECT
public:
    static constexpr int kObjectType = 5;

    TCoordinateSystem();
    int GetObjectType() const { return kObjectType; }
    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    // True when the view belongs to the workspace whose slices this system drives.
    bool Serves(const xViewWidgetBase *view) const;
    // A wheel step in a view: its slice moves by step slice spacings along its normal;
    // the other presenters follow when the 500 ms update timer fires. Answers 0.
    int Scroll(int step, xViewWidgetBase *view);
    // The slices of every presenter other than the view's pass through the point.
    void MoveTo(const double point[3], xViewWidgetBase *view);
    // Turns the other slice presenters about the view's normal through its origin.
    void Rotate(double angle, xViewWidgetBase *view);
    void SetOffset(double offset) {}
    void SetFlyDirection(int direction) { m_flyDirection = direction; }
    int GetFlyDirection() const { return m_flyDirection; }
    void Reset();
    bool IsUpdatePending() const { return m_updateTimer.isActive(); }

    // ---- the items the cursor tool draws (TCoordinateSystemItems.cpp). Kinds: 0 centre
    // (world point), 1 hot spot, 2 line handle, 6 slab line, 7 slab boundary, 9 main line
    // (display pixels); index: the line (1 or 2) or the slab line; direction: the side of
    // a slab boundary (+1 or -1). Answers 0 where the item does not exist in the view.
    virtual int GetItemLine(double first[3], double second[3], xViewWidgetBase *view, int kind, int index,
                            int direction);
    virtual void GetItemColor(xViewWidgetBase *view, int kind, int index, int direction, double rgb[3]);
    // The slab plane behind a slab item, or null (no slab planes yet).
    virtual vtkPlane *GetItemPlane(xViewWidgetBase *view, int index, int kind, int direction) { return nullptr; }
    // Turns the slice planes in the view by the angle between the two world points about
    // the view's slice point.
    virtual void Rotate(const double from[3], const double to[3], xViewWidgetBase *view);
    // Moves the plane of a line to the display position.
    virtual void MoveLine(const double position[3], xViewWidgetBase *view, int line);
    // The number of slab lines the view shows and which line they belong to (1: none).
    virtual int SlabLineCount(xViewWidgetBase *view, int *line) { return 1; }
    virtual int SlabSliceCount(vtkPlane *plane) { return 1; }
    virtual void SetSlabSpacing(vtkPlane *plane, double spacing) {}
    virtual void SetSlabThickness(vtkPlane *plane, double thickness) {}
    virtual void UpdatePanoramicGeometry() {}
    bool IsShown() const { return m_shown; }
    void SetShown(bool shown) { m_shown = shown; }
    // 0 normal, 1 hidden, 2 full, 3 small.
    int GetDisplayMode() const { return m_displayMode; }
    void SetDisplayMode(int mode) { m_displayMode = mode; }

private:
    bool m_active = true;
    bool m_shown = true;
    int m_displayMode = 0;
    int m_flyDirection = -1;
    QTimer m_updateTimer;
};

class TContrastControl
{
public:
    static constexpr int kObjectType = 6;

    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    // A drag of the window by (window change, level change) in a view: the 3D view's
    // volume, or every slice presenter.
    void AdjustByDrag(double window, double level, xViewWidgetBase *view);

private:
    bool m_active = false;
};

class TControl3DCollection
{
public:
    TControl3DCollection();
    ~TControl3DCollection();

    // The coordinate system that drives the view (null when none is active).
    TCoordinateSystem *GetActiveCoordinateSystem(const xViewWidgetBase *view = nullptr) const;
    TCoordinateSystem *GetCoordinateSystem() const { return m_coordinateSystem.get(); }
    TContrastControl *GetContrastControl() const { return m_contrast.get(); }
    void RotateCoordinateSystem(double angle, xViewWidgetBase *view);
    void ResetCoordinateSystem();
    // The dental coordinate control follows a panoramic curve; none exists yet.
    bool HasDentalCoordinate() const { return false; }
    double GetDentalCoordinateValue() const { return 0.0; }

private:
    std::unique_ptr<TCoordinateSystem> m_coordinateSystem;
    std::unique_ptr<TContrastControl> m_contrast;
};
