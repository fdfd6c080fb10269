// TNerve: the mandibular nerve canal. A curve through the points the user clicks (at most
// 500, kept by TCurve3D), drawn as a tube of its radius around a Kochanek spline through the
// points, plus a second, always hidden tube wider by the warning distance ("Implant" /
// "Nerve_Warning_Distance", millimetres). Pins and implants test themselves against the
// nerve tube in the collection's collision check, which first resets the nerve's
// collision state. Radius in scene units (the volume's isotropic grid), saved as "RADIUS";
// every radius change is also written to "Nerve"/"Radius". Edits report the nerve as
// changed once, 1.5 s after the last one. GUI thread only.
#pragma once

#include "OrvanView/objects/TCurve3D.h"

#include <QRect>
#include <QTimer>

#include <memory>

class TKochanekSpline;

class TNerve : public TCurve3D
{
    Q_OBJECT
public:
    // Subtypes set by the nerve wizard.
    static constexpr int kLeftNerve = 22;
    static constexpr int kRightNerve = 23;
    static constexpr int kTubeKind = 7;

    TNerve();
    ~TNerve() override;

    void Init() override;
    // Object type and radius as a new nerve has them.
    void Reset();

    bool AddPointAt(double x, double y, xViewWidgetBase *view) override;
    void MovePoint(int index, double fromX, double fromY, double toX, double toY, xViewWidgetBase *view) override;
    int RestoreUndoState(int slot) override;
    // A nerve with at most one point (or no tube yet) leaves every view.
    void OnViewWidgetEvent(xViewWidgetBase *view, int type) override;
    void SetVisible(int flag) override;
    void DeletePoint(int index) override;
    void DeleteLastPoint();
    void SetColor(const QColor &color) override;
    void ShowStatusHint(int part) override;
    // Spline and both tubes from the points; the nerve tube takes the object colour.
    void UpdateCurve() override;
    TCurveSource *GetCurveSource() const override;
    void InvalidateCache() override { ClearCutCache(); }
    void ClearCutCache();

    void SaveToXml(CXml &document, const QString &prefix) override;
    void LoadFromXml(CXml &document, const QString &prefix) override;
    // The ".stlinfo" summary: like LoadFromXml, but a missing radius keeps the one held.
    void LoadFromXmlLite(CXml &document, const QString &prefix) override;

    void SetRadius(double radius);
    void SetDiameter(double millimetres);
    double GetRadius() const;
    double GetDiameter() const;
    TCurveVTK *GetVtkHandle() const { return GetCurveRepresentation(); }
    TCurveVTK *GetWarningTube() const { return m_warningTube.get(); }
    TKochanekSpline *GetSpline() const { return m_spline.get(); }
    bool IsTubeVisible() const;

    // The selected shape point and its index; without a selection the last point and 0; -1
    // without points.
    int GetActivePoint(double point[3]) const;
    void SetSelectedPoint(int index) { m_selectedPoint = index; }

    // Before a collision check: keeps whether the nerve was hit, takes the nerve colour
    // again, clears the mark; answers whether it was hit.
    int ResetCollisionState();
    int WasInCollision() const { return m_wasInCollision; }

    // The part of a panoramic view beside the midline that a left (right) nerve is drawn
    // on; the rectangle stays as it is for other views, subtypes or a hidden nerve.
    void GetSideShadeRect(QRect &rect, xViewWidgetBase *view);
    // Appends the nerve's outline in the view as one object of the stored image's record.
    void SaveViewCutToXML(CXml &document, const QString &prefix, xViewWidgetBase *view, int ownerIndex);

    static double WarningDistance();
    bool IsChangePending() const { return m_changeTimer.isActive(); }

public Q_SLOTS:
    void popupTriggered(QAction *action) override;
    void StartTimer();
    void ScreenshotTimeOut();

private:
    void ReadRadius(CXml &document, const QString &prefix, bool onlyWhenStored);
    void RefreshVisiblePresenters();

    std::unique_ptr<TKochanekSpline> m_spline;
    std::unique_ptr<TCurveVTK> m_warningTube;
    QTimer m_changeTimer;
    double m_radius = 5.0;
    int m_wasInCollision = 0;
    int m_selectedPoint = -1;
};
