// The 3D collection's collision and reference-angle check.
#include "OrvanView/TItem3DCollection.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/TNerve.h"
#include "OrvanView/objects/TPin.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "OrvanView/objects/vtk/TSleeveVTK.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"

#include <vtkMath.h>

#include <cmath>

namespace {
namespace collection_checks_detail {

constexpr double kAnglePi = 3.141592654;

bool Live(const TObject3D *object)
{
    return object && !object->IsDeleted();
}

// A nerve's own reset: its collision mark tells whether it was hit, and it takes its
// colour again (an item of the nerve type that is no TNerve is reset the same way).
int ResetNerve(TItem3D *nerve)
{
    if (auto *canal = dynamic_cast<TNerve *>(nerve))
        return canal->ResetCollisionState();
    const int wasHit = nerve->GetCollisionMark();
    nerve->SetCollisionMark(0);
    nerve->SetColor(ReadColorSetting(QStringLiteral("Implant"), QStringLiteral("Nerve_Color"), QColor(255, 85, 255)));
    return wasHit ? 1 : 0;
}

void RepaintViews()
{
    if (TMainForm *form = ViewerMainForm())
        if (form->layoutManager())
            form->layoutManager()->UpdateVisiblePresenters();
}

} // namespace collection_checks_detail
} // namespace

using namespace collection_checks_detail;

double TItem3DCollection::GetImplantAngle(TImplant *implant)
{
    double axis[3] = {0, 0, 1}, reference[3];
    if (TImplantVTK *model = implant ? implant->GetModel() : nullptr)
        model->GetAxes(axis, reference);
    if (!m_referenceImplantSet) {
        // The vertical; its sign does not change the folded angle.
        m_referenceAxis[0] = m_referenceAxis[1] = 0;
        m_referenceAxis[2] = 1;
    }
    double x = vtkMath::AngleBetweenVectors(m_referenceAxis, axis);
    if (std::fabs(x) >= kAnglePi)
        x = vtkMath::AngleBetweenVectors(axis, m_referenceAxis);
    return std::fabs(x) > 1.570796327 ? kAnglePi - std::fabs(x) : x;
}

void TItem3DCollection::SetReferenceImplant(TImplant *implant)
{
    if (implant) {
        double reference[3];
        if (TImplantVTK *model = implant->GetModel())
            model->GetAxes(m_referenceAxis, reference);
        vtkMath::Normalize(m_referenceAxis);
        if (m_referenceImplant && m_referenceImplant != implant)
            m_referenceImplant->SetReferenceImplant(0);
        m_referenceImplantSet = true;
        m_referenceImplant = implant;
        implant->SetReferenceImplant(1);
    } else {
        m_referenceAxis[0] = m_referenceAxis[1] = 0;
        m_referenceAxis[2] = 1;
        m_referenceImplantSet = false;
        if (m_referenceImplant && GetIndexOf(m_referenceImplant) >= 0)
            m_referenceImplant->SetReferenceImplant(0);
        m_referenceImplant = nullptr;
    }
    CheckCollisions(nullptr, 0, 0);
    RepaintViews();
}

void TItem3DCollection::SetMaximumAngle(double degrees)
{
    m_maximumAngle = degrees;
    CheckCollisions(nullptr, 0, 0);
    RepaintViews();
}

void TItem3DCollection::SetSecurityZones(int remove, int mode)
{
    for (int i = 0; i < GetCount(); ++i) {
        auto *implant = dynamic_cast<TImplant *>(GetItem(i));
        if (!Live(implant) || implant->GetObjectType() != kImplantObject)
            continue;
        if (remove)
            implant->DeleteSecurityZone();
        else
            implant->CreateSecurityZone();
    }
    if (!remove)
        CheckCollisions(nullptr, 0, mode);
}

