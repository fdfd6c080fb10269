// The 3D collection's lookups, deletions and group switches.
#include "OrvanView/TItem3DCollection.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/TPin.h"
#include "common/ConfirmDialog.h"
#include "common/MessageDialogs.h"

#include <vtkMath.h>

namespace {
namespace collection_lookup_detail {

bool LiveItem(const TObject3D *object)
{
    return object && !object->IsDeleted();
}

} // namespace collection_lookup_detail
} // namespace

using namespace collection_lookup_detail;

TObject3D *TItem3DCollection::FindJawModel() const
{
    if (TObject3D *upper = FindByName(QStringLiteral("Upper jaw"), 0))
        return upper;
    return FindByName(QStringLiteral("Lower jaw"), 0);
}

TObject3D *TItem3DCollection::FindAnatomyModel() const
{
    TObject3D *anatomy = FindByName(QStringLiteral("Anatomy"), 0);
    TObject3D *antagonist = FindByName(QStringLiteral("Antagonist"), 0);
    if (anatomy) {
        if (anatomy->IsVisible())
            return anatomy;
        return antagonist && antagonist->IsVisible() ? antagonist : anatomy;
    }
    if (antagonist)
        return antagonist;
    return FindJawModel();
}

TObject3D *TItem3DCollection::GetCPRCurve() const
{
    for (int i = 0; i < GetCount(); ++i) {
        TObject3D *object = GetItem(i);
        if (LiveItem(object) && object->GetObjectType() == kCPRCurveObject && object->IsVisible())
            return object;
    }
    return nullptr;
}

int TItem3DCollection::PickSelectedImplantNear(const double point[3], double origin[3], double direction[3]) const
{
    auto *selected = dynamic_cast<TPin *>(FindSelectedByType(kImplantObject));
    if (!selected)
        selected = dynamic_cast<TPin *>(FindSelectedByType(kPinObject));
    if (!selected || !selected->IsValid())
        return 0;
    double here[3];
    selected->GetOrigin(here);
    const double threshold = std::sqrt(vtkMath::Distance2BetweenPoints(point, here)) + 1;
    TPin *candidate = nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        auto *pin = dynamic_cast<TPin *>(GetItem(i));
        const int type = pin ? pin->GetObjectType() : -1;
        if (!pin || !pin->IsSelected() || (type != kImplantObject && type != kPinObject))
            continue;
        pin->GetOrigin(here);
        if (std::sqrt(vtkMath::Distance2BetweenPoints(point, here)) < threshold)
            candidate = pin;
    }
    if (!candidate)
        return 0;
    candidate->GetUpDirection(direction);
    candidate->GetOrigin(origin);
    return candidate->GetObjectType() == kPinObject ? 2 : 1;
}

int TItem3DCollection::DeleteObjectWithConfirmation(TObject3D *object)
{
    if (!object || GetIndexOf(object) < 0)
        return 0;
    TMainForm *form = ViewerMainForm();
    const QString text = tr("Do you want to delete the object:") + QLatin1Char(' ') + object->GetName() +
                         QLatin1Char('?');
    if (ShowQuestionDialog(text, tr("Delete"), true, form, true) != kDialogYes)
        return 0;
    const int type = object->GetObjectType();
    TLayoutManager *layout = form ? form->layoutManager() : nullptr;
    if (type == kNerveObject && layout && layout->GetLayoutType() == 16)
        return 0; // the nerve wizard redraws the nerve instead
    const bool planning = type == kNerveObject || type == kImplantObject || type == kToothMarkerObject ||
                          type == kPinObject || type == kWaxupToothObject || type == kMeshObject ||
                          object->GetObjectSubType() == kMeshObject;
    if (type == kCPRCurveObject) {
        object->FinishCreation();
        DeleteItem(object, true);
        ClearCurrent();
    } else if (planning) {
        const int link = form ? form->StartUndoOperation(object, tr("Delete Object")) : -1;
        if (type == kWaxupToothObject) {
            for (int i = 0; i < GetCount(); ++i) {
                TObject3D *marker = GetItem(i);
                if (marker && marker->GetObjectType() == kToothMarkerObject && marker->GetName() == object->GetName()) {
                    DeleteItemIndex(i, false);
                    break;
                }
            }
        }
        if (m_current == object)
            m_current = nullptr;
        DeleteItem(object, false);
        if (form)
            form->EndUndoOperation(link);
        CheckCollisions(nullptr, 1, 0);
        if (form)
            form->NotifyPanelsObjectChanged(nullptr);
        ClearCurrent();
    } else {
        ClearCurrent();
    }
    if (layout)
        layout->UpdateVisiblePresenters();
    return 1;
}

