#include "OrvanView/TItem3DCollection.h"

#include "OrvanView/objects/TCPRCurve.h"
#include "OrvanView/objects/TFlyCamera.h"
#include "OrvanView/objects/TObject3DSelection.h"
#include "OrvanView/objects/TSphereIndicator.h"
#include "OrvanView/objects/TThinSlab.h"
#include "OrvanView/objects/TToothMarker.h"
#include "OrvanView/objects/TItem3D.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/TNerve.h"
#include "OrvanView/objects/TPin.h"
#include "OrvanView/objects/vtk/TPolyObjectVTK.h"
#include "common/SimpleLogger.h"

#include <vtkActor.h>

#include <memory>

QString TItem3DCollection::NumberedName(const QString &base, int counter)
{
    return counter <= 0 ? base : base + QString::number(counter);
}

TObject3D *TItem3DCollection::AddObject(int objectType, int subtype)
{
    PurgeInvalid();
    LogLine(QStringLiteral("TItem3DCollection::AddObject %1, %2").arg(objectType).arg(subtype));
    const bool implantKind = objectType == kImplantObject || objectType == kWaxupToothObject ||
                             objectType == kMeshObject || subtype == kMeshObject;
    if (objectType == kCPRCurveObject) {
        TCPRCurve *curve = subtype == TCPRCurve::kAirwayCurve ? CreateAirwayCurve(QStringLiteral("AirWays"))
                                                              : CreateCPRCurve(QStringLiteral("curve"));
        if (curve)
            curve->SetObjectSubType(subtype);
        return curve;
    }
    if (objectType == kThinSlabObject)
        if (TObject3D *slab = FindByTypeAndSubType(kThinSlabObject, subtype))
            return slab;
    if (objectType == kFlyCameraObject)
        if (TObject3D *camera = FindByType(kFlyCameraObject))
            return camera;
    QString name;
    switch (objectType) {
    case kNerveObject: name = NumberedName(QStringLiteral("Nerve"), m_nerveCounter++); break;
    case kPinObject: name = NumberedName(QStringLiteral("Pin"), m_implantCounter++); break;
    case kThinSlabObject: name = QStringLiteral("Thin Slab%1").arg(GetCount() + 1); break;
    case kFlyCameraObject: name = QStringLiteral("Fly Camera%1").arg(GetCount() + 1); break;
    case kToothMarkerObject:
    case kSelectionObject:
    case kProbeSphereObject: name = QStringLiteral("Object3D"); break;
    default:
        if (!implantKind)
            return nullptr;
        // Implants, waxup teeth and mesh objects are all implant objects; a mesh object
        // (subtype 33) is a surface object, implant kind 1.
        if (TImplant *implant = CreateImplant(0, 1)) {
            if (objectType == kWaxupToothObject)
                implant->SetObjectType(kWaxupToothObject);
            if (subtype == kMeshObject)
                implant->SetImplantKind(1);
            implant->SetObjectSubType(subtype);
            return implant;
        }
        return nullptr;
    }
    // Steering objects are controls; everything else here has a body.
    std::unique_ptr<TObject3D> item;
    if (objectType == kThinSlabObject)
        item = std::make_unique<TThinSlab>();
    else if (objectType == kFlyCameraObject)
        item = std::make_unique<TFlyCamera>();
    else if (objectType == kProbeSphereObject)
        item = std::make_unique<TSphereIndicator>();
    else if (objectType == kSelectionObject)
        item = std::make_unique<TObject3DSelection>();
    else if (objectType == kToothMarkerObject)
        item = std::make_unique<TToothMarker>();
    else if (objectType == kPinObject)
        item = std::make_unique<TPin>();
    else if (objectType == kNerveObject)
        item = std::make_unique<TNerve>();
    else
        item = std::make_unique<TItem3D>();
    item->SetObjectType(objectType);
    item->SetName(name);
    TObject3D *added = Append(std::move(item));
    if (!added)
        return nullptr;
    if (objectType != kProbeSphereObject && objectType != kSelectionObject && objectType != kToothMarkerObject) {
        added->StartCreation();
        if (objectType == kFlyCameraObject)
            added->SetEnabled(1);
        added->AssignOwners();
        SetCurrent(added);
    } else if (objectType == kSelectionObject) {
        added->AssignOwners();
    }
    added->SetObjectSubType(subtype);
    return added;
}

int TItem3DCollection::typeAt(int index) const
{
    const TObject3D *item = GetItem(index);
    return item ? item->GetObjectType() : -1;
}

void TItem3DCollection::OnViewState(xViewWidgetBase *view, int code)
{
    for (int i = 0; i < GetCount(); ++i)
        GetItem(i)->OnViewWidgetEvent(view, code);
}

TCurveSource *TItem3DCollection::GetCPRCurveSource() const
{
    // The active panoramic curve is the visible one.
    for (int i = 0; i < GetCount(); ++i)
        if (auto *curve = dynamic_cast<TCPRCurve *>(GetItem(i)))
            if (!curve->IsDeleted() && curve->IsVisible())
                return curve->GetCurveSource();
    return nullptr;
}

TObject3D *TItem3DCollection::FindObjectOfProp(vtkProp *prop) const
{
    auto *actor = vtkActor::SafeDownCast(prop);
    if (!actor)
        return nullptr;
    // A part of an implant or pin (body, sleeve, zone), then the body of any other item.
    int part = 0;
    TObject3D *owner = FindItemByActor(actor, part);
    if (owner && !owner->IsDeleted())
        return owner;
    for (int i = 0; i < GetCount(); ++i) {
        auto *item = qobject_cast<TItem3D *>(GetItem(i));
        if (item && !item->IsDeleted() && item->GetRepresentation() && item->GetRepresentation()->GetActor() == actor)
            return item;
    }
    return nullptr;
}

void TItem3DCollection::DeleteObjectOrPoint(TObject3D *object, const QPoint &globalPosition)
{
    if (object && GetIndexOf(object) >= 0)
        DeleteWithConfirmation(object, globalPosition);
}

void TItem3DCollection::AddToothMarker(const double point[3], const QString &name, int)
{
    m_toothMarkers.append(ToothMarker{name, {point[0], point[1], point[2]}});
    if (!pendingToothNames.isEmpty() && pendingToothNames.first() == name)
        pendingToothNames.removeFirst();
}

void TItem3DCollection::TranslateObjects(const double shift[3])
{
    // Tooth markers are the only positioned objects held so far.
    for (ToothMarker &marker : m_toothMarkers)
        for (int a = 0; a < 3; ++a)
            marker.point[std::size_t(a)] -= shift[a];
}

void TItem3DCollection::SaveImageReferences(CXml &, const QString &, xViewWidgetBase *, int)
{
    // No object of the kinds that reference saved images (implants, anatomy) exists yet.
}

void TItem3DCollection::ClearSelection(bool includeImplants)
{
    FinishAll(includeImplants ? 1 : 0);
}
