// TCurve3D: a 3D item made of an ordered list of control points picked in the views (at
// most 500), drawn by a curve representation (TCurveVTK), with undo snapshots of the points
// and the points in the key-path form. The panoramic curve (TCPRCurve) and the nerve canal
// build on it through the virtual operations below. Points are in the isotropic voxel grid
// of the loaded volume (view units). GUI thread only.
#pragma once

#include "OrvanView/objects/TItem3D.h"

#include <array>
#include <functional>
#include <vector>

class TCurveSource;
class TCurveVTK;
class vtkRenderer;

class TCurve3D : public TItem3D
{
    Q_OBJECT
public:
    static constexpr int kMaxCurvePoints = 500;

    TCurve3D();
    ~TCurve3D() override;

    void Init() override;

    // Appends the world point under the display position; false (nothing added) when the
    // curve already holds its 500 points or there is no view.
    virtual bool AddPointAt(double x, double y, xViewWidgetBase *view);
    // Forgets every point, then calls the points-changed callback.
    virtual void ClearPoints();
    // Moves point index by the world difference of the two display positions.
    virtual void MovePoint(int index, double fromX, double fromY, double toX, double toY, xViewWidgetBase *view);
    // Rebuilds what derives from the points (nothing here).
    virtual void UpdateCurve() {}
    virtual TCurveSource *GetCurveSource() const { return m_curveSource; }

    int SaveUndoState(int created = 0) override;
    int RestoreUndoState(int slot) override;
    void UpadteInfoText() override;
    void SetEnabled(int flag) override;
    void DeletePoint(int index) override;
    int IsValid() const override { return ShapePointCount() > 1 ? 1 : 0; }
    int GetPointCount() const override { return ShapePointCount(); }
    void SaveToXml(CXml &document, const QString &prefix) override;
    void LoadFromXml(CXml &document, const QString &prefix) override;
    void FinishCreation() override;

    // Polyline length of the curve source's samples (grid units); nothing without one.
    void ComputeLength();
    double GetLength() const { return m_length; }
    double GetLengthMM() const;
    double GetTubeValue() const { return m_tubeValue; }
    void SetTubeValue(double value) { m_tubeValue = value; }
    QString GetInfoText() const { return m_infoText; }
    TCurveVTK *GetCurveRepresentation() const { return m_curve; }
    void SetPointsChangedCallback(std::function<void()> callback) { m_pointsChanged = std::move(callback); }
    // The points as one array of x, y, z triples.
    std::vector<double> GetPointArray() const;

    // The 3D view's renderer of the running main window (null without one).
    static vtkRenderer *MainRenderer3D();

protected:
    void NotifyPointsChanged();
    // Makes a fresh representation of the kind on the main window's 3D renderer.
    void MakeRepresentation(int kind);

    TCurveSource *m_curveSource = nullptr; // not owned here: the subclass owns it
    double m_length = 0.0;
    double m_tubeValue = 0.0;

private:
    struct PointSnapshot {
        bool stored = false;
        std::vector<Point> points;
    };

    TCurveVTK *m_curve = nullptr; // owned through the item's representation
    std::array<PointSnapshot, 10> m_snapshots;
    std::function<void()> m_pointsChanged;
    QString m_infoText;
};
