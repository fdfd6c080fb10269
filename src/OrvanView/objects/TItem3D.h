// TItem3D: a scene object with a body in the volume (pins, implants, curves, nerves,
// tooth markers, probe spheres, group selections). Its geometry and pose live in one
// representation (TPolyObjectVTK); the item adds the thumbnail, the collision flags and
// their warning texts, moves and turns in scene units (millimetre steps converted through
// the loaded volume), undo snapshots of its pose, visibility and deleted flag in the ring
// of ten slots, and the step buttons (TNaviButtons) that move and turn it from a 2D view,
// each step one undo operation. GUI thread only.
#pragma once

#include "OrvanView/objects/TObject3D.h"
#include "OrvanView/objects/vtk/xPoseActor.h"

#include <QImage>

#include <array>
#include <memory>
#include <string>

class CXml;
class TNaviButtons;
class TPolyObjectVTK;
class vtkDataSet;
class vtkPolyData;

class TItem3D : public TObject3D
{
    Q_OBJECT
public:
    // Collision flags, in the order GetCollisionWarnings lists them.
    enum CollisionFlag : int {
        kNoCollision = 0x01,
        kImplantCollision = 0x02,
        kZoneCollision = 0x04,
        kSleeveCollision = 0x08,
        kNerveCollision = 0x10,
        kAnatomyCollision = 0x20,
        kReferenceAngle = 0x40,
        kSleeveChanged = 0x80,
    };

    TItem3D();
    ~TItem3D() override;

    void Init() override;
    void AssignOwners() override;
    void SetVisible(int flag) override;
    void Move(const double *offset) override;
    void OnViewWidgetEvent(xViewWidgetBase *view, int type) override;
    // True when the item's section shows in the view.
    virtual bool HasSectionInView(xViewWidgetBase *view) const;

    // Snapshot of pose, visibility and deleted flag in the next ring slot (a creating step
    // records the item as deleted); answers the slot.
    int SaveUndoState(int created = 0) override;
    // Restores a stored slot (1), or refuses a slot never stored (0, nothing changes).
    int RestoreUndoState(int slot) override;

    virtual void GetOrigin(double point[3]);
    virtual void GetRotationCenter(double point[3]) { GetOrigin(point); }
    virtual void SetPosition(const double point[3]);
    virtual void GetDirections(double axis[3], double reference[3], double third[3]);
    virtual void InvalidateCache();
    virtual void MoveTo(const double point[3]);
    virtual double GetMaxExtent();
    virtual QImage GetThumbnail(int width, int height, int mode);
    virtual void UpdateThumbnail(int width, int height);
    virtual void RotateAboutAxis(double angle, const double axis[3]);
    virtual bool OwnsPolyData(vtkDataSet *data);
    // The view's second and first in-plane axes (the first negated in a panoramic view).
    virtual void GetMoveAxes(xViewWidgetBase *view, double axis1[3], double axis2[3]);
    virtual void MoveRotationCenter(const double *) {}
    // Turns a model about its own axis to the angle (degrees); storeOnly keeps the mesh.
    virtual void Rotate(double angle, int storeOnly);
    // The top centre of the model and, for implants, the point "Centerline_Height" mm
    // (setting of group "Implant", default 30) above it, in world coordinates.
    virtual void GetCenterLine(double start[3], double end[3], int flag);
    // The section's line cells as view points under prefix + i + "::P1"/"::P2", and
    // prefix + "COUNT".
    virtual void SaveOutlineSegments(vtkPolyData *section, xViewWidgetBase *view, CXml &document,
                                     const QString &prefix);
    virtual void SetNaviMode(int mode);
    virtual void SetNaviStep(double step);
    virtual void RotateImplant(const double *, const double *, const double *, const double *) {}
    virtual void AlignCoordinateSystem(int) {}

    // The texts of the set collision flags, one per line.
    std::string GetCollisionWarnings() const;
    int GetCollisionFlags() const { return m_collisionFlags; }
    void SetCollisionFlags(int flags) { m_collisionFlags = flags; }
    int GetCollisionMark() const { return m_collisionMark; }
    void SetCollisionMark(int mark) { m_collisionMark = mark; }
    // Moves against the direction by the distance in millimetres.
    void MoveAlong(const double direction[3], double millimetres);
    int GetOpacityPercent() const;
    void SetOpacityPercent(int percent);
    // The centre of the model's top face (less the model axis offsets), world coordinates.
    void GetTopPoint(double point[3]);
    void MoveTopTo(const double point[3]);
    void GetAxisSegment(double first[3], double second[3], bool extend);
    double GetRotationAngle() const;
    void GetModelScale(double scale[3]) const;
    void SetModelScale(const double scale[3]);
    // The 3D volume renders interactively while the item is moved or turned.
    void RefreshVolumeView();
    QString GetModelTempPath(const QString &fileName) const;
    void SetModelAxisOffset(double x, double y) { m_modelAxisOffset = {x, y}; }

    // Step buttons: made once; shown around the selected item while the mouse is near it
    // in a 2D view (display position in device pixels), hidden elsewhere and in 3D views.
    void CreateNaviButtons();
    void HideNaviButtons(xViewWidgetBase *view);
    void UpdateNaviButtons(int x, int y, xViewWidgetBase *view);
    TNaviButtons *GetNaviButtons() const { return m_naviButtons.get(); }

    TPolyObjectVTK *GetRepresentation() const { return m_representation.get(); }
    // The item takes the representation (pins and implants make theirs).
    void SetRepresentation(std::unique_ptr<TPolyObjectVTK> representation);

public Q_SLOTS:
    // A step button: 2 down, 3 up (along the view's second axis), 4 left, 5 right (first
    // axis), each one undo operation; other roles do nothing.
    virtual void naviButtonPressed(int buttonRole);
    virtual void naviRotationMoved(int value);

protected:
    QImage m_thumbnail;
    int m_thumbnailDirty = 1;
    std::array<double, 2> m_modelAxisOffset = {0, 0};
    int m_collisionMark = 0;
    int m_collisionFlags = 0;

private:
    struct Snapshot {
        bool stored = false;
        xPoseActor::Pose pose;
        int visible = 1;
        int deleted = 0;
    };

    std::unique_ptr<TNaviButtons> m_naviButtons;
    std::unique_ptr<TPolyObjectVTK> m_representation;
    std::array<Snapshot, kRingSize> m_snapshots;
};
