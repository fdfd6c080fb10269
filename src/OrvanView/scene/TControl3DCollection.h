// The main form's controls of the planning views: the MPR coordinate system (object type
// 5), which keeps the slice views on one centre and scrolls them, and the contrast control
// (object type 6), which drags window and level. The collection answers which control
// drives a view. GUI thread only.
#pragma once

#include <QObject>
#include <QTimer>

#include <memory>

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

private:
    bool m_active = true;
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
