// TItem3D: a scene object with a body in the volume (pins, implants, curves, nerves,
// tooth markers, probe spheres, group selections). Its geometry and pose live in one
// representation (TPolyObjectVTK); the item adds the thumbnail, the collision flags and
// their warning texts, moves and turns in scene units (millimetre steps converted through
// the loaded volume), and undo snapshots of its pose, visibility and deleted flag in the
// ring of ten slots. GUI thread only.
#pragma once

#include "OrvanView/objects/TObject3D.h"
#include "OrvanView/objects/vtk/xPoseActor.h"

#include <QImage>

#include <array>
#include <memory>
#include <string>

class TPolyObjectVTK;
class vtkDataSet;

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

    TPolyObjectVTK *GetRepresentation() const { return m_representation.get(); }
    // The item takes the representation (pins and implants make theirs).
    void SetRepresentation(std::unique_ptr<TPolyObjectVTK> representation);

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

    std::unique_ptr<TPolyObjectVTK> m_representation;
    std::array<Snapshot, kRingSize> m_snapshots;
};
