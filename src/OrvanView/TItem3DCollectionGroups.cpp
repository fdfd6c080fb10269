// The 3D collection's creators of implants and pins, the merge of a second document, the
// context-menu hand-over and the switches over groups of items.
#include "OrvanView/TItem3DCollection.h"

#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/TPin.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "OrvanView/objects/vtk/TSleeveVTK.h"
#include "common/CXml.h"
#include "common/SimpleLogger.h"

#include <QAction>
#include <QApplication>

namespace {
namespace collection_groups_detail {

bool Alive(const TObject3D *object)
{
    return object && !object->IsDeleted();
}

bool IsMeshObject(const TObject3D *object)
{
    return object->GetObjectSubType() == kMeshObject;
}

} // namespace collection_groups_detail
} // namespace

using namespace collection_groups_detail;

void TItem3DCollection::popupTriggered(QAction *action)
{
    if (!action)
        return;
    // Only an object of this collection takes the action: any other address is ignored.
    const qlonglong address = action->property("objectpointer").toLongLong();
    for (int i = 0; address && i < GetCount(); ++i) {
        TObject3D *object = GetItem(i);
        if (qlonglong(reinterpret_cast<quintptr>(object)) == address) {
            object->popupTriggered(action);
            return;
        }
    }
}

TImplant *TItem3DCollection::CreateImplant(int waxupTooth, int makeCurrent)
{
    PurgeInvalid();
    auto created = std::make_unique<TImplant>();
    created->SetName(NumberedName(QStringLiteral("Implant"), m_implantCounter++));
    auto *implant = static_cast<TImplant *>(Append(std::move(created)));
    if (!implant)
        return nullptr;
    implant->SetWaxupTooth(waxupTooth);
    if (waxupTooth) {
        implant->SetInfoVisible(0);
        implant->SetObjectSubType(kMeshObject);
    } else if (makeCurrent) {
        implant->StartCreation();
        SetCurrent(implant);
    }
    implant->AssignOwners();
    return implant;
}

TPin *TItem3DCollection::CreatePin(const PinInfo &info, int makeCurrent)
{
    PurgeInvalid();
    auto created = std::make_unique<TPin>();
    created->SetName(NumberedName(QStringLiteral("Pin"), m_pinCounter++));
    auto *pin = static_cast<TPin *>(Append(std::move(created)));
    if (!pin)
        return nullptr;
    if (makeCurrent) {
        pin->StartCreation();
        SetCurrent(pin);
    }
    pin->AssignOwners();
    const QString name = pin->GetName();
    pin->SetModelDescription(info);
    // The description names the model; the pin keeps its numbered name.
    pin->SetName(name);
    return pin;
}

TPin *TItem3DCollection::ReplacePin(TPin *pin, const PinInfo &info)
{
    if (!pin || GetIndexOf(pin) < 0)
        return nullptr;
    double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, reference[3] = {1, 0, 0}, third[3];
    pin->GetOrigin(origin);
    pin->GetDirections(axis, reference, third);
    const int infoVisible = pin->IsInfoVisible();
    const bool toolShown = pin->IsModelToolVisible();
    DeleteItem(pin, true);
    TPin *replacement = CreatePin(info, 1);
    if (!replacement)
        return nullptr;
    replacement->CreateModel(origin, axis, reference, 0, 0);
    replacement->SetPosition(origin);
    replacement->SetInfoVisible(infoVisible);
    replacement->SetModelToolVisible(toolShown ? 1 : 0);
    replacement->FinishCreation();
    return replacement;
}

TImplant *TItem3DCollection::UpdateImplantInfo(TImplant *implant, const TImplantModelInfo &model,
                                               const TPartModelInfo *abutment)
{
    if (!implant || GetIndexOf(implant) < 0)
        return nullptr;
    LogLine(QStringLiteral("TItem3DCollection::UpdateImplantInfo: ") + implant->GetName());
    double top[3] = {0, 0, 0};
    implant->GetTopPoint(top);
    const int infoVisible = implant->IsInfoVisible();
    if (m_referenceImplant == implant)
        m_referenceImplant = nullptr;
    if (abutment)
        implant->SetAbutment(abutment);
    implant->UpdateVtkHandle(&model);
    implant->MoveTopTo(top);
    implant->SetInfoVisible(infoVisible);
    implant->FinishCreation();
    LogLine(QStringLiteral("END TItem3DCollection::UpdateImplantInfo: ") + implant->GetName());
    return implant;
}

