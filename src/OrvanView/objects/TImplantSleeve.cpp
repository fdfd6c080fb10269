// TImplant's sleeve description, drill lengths and collision check.
#include "OrvanView/objects/TImplant.h"

#include "OrvanView/GuiUtilities.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "OrvanView/objects/vtk/TSleeveVTK.h"
#include "common/MessageDialogs.h"

#include <QCoreApplication>

namespace {
namespace implant_sleeve_detail {

TItem3DCollection *Collection()
{
    TMainForm *form = ViewerMainForm();
    return form ? form->items3D() : nullptr;
}

// The anatomy model the sleeve probe is tested against: the collection's "Anatomy" item.
TItem3D *AnatomyModel()
{
    TItem3DCollection *collection = Collection();
    return collection ? dynamic_cast<TItem3D *>(collection->FindByName(QStringLiteral("Anatomy"), 0)) : nullptr;
}

} // namespace implant_sleeve_detail
} // namespace

using namespace implant_sleeve_detail;

void TImplant::SetSleeveInfo(const TSleeveInfo &sleeve, bool force)
{
    m_sleeveManuallyChanged = 0;
    m_drillLength = 0;
    if (!force && IsSameSleeveInfo(sleeve, m_sleeveInfo))
        return;
    // Copies the record, falls back to the standard sleeve when it has no external
    // diameter, derives ring, guide and offset, and rebuilds the parts that exist.
    SetSleeveParameters(sleeve);
    m_guideHexagonRadius = TPolyObjectVTK::ToSceneUnits(sleeve.hexagonDiameter / 2.0);
    m_guideLipLength = TPolyObjectVTK::ToSceneUnits(sleeve.lipHeight);
    m_guideCutSize = TPolyObjectVTK::ToSceneUnits(sleeve.cutSize);
    m_guideRotationAll = sleeve.rotationAll;
    m_guideRotationCut = sleeve.rotationCut;
    m_drillLengths.clear();
    for (const QByteArray &part : sleeve.drillSizes.split(';')) {
        bool ok = false;
        const double millimetres = part.trimmed().toDouble(&ok);
        if (ok && millimetres > 0)
            m_drillLengths.push_back(TPolyObjectVTK::ToSceneUnits(millimetres));
    }
    if (!m_drillLengths.empty())
        SetDrillLength(m_drillLengths.front(), true);
    if (m_sleeve)
        UpdateSleeves(1);
    SetSleeveName(QString::fromLatin1(sleeve.name));
    ChooseDrillLength(force);
}

void TImplant::SetDrillLength(double sceneUnits, bool rebuild)
{
    m_drillLength = sceneUnits;
    if (sceneUnits != 0) {
        m_sleeveOffset = sceneUnits - TPolyObjectVTK::ToSceneUnits(m_implantInfo.LENGTH) - m_sleeveLength -
                         TPolyObjectVTK::ToSceneUnits(m_reductionSystemSize);
        m_sleeveInfo.sleeveHeight = float(TPolyObjectVTK::ToMillimetres(m_sleeveOffset));
    }
    if (rebuild && m_sleeve)
        UpdateSleeves(1);
}

void TImplant::ChooseDrillLength(bool force)
{
    if (m_drillLengths.size() < 2)
        return;
    TItem3D *anatomy = AnatomyModel();
    const double contact = anatomy ? GetSleeveContactDepth(anatomy) : -1;
    m_minimumDrillLength = TPolyObjectVTK::ToSceneUnits(m_implantInfo.LENGTH) + contact + m_sleeveLength +
                           TPolyObjectVTK::ToSceneUnits(m_reductionSystemSize);
    double reaching = -1;
    for (double length : m_drillLengths)
        if (length > m_minimumDrillLength) {
            reaching = length;
            break;
        }
    if (m_drillLength > 0 && !force)
        return;
    if (contact < 0) {
        SetDrillLength(m_drillLengths.front(), true);
    } else if (reaching < 0) {
        SetDrillLength(m_drillLengths.back(), true);
    } else {
        SetDrillLength(reaching, true);
        if (TImplantVTK *model = GetModel()) {
            double origin[3];
            model->GetPosition(origin);
            SetPosition(origin);
        }
    }
}

bool TImplant::ResetCollisionState(bool keepAnatomy)
{
    const bool result = TPin::ResetCollisionState(keepAnatomy);
    if (m_secondSleeve)
        m_secondSleeve->SetColor(m_sleeveCollisionMark ? m_collisionColor : PartColor("Sleeves", QColor(0, 170, 0)));
    if (m_referenceImplant)
        ShowColor(m_referenceColor);
    return result;
}