void TItem3DCollection::CheckCollisions(void *movedItem, int noRefresh, int mode)
{
    ++m_collisionChecks;
    TObject3D *target = FindAnatomyModel();
    auto *anatomy = dynamic_cast<TItem3D *>(target);
    const int showMessage = ReadIntSetting(QStringLiteral("Implant"), QStringLiteral("Show_Collision_Message"), 1);
    const int nerveWarning = ReadIntSetting(QStringLiteral("Implant"), QStringLiteral("Enable_Nerve_Warning"), 1);
    auto *moved = static_cast<TObject3D *>(movedItem);
    // A pointer the collection does not hold is no moved item.
    if (moved && GetIndexOf(moved) < 0)
        moved = nullptr;

    QList<TPin *> pins;
    QList<TItem3D *> nerves;
    int changes = 0;
    for (int i = 0; i < GetCount(); ++i) {
        TObject3D *object = GetItem(i);
        if (!Live(object))
            continue;
        if (auto *pin = dynamic_cast<TPin *>(object)) {
            const int type = object->GetObjectType();
            if ((type != kImplantObject && type != kPinObject) || object->GetObjectSubType() == kMeshObject)
                continue;
            changes += pin->ResetCollisionState(moved && moved != object) ? 1 : 0;
            pins << pin;
        } else if (object->GetObjectType() == kNerveObject) {
            if (auto *nerve = dynamic_cast<TItem3D *>(object)) {
                changes += ResetNerve(nerve);
                nerves << nerve;
            }
        }
    }
    if (mode == 2) {
        for (TPin *pin : pins)
            if (pin->GetObjectType() == kImplantObject || pin->IsVisible())
                pin->ClearPreviousCollision();
        for (TItem3D *nerve : nerves)
            if (nerve->IsVisible())
                nerve->SetCollisionMark(0);
    }
    const bool messages = mode != 1 && showMessage == 1;
    QStringList lines;
    for (int i = 0; i < pins.size(); ++i) {
        TPin *item = pins[i];
        auto *implant = dynamic_cast<TImplant *>(item);
        auto pairCheck = [&](TItem3D *other) {
            return implant ? implant->CheckCollision(other, messages) : item->CheckCollision(other);
        };
        if ((!moved || moved == item) && anatomy && anatomy != item)
            changes += pairCheck(anatomy) ? 1 : 0;
        if (nerveWarning == 1)
            for (TItem3D *nerve : nerves)
                if (nerve->GetPointCount() > 1 && nerve->IsVisible())
                    changes += item->CheckNerveCollision(nerve);
        for (int j = i + 1; j < pins.size(); ++j)
            changes += pairCheck(pins[j]) ? 1 : 0;
        if (implant) {
            if (m_referenceImplantSet && vtkMath::DegreesFromRadians(GetImplantAngle(implant)) > m_maximumAngle) {
                implant->SetCollisionFlags(implant->GetCollisionFlags() | TItem3D::kReferenceAngle);
                implant->ShowColor(implant->GetCollisionColor());
                ++changes;
            }
            if (implant->IsSleeveManuallyChanged()) {
                if (implant->IsSleeveVisible() && implant->GetSleeveVTK())
                    implant->SetSleeveColor(QColor(255, 255, 0));
                implant->SetCollisionFlags(implant->GetCollisionFlags() | TItem3D::kSleeveChanged);
                ++changes;
            }
        }
        const bool marked = item->GetSleeveCollisionMark() || item->GetCollisionMark() ||
                            (implant && implant->IsSleeveManuallyChanged());
        if (marked && messages && !item->WasInCollision()) {
            lines << item->GetName() + QStringLiteral(" - ") +
                         (implant ? tr("Implant") : tr("Pin"));
            lines << QString::fromStdString(item->GetCollisionWarnings());
            lines << QStringLiteral(" ");
        }
    }
    if (changes && !noRefresh)
        RepaintViews();
    if (!lines.isEmpty())
        ShowQuestionDialog(lines.join(QLatin1Char('\n')), tr("Warning"), true, ViewerMainForm(), false);
}
