#include "OrvanView/objects/TItem3D.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/chrome/TNaviButtons.h"
#include "OrvanView/objects/vtk/TPolyObjectVTK.h"
#include "OrvanView/volume/TRawData.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"

#include <QCoreApplication>

#include <vtkActor.h>
#include <vtkPolyData.h>

#include <algorithm>

namespace {
namespace item3d_detail {

void Critical(const char *where)
{
    ShowWarning(QCoreApplication::translate("TItem3D", "Critical!"),
                QCoreApplication::translate("TItem3D", "Critical error! Please contact technical support. Error: %1")
                    .arg(QLatin1String(where)));
}

} // namespace item3d_detail
} // namespace

TItem3D::TItem3D()
{
    TItem3D::Init();
}

TItem3D::~TItem3D()
{
    m_naviButtons.reset();
    m_representation.reset();
}

void TItem3D::Init()
{
    TObject3D::Init();
    m_thumbnailDirty = 1;
    m_collisionMark = 0;
    m_collisionColor =
        ReadColorSetting(QStringLiteral("Implant"), QStringLiteral("Collision_Color"), QColor(253, 0, 0, 255));
}

void TItem3D::SetRepresentation(std::unique_ptr<TPolyObjectVTK> representation)
{
    m_representation = std::move(representation);
    m_thumbnailDirty = 1;
}

void TItem3D::AssignOwners()
{
    TMainForm *form = ViewerMainForm();
    TLayoutManager *layout = form ? form->layoutManager() : nullptr;
    if (layout)
        SetLayoutType(layout->layoutType());
    ClearOwners();
    if (!layout)
        return;
    for (int viewType : {0, 1, 2, 4})
        AddOwner(layout->GetPresenterWindow(viewType, 0));
    if (GetObjectType() == kNerveObject)
        AddOwner(layout->GetPresenterWindow(3, 0));
}

void TItem3D::SetVisible(int flag)
{
    TObject3D::SetVisible(flag);
    if (m_representation)
        m_representation->SetVisible(flag);
}

void TItem3D::OnViewWidgetEvent(xViewWidgetBase *view, int type)
{
    if (m_representation)
        m_representation->OnViewWidgetEvent(view, type);
}

bool TItem3D::HasSectionInView(xViewWidgetBase *view) const
{
    return m_representation && m_representation->IsShownInView(view);
}

void TItem3D::Move(const double *offset)
{
    if (!m_representation)
        return;
    double position[3];
    m_representation->GetPosition(position);
    for (int i = 0; i < 3; ++i)
        position[i] += offset[i];
    SetPosition(position);
    InvalidateCache();
}

void TItem3D::GetOrigin(double point[3])
{
    if (!m_representation) {
        item3d_detail::Critical("tHandle is NULL in GetOrigin.");
        return;
    }
    m_representation->GetPosition(point);
}

void TItem3D::SetPosition(const double point[3])
{
    SetModified(1);
    if (!m_representation) {
        item3d_detail::Critical("tHandle is NULL in SetPosition.");
        return;
    }
    m_representation->SetPosition(point);
}

void TItem3D::GetDirections(double axis[3], double reference[3], double third[3])
{
    if (!m_representation) {
        item3d_detail::Critical("implantHandle is NULL in GetDirections.");
        return;
    }
    m_representation->GetAxes(axis, reference);
    third[0] = axis[1] * reference[2] - axis[2] * reference[1];
    third[1] = axis[2] * reference[0] - axis[0] * reference[2];
    third[2] = axis[0] * reference[1] - axis[1] * reference[0];
}

void TItem3D::InvalidateCache()
{
    // The representation keeps no auxiliary buffer of its own yet; its sections follow
    // every pose change by themselves.
}

void TItem3D::MoveTo(const double point[3])
{
    if (m_representation)
        SetPosition(point);
}

double TItem3D::GetMaxExtent()
{
    vtkPolyData *mesh = m_representation ? m_representation->GetPolyData() : nullptr;
    if (!mesh)
        return 0.0;
    double b[6];
    mesh->GetBounds(b);
    return std::max({b[1] - b[0], b[3] - b[2], b[5] - b[4]});
}

QImage TItem3D::GetThumbnail(int width, int height, int)
{
    UpdateThumbnail(width, height);
    return m_thumbnail.copy();
}

void TItem3D::UpdateThumbnail(int width, int height)
{
    if (m_thumbnailDirty != 1 || !m_representation)
        return;
    m_representation->ClearThumbnails();
    m_representation->GetThumbnail(m_thumbnail, width, height, 2);
    m_thumbnailDirty = 0;
}

void TItem3D::RotateAboutAxis(double angle, const double axis[3])
{
    if (m_representation)
        m_representation->RotateWXYZ(angle, axis[0], axis[1], axis[2]);
}

bool TItem3D::OwnsPolyData(vtkDataSet *data)
{
    return m_representation && data && data == m_representation->GetPolyData();
}

std::string TItem3D::GetCollisionWarnings() const
{
    static const std::pair<int, const char *> texts[] = {
        {kNerveCollision, "Nerve collision"},   {kSleeveCollision, "Sleeve collision"},
        {kImplantCollision, "Implant collision"}, {kAnatomyCollision, "Anatomy collision"},
        {kZoneCollision, "Security zone collision"}, {kReferenceAngle, "Reference angle"},
        {kSleeveChanged, "Sleeve Changed"},
    };
    QString warnings;
    for (const auto &[bit, text] : texts)
        if (m_collisionFlags & 0xff & bit)
            warnings += QLatin1Char('\n') + QCoreApplication::translate("TItem3D", text);
    return warnings.mid(1).toLatin1().toStdString();
}

void TItem3D::MoveAlong(const double direction[3], double millimetres)
{
    if (!m_representation)
        return;
    const TRawData *volume = TRawData::Current();
    const double distance = volume ? volume->MMToVoxels(millimetres) : millimetres;
    double position[3];
    m_representation->GetPosition(position);
    for (int i = 0; i < 3; ++i)
        position[i] -= distance * direction[i];
    SetPosition(position);
}

int TItem3D::GetOpacityPercent() const
{
    return m_representation ? m_representation->GetOpacityPercent() : 0;
}

void TItem3D::SetOpacityPercent(int percent)
{
    if (m_representation)
        m_representation->SetOpacityPercent(percent);
}

// ---------------------------------------------------------------- undo snapshots

int TItem3D::SaveUndoState(int created)
{
    const int slot = AdvanceUndoSlot();
    Snapshot &snapshot = m_snapshots[std::size_t(slot)];
    snapshot = Snapshot{};
    snapshot.stored = true;
    snapshot.visible = m_visible;
    snapshot.deleted = created ? 1 : m_deleted;
    if (m_representation)
        snapshot.pose = m_representation->GetPose();
    return slot;
}

int TItem3D::RestoreUndoState(int slot)
{
    if (slot < 0 || slot >= kRingSize || !m_snapshots[std::size_t(slot)].stored)
        return 0;
    const Snapshot &snapshot = m_snapshots[std::size_t(slot)];
    m_deleted = snapshot.deleted;
    SetVisible(snapshot.deleted ? 0 : snapshot.visible);
    if (m_representation)
        m_representation->SetPose(snapshot.pose);
    InvalidateCache();
    RefreshAllViews();
    return 1;
}