int TImplant::CheckCollision(TItem3D *other)
{
    return CheckCollision(other, false);
}

int TImplant::CheckCollision(TItem3D *other, bool showMessages)
{
    if (!other || other == this)
        return 0;
    auto *otherPin = dynamic_cast<TPin *>(other);
    auto *otherImplant = dynamic_cast<TImplant *>(other);
    if (other->GetObjectSubType() == kMeshObject) {
        if (GetInteractionState() == 16 || !m_sleeve || !m_sleeve->IsVisible())
            return 0;
        bool hit = false;
        if (m_drillLengths.size() < 2) {
            const QString name = other->GetName();
            if (name == QLatin1String("Upper jaw") || name == QLatin1String("Lower jaw"))
                hit = GetSleeveContactDepth(other) > m_sleeveOffset;
            else
                hit = m_secondSleeve && other->GetRepresentation() &&
                      m_secondSleeve->IntersectsMesh(other->GetRepresentation());
        } else {
            ChooseDrillLength(false);
            hit = m_minimumDrillLength > m_drillLength;
        }
        if (!hit)
            return 0;
        SetSleeveColor(m_collisionColor);
        if (m_secondSleeve)
            m_secondSleeve->SetColor(m_collisionColor);
        if (!other->IsVisible())
            other->SetVisible(1);
        m_sleeveCollisionMark = 1;
        m_collisionFlags |= kAnatomyCollision;
        ShowColor(m_collisionColor);
        m_collisionMark = 1;
        return 1;
    }
    int result = 0;
    TPolyObjectVTK *mine = GetModel();
    TPolyObjectVTK *theirs = other->GetRepresentation();
    if (mine && theirs && mine->IsVisible() && theirs->IsVisible()) {
        int kind = 0;
        const int otherType = other->GetObjectType();
        const bool pinLike = otherPin && (otherType == kImplantObject || otherType == kPinObject);
        if (mine->IntersectsMesh(theirs)) {
            kind = kImplantCollision;
        } else if (pinLike) {
            TPolyObjectVTK *myZone = m_securityZone.get();
            TPolyObjectVTK *theirZone = otherPin->GetSecurityZoneVTK();
            if ((myZone && theirZone && myZone->CollidesWith(theirZone)) || (myZone && myZone->CollidesWith(theirs)) ||
                (theirZone && theirZone->CollidesWith(mine)))
                kind = kZoneCollision;
        }
        if (kind) {
            const bool before = WasInCollision() || (otherPin && otherPin->WasInCollision());
            if (!before && showMessages) {
                TMainForm *form = ViewerMainForm();
                ShowQuestionDialog(kind == kImplantCollision
                                       ? QCoreApplication::translate("TImplant", "Implant Collision Detected!")
                                       : QCoreApplication::translate("TImplant", "Implants are too near!"),
                                   QCoreApplication::translate("TImplant", "Warning"), true, form, false);
            }
            ShowColor(m_collisionColor);
            m_collisionMark = 1;
            m_collisionFlags |= kind;
            if (pinLike) {
                otherPin->ShowColor(m_collisionColor);
                other->SetCollisionMark(1);
                other->SetCollisionFlags(other->GetCollisionFlags() | kind);
            }
            result = 1;
        }
    }
    // Drill guides that touch: the guide of an implant, the sleeve of a pin.
    TPolyObjectVTK *myGuide = m_secondSleeve.get();
    TPolyObjectVTK *theirGuide = otherImplant ? otherImplant->m_secondSleeve.get()
                                              : (otherPin ? static_cast<TPolyObjectVTK *>(otherPin->GetSleeveVTK()) : nullptr);
    if (myGuide && theirGuide && IsSleeveVisible() && otherPin->IsSleeveVisible() && myGuide->CollidesWith(theirGuide)) {
        SetSleeveColor(m_collisionColor);
        myGuide->SetColor(m_collisionColor);
        otherPin->SetSleeveColor(m_collisionColor);
        if (otherImplant)
            theirGuide->SetColor(m_collisionColor);
        m_sleeveCollisionMark = 1;
        otherPin->SetSleeveCollisionMark(1);
        m_collisionFlags |= kSleeveCollision;
        other->SetCollisionFlags(other->GetCollisionFlags() | kSleeveCollision);
        result = 1;
    }
    return result;
}