void TItem3DCollection::LoadFromProject(CXml &document, CXml *second, const QString &prefix)
{
    const bool cursor = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    LoadFromXml(document, prefix);
    if (second)
        LoadCollectionData(*second, QStringLiteral("COLLECTION_3D::"));
    PurgeInvalid();
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->GetObjectType() == kToothMarkerObject)
            GetItem(i)->SetVisible(0);
    if (cursor)
        QApplication::restoreOverrideCursor();
}

void TItem3DCollection::LoadCollectionData(CXml &document, const QString &prefix)
{
    int count = 0;
    // A document without a count holds nothing to merge.
    if (document.GetInt(prefix + QStringLiteral("OBJECTS_COUNT"), count) != 0 || count <= 0)
        return;
    for (int i = 0; i < GetCount(); ++i) {
        TObject3D *object = GetItem(i);
        if (object->GetObjectType() == kToothMarkerObject)
            continue;
        object->SetContextAction(1);
        object->SetDeleted(1);
    }
    for (int i = 0; i < count; ++i) {
        const QString key = prefix + QStringLiteral("OBJECT_%1::").arg(i);
        int type = 0, subtype = 0;
        // A count beyond the entries present ends at the last entry.
        if (document.GetInt(key + QStringLiteral("OBJECT_TYPE"), type) != 0)
            break;
        document.GetInt(key + QStringLiteral("OBJECT_SUB_TYPE"), subtype);
        QString name;
        document.GetString(key + QStringLiteral("OBJECT_NAME"), name);
        TObject3D *object = FindByNameAndType(name, type, 0, true);
        if (!object)
            object = AddObject(type, subtype);
        if (!object)
            continue;
        if (type == kNerveObject || type == kPinObject || (type == kImplantObject && subtype == 0))
            object->LoadFromXmlLite(document, key);
        object->SetContextAction(0);
        object->SetDeleted(0);
    }
    for (int i = 0; i < GetCount();) {
        if (GetItem(i)->IsDeleted() && DeleteItemIndex(i, true))
            continue;
        ++i;
    }
}

void TItem3DCollection::SetImplantPartsVisible(int show, int scanAbutments, int abutment, int sleeves, int pinShow)
{
    for (int i = 0; i < GetCount(); ++i) {
        TObject3D *object = GetItem(i);
        if (!Alive(object))
            continue;
        if (auto *implant = dynamic_cast<TImplant *>(object)) {
            if (object->GetObjectType() != kImplantObject || IsMeshObject(object))
                continue;
            implant->SetVisible(show);
            implant->SetSleeveVisible(sleeves);
            implant->SetAbutmentVisible(abutment != 0);
            if (scanAbutments >= 0) {
                implant->SetPartVisible(scanAbutments, TImplant::kPartScanAbutment);
                implant->SetPartVisible(scanAbutments, TImplant::kPartSecondaryScanAbutment);
                implant->UpdateGuidePart(0, 0);
                implant->SetModelToolVisible(0);
            }
        } else if (auto *pin = dynamic_cast<TPin *>(object)) {
            pin->SetVisible(pinShow == -1 ? show : (pinShow != 0 ? 1 : 0));
            pin->SetSleeveVisible(sleeves);
        }
    }
}

void TItem3DCollection::SetImplantsAndPinsEnabled(int flag, bool keepMeshes)
{
    for (int i = 0; i < GetCount(); ++i) {
        TObject3D *object = GetItem(i);
        if (!Alive(object))
            continue;
        const int type = object->GetObjectType();
        if (IsMeshObject(object)) {
            if (!keepMeshes)
                object->SetEnabled(flag);
        } else if (type == kImplantObject || type == kPinObject) {
            object->SetEnabled(flag);
        }
    }
}