void TItem3DCollection::DeleteUnfinishedCurve(TObject3D *object)
{
    if (!object || GetIndexOf(object) < 0)
        return;
    const int type = object->GetObjectType();
    if ((type == kCPRCurveObject || type == kNerveObject) && object->GetPointCount() < 2)
        DeleteItem(object, false);
}

void TItem3DCollection::DeleteLastTooth()
{
    // Deleted objects stay in the collection (undoable): only live ones count.
    int marker = -1;
    for (int i = 0; i < GetCount(); ++i)
        if (LiveItem(GetItem(i)) && GetItem(i)->GetObjectType() == kToothMarkerObject)
            marker = i;
    if (marker < 0)
        return;
    TObject3D *next = GetItem(marker + 1);
    const bool tooth = LiveItem(next) && next->GetObjectType() == kWaxupToothObject;
    DeleteItem(tooth ? next : GetItem(marker), false);
}

void TItem3DCollection::SetImplantNaviMode(int value)
{
    for (int i = 0; i < GetCount(); ++i) {
        TObject3D *object = GetItem(i);
        const int type = object ? object->GetObjectType() : -1;
        if (type == kImplantObject || type == kSelectionObject)
            if (auto *item = dynamic_cast<TItem3D *>(object))
                item->SetNaviMode(value);
    }
}

void TItem3DCollection::EnableWaxupTeeth(int flag)
{
    for (int i = 0; i < GetCount(); ++i) {
        TObject3D *object = GetItem(i);
        if (!object)
            continue;
        if (object->GetObjectType() == kWaxupToothObject)
            object->SetEnabled(flag);
        else if (flag)
            object->SetSelected(0);
    }
}

int TItem3DCollection::CountItemsOfType(int type) const
{
    int count = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const TObject3D *object = GetItem(i);
        if (object && (object->GetObjectType() == type || (type == kMeshObject && object->GetObjectSubType() == kMeshObject)))
            ++count;
    }
    return count;
}

TObject3D *TItem3DCollection::FindItemByActor(vtkActor *actor, int &part) const
{
    part = 0;
    for (int i = 0; i < GetCount(); ++i) {
        auto *pin = dynamic_cast<TPin *>(GetItem(i));
        if (!pin)
            continue;
        const int found = pin->GetPartOfActor(actor);
        if (found) {
            part = found;
            return pin;
        }
    }
    return nullptr;
}

namespace {
namespace collection_lookup_detail {

// The live implants (not mesh objects) and pins, in collection order.
QList<TPin *> ImplantsAndPins(const TItem3DCollection &collection)
{
    QList<TPin *> list;
    for (int i = 0; i < collection.GetCount(); ++i) {
        auto *pin = dynamic_cast<TPin *>(collection.GetItem(i));
        if (!LiveItem(pin) || pin->GetObjectSubType() == kMeshObject)
            continue;
        if (pin->GetObjectType() == kImplantObject || pin->GetObjectType() == kPinObject)
            list << pin;
    }
    return list;
}

} // namespace collection_lookup_detail
} // namespace

void TItem3DCollection::SetSleevesVisible(int show)
{
    for (TPin *pin : ImplantsAndPins(*this)) {
        if (auto *implant = dynamic_cast<TImplant *>(pin))
            implant->SetSleeveVisible(show);
        else
            pin->SetSleeveVisible(show);
    }
}

void TItem3DCollection::SetGuidePartsVisible(int show, int kind)
{
    for (TPin *pin : ImplantsAndPins(*this))
        pin->UpdateGuidePart(show, kind);
}

void TItem3DCollection::UpdateModelTools(int show)
{
    for (TPin *pin : ImplantsAndPins(*this))
        pin->UpdateModelTool(show, 0);
}

int TItem3DCollection::AreSleevesAssigned() const
{
    for (TPin *pin : ImplantsAndPins(*this))
        if (pin->GetSleeveName().contains(QLatin1String("unassign")))
            return 0;
    return 1;
}

int TItem3DCollection::HasChangedSleeves() const
{
    for (TPin *pin : ImplantsAndPins(*this))
        if (pin->GetCollisionFlags() & TItem3D::kSleeveChanged)
            return 1;
    return 0;
}

void TItem3DCollection::SaveVisibility(bool keepShown)
{
    m_savedVisibility.clear();
    for (int i = 0; i < GetCount(); ++i) {
        TObject3D *object = GetItem(i);
        if (!LiveItem(object))
            continue;
        m_savedVisibility.insert(object, object->IsVisible());
        if (!keepShown)
            object->SetVisible(0);
    }
}

void TItem3DCollection::RestoreVisibility()
{
    for (int i = 0; i < GetCount(); ++i) {
        TObject3D *object = GetItem(i);
        auto it = m_savedVisibility.constFind(object);
        if (LiveItem(object) && it != m_savedVisibility.constEnd())
            object->SetVisible(it.value());
    }
}