void TItem3DCollection::SetMeshObjectsVisible(int show, bool onlyWithTooth)
{
    for (int i = 0; i < GetCount(); ++i) {
        TObject3D *object = GetItem(i);
        if (!Alive(object))
            continue;
        if (IsMeshObject(object) && object->GetObjectType() != kWaxupToothObject) {
            auto *implant = dynamic_cast<TImplant *>(object);
            if (!onlyWithTooth || (implant && !implant->GetToothPosition().isEmpty()))
                object->SetVisible(show);
        } else if (!onlyWithTooth && object->GetObjectType() == kNerveObject) {
            object->SetVisible(show);
        }
    }
}

void TItem3DCollection::HideModelsForLayout()
{
    for (int i = 0; i < GetCount(); ++i) {
        TObject3D *object = GetItem(i);
        if (!Alive(object))
            continue;
        const QString name = object->GetName();
        if (name == QLatin1String("Waxup-Prosthesis") || name == QLatin1String("Anatomy") || IsMeshObject(object))
            object->SetVisible(0);
    }
}

bool TItem3DCollection::IsJawMarkerObject(const TObject3D *object)
{
    if (!object)
        return false;
    const QString name = object->GetName();
    for (const QLatin1String jaw : {QLatin1String("Upper jaw"), QLatin1String("Lower jaw")}) {
        const int at = name.indexOf(jaw);
        if (at >= 0 && name.indexOf(QLatin1String("_Markers"), at + jaw.size()) >= 0)
            return true;
    }
    return false;
}

void TItem3DCollection::MoveObjects(const double offset[3])
{
    const TObject3D *upper = FindByName(QStringLiteral("Upper jaw"), 0);
    const TObject3D *lower = FindByName(QStringLiteral("Lower jaw"), 0);
    for (int i = 0; i < GetCount(); ++i) {
        auto *item = dynamic_cast<TItem3D *>(GetItem(i));
        if (!item || item == upper || item == lower || IsJawMarkerObject(item))
            continue;
        const int type = item->GetObjectType();
        if (!IsMeshObject(item) && type != kImplantObject && type != kWaxupToothObject && type != kPinObject)
            continue;
        double origin[3];
        item->GetOrigin(origin);
        for (int a = 0; a < 3; ++a)
            origin[a] -= offset[a];
        item->SetPosition(origin);
    }
}

int TItem3DCollection::FirstImplantHasSleeve() const
{
    for (int i = 0; i < GetCount(); ++i) {
        auto *implant = dynamic_cast<TImplant *>(GetItem(i));
        if (Alive(implant) && implant->GetObjectType() == kImplantObject && !implant->IsWaxupTooth() &&
            !IsMeshObject(implant))
            return implant->GetSleeveVTK() ? 1 : 0;
    }
    return 0;
}

void TItem3DCollection::GetPartsVisibility(int &object, int &scanAbutment, int &model, int &sleeve) const
{
    object = scanAbutment = model = sleeve = 0;
    for (int i = 0; i < GetCount(); ++i) {
        TObject3D *item = GetItem(i);
        if (!Alive(item))
            continue;
        auto *implant = dynamic_cast<TImplant *>(item);
        if (implant && item->GetObjectType() == kImplantObject && !implant->IsWaxupTooth() && !IsMeshObject(item)) {
            object = implant->IsVisible() ? 1 : 0;
            scanAbutment = implant->IsPartVisible(TImplant::kPartScanAbutment) ? 1 : 0;
            model = implant->GetModel() && implant->GetModel()->IsVisible() ? 1 : 0;
            sleeve = implant->GetSleeveVTK() && implant->GetSleeveVTK()->IsVisible() ? 1 : 0;
            return;
        }
        auto *pin = dynamic_cast<TPin *>(item);
        if (pin && item->GetObjectType() == kPinObject) {
            object = pin->IsVisible() ? 1 : 0;
            sleeve = pin->IsSleeveVisible() ? 1 : 0;
            return;
        }
    }
}
