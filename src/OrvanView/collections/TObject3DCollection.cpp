#include "OrvanView/collections/TObject3DCollection.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TObject3D.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/tools/xActiveTool.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

#include <QMessageBox>

#include <exception>

namespace {
namespace collection_detail {

QString ObjectPrefix(const QString &prefix, int n)
{
    return prefix + QStringLiteral("OBJECT_%1::").arg(n);
}

// Objects that live only for the session: never written, never recreated.
bool IsSessionObject(int type)
{
    return type == kFlyCameraObject || type == kThinSlabObject || type == kSelectionObject;
}

void SwitchToolOff()
{
    if (TMainForm *form = ViewerMainForm())
        if (TActiveToolManager *tools = form->toolManager())
            tools->SetModeTool(0, nullptr);
}

} // namespace collection_detail
} // namespace

using namespace collection_detail;

TObject3DCollection::TObject3DCollection() = default;

TObject3DCollection::~TObject3DCollection()
{
    m_current = nullptr;
    m_objects.clear();
}

TObject3D *TObject3DCollection::Append(std::unique_ptr<TObject3D> object)
{
    if (!object || int(m_objects.size()) >= kMaxObjects)
        return nullptr;
    m_objects.push_back(std::move(object));
    return m_objects.back().get();
}

TObject3D *TObject3DCollection::AddObject(int, int)
{
    return nullptr;
}

bool TObject3DCollection::IsModified() const
{
    if (m_modified)
        return true;
    for (const auto &object : m_objects)
        if (object->GetObjectType() != kSculptPolygonObject && object->IsModified())
            return true;
    return false;
}

void TObject3DCollection::SetModified(int flag)
{
    m_modified = flag;
    for (const auto &object : m_objects)
        object->SetModified(flag);
}

void TObject3DCollection::SetTagAll(int tag)
{
    for (const auto &object : m_objects)
        object->SetTag(tag);
}

void TObject3DCollection::SetMode(int mode)
{
    m_mode = mode;
    m_nameCursor = 0;
}

void TObject3DCollection::SetNameList(const QStringList &names)
{
    if (names != m_names)
        m_names = names;
    m_nameCursor = 0;
}

TObject3D *TObject3DCollection::GetItem(int index) const
{
    return index >= 0 && index < GetCount() ? m_objects[std::size_t(index)].get() : nullptr;
}

TObject3D *TObject3DCollection::GetByName(const QString &name) const
{
    for (const auto &object : m_objects)
        if (object->GetName() == name)
            return object.get();
    return nullptr;
}

TObject3D *TObject3DCollection::FindByTypeAndSubType(int type, int subtype) const
{
    for (const auto &object : m_objects)
        if (!object->IsDeleted() && object->GetObjectType() == type && object->GetObjectSubType() == subtype)
            return object.get();
    return nullptr;
}

TObject3D *TObject3DCollection::FindByType(int type) const
{
    for (const auto &object : m_objects)
        if (!object->IsDeleted() && object->GetObjectType() == type)
            return object.get();
    return nullptr;
}

TObject3D *TObject3DCollection::FindSelectedByType(int type) const
{
    for (const auto &object : m_objects)
        if (!object->IsDeleted() && object->GetObjectType() == type && object->IsSelected())
            return object.get();
    return nullptr;
}

int TObject3DCollection::GetSelectedIndex() const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_objects[std::size_t(i)]->IsSelected())
            return i;
    return -1;
}

TObject3D *TObject3DCollection::FindByNameAndType(const QString &name, int type, int, bool includeDeleted) const
{
    for (const auto &object : m_objects)
        if (object->GetName() == name && object->GetObjectType() == type && (includeDeleted || !object->IsDeleted()))
            return object.get();
    return nullptr;
}

TObject3D *TObject3DCollection::FindByName(const QString &name, int type) const
{
    for (const auto &object : m_objects) {
        if (object->IsDeleted())
            continue;
        if (type == 0) {
            if (object->GetName() == name)
                return object.get();
        } else if (!name.isEmpty()) {
            if (object->GetName() == name && object->GetObjectType() == type)
                return object.get();
        } else if (object->GetObjectType() == type ||
                   (object->GetObjectSubType() == type && object->GetObjectType() != kWaxupToothObject)) {
            return object.get();
        }
    }
    return nullptr;
}

QList<TObject3D *> TObject3DCollection::FindAllByName(const QString &name, int type) const
{
    QList<TObject3D *> found;
    for (const auto &object : m_objects)
        if (object->GetName() == name && (type == 0 || object->GetObjectType() == type))
            found.append(object.get());
    return found;
}

int TObject3DCollection::GetIndexOf(const TObject3D *object) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_objects[std::size_t(i)].get() == object)
            return i;
    return -1;
}

QList<TObject3D *> TObject3DCollection::FilterObjects(const QList<TObject3D *> &objects,
                                                      const std::function<bool(TObject3D *)> &predicate)
{
    QList<TObject3D *> kept;
    for (TObject3D *object : objects)
        if (predicate(object))
            kept.append(object);
    return kept;
}

bool TObject3DCollection::SelectOnly(TObject3D *object)
{
    if (!object)
        object = m_current;
    bool changed = false;
    for (const auto &held : m_objects) {
        const int wanted = held.get() == object ? 1 : 0;
        if (held->IsSelected() != wanted) {
            held->SetSelected(wanted);
            changed = true;
        }
    }
    return changed;
}

void TObject3DCollection::SetCurrent(TObject3D *object)
{
    if (!object)
        return;
    object->SetSelected(1);
    m_current = object;
    SelectOnly(object);
}

void TObject3DCollection::Deselect(TObject3D *object)
{
    if (object)
        object->SetSelected(0);
}

void TObject3DCollection::SetCurrentByName(const QString &name)
{
    FinishAll(1);
    if (TObject3D *object = GetByName(name))
        SetCurrent(object);
}

void TObject3DCollection::ClearCurrent()
{
    m_mode = 0;
    m_current = nullptr;
    if (TMainForm *form = ViewerMainForm()) {
        form->SelectObject(nullptr);
        if (TLayoutManager *layout = form->layoutManager())
            layout->UpdateVisiblePresenters();
    }
}

void TObject3DCollection::FinishAll(int flag)
{
    for (const auto &object : m_objects)
        if (object->IsInCreation())
            object->FinishCreation();
    for (const auto &object : m_objects) {
        if (!object->IsSelected())
            continue;
        const int type = object->GetObjectType();
        if (flag == 0 && (type == kImplantObject || type == kPinObject))
            continue;
        Deselect(object.get());
    }
}

bool TObject3DCollection::HasObjectInCreation() const
{
    for (const auto &object : m_objects)
        if (object->IsInCreation())
            return true;
    return false;
}

void TObject3DCollection::SetInfoVisibleByType(int type, int flag)
{
    for (const auto &object : m_objects)
        if (!object->IsDeleted() && object->GetObjectType() == type)
            object->SetInfoVisible(flag);
}

void TObject3DCollection::SetVisibleByType(int type, int flag)
{
    for (const auto &object : m_objects)
        if (!object->IsDeleted() && object->GetObjectType() == type)
            object->SetVisible(flag);
}

TObject3D *TObject3DCollection::DisableByType(int type)
{
    TObject3D *object = FindByType(type);
    if (!object || !object->IsEnabled())
        return nullptr;
    object->SetEnabled(0);
    return object;
}

void TObject3DCollection::SetFontAll(const QFont &font)
{
    m_font = font;
    for (const auto &object : m_objects)
        object->SetFont(font);
}

void TObject3DCollection::ItemFinish(int)
{}

// ---------------------------------------------------------------- deleting

bool TObject3DCollection::DeleteItemIndex(int index, bool force)
{
    LogLine(QStringLiteral("TObject3DCollection::DeleteItemIndex Start"));
    TObject3D *object = GetItem(index);
    if (!object) {
        LogLine(QStringLiteral("TObject3DCollection::DeleteItemIndex End"));
        return false;
    }
    LogLine(QStringLiteral("TObject3DCollection::DeleteItemIndex GetName:") + object->GetName());
    if (object == m_current)
        m_current = nullptr;
    if (object->GetObjectType() != kSculptPolygonObject)
        m_modified = 1;
    TMainForm *form = ViewerMainForm();
    if (form)
        form->ForgetObject(object);
    const int type = object->GetObjectType(), subtype = object->GetObjectSubType();
    const bool keep = type == kCPRCurveObject || type == kImplantObject || type == kPinObject || type == kMeshObject ||
                      subtype == 8 || subtype == kMeshObject;
    const QString name = object->GetName();
    if (!force && keep) {
        LogLine(QStringLiteral("TObject3DCollection::DeleteItemIndex normaldelete"));
        object->Delete();
        object->TObject3D::FinishCreation();
        if (form)
            form->NotifyPanelsObjectRemoved(object); // still alive, its deleted flag set
        LogLine(QStringLiteral("TObject3DCollection::DeleteItemIndex normaldelete end"));
    } else {
        LogLine(QStringLiteral("TObject3DCollection::DeleteItemIndex forcedelete"));
        m_objects.erase(m_objects.begin() + index);
        LogLine(QStringLiteral("TObject3DCollection::DeleteItemIndex forcedelete end"));
    }
    m_current = nullptr;
    LogLine(QStringLiteral("TObject3DCollection::DeleteItemIndex RemoveFromItemSelector"));
    if (form)
        form->RemoveItemName(name);
    LogLine(QStringLiteral("TObject3DCollection::DeleteItemIndex End"));
    return true;
}

bool TObject3DCollection::DeleteItem(TObject3D *object, bool force)
{
    SwitchToolOff();
    LogLine(object ? QStringLiteral("DeleteItem%1").arg(object->GetObjectType()) : QStringLiteral("DeleteItem NULL"));
    const int index = GetIndexOf(object);
    return index >= 0 && DeleteItemIndex(index, force);
}

bool TObject3DCollection::DeleteByName(const QString &name, bool force)
{
    bool result = false;
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        TObject3D *object = GetByName(name);
        if (!object)
            break;
        result = DeleteItemIndex(GetIndexOf(object), force);
        if (GetByName(name) == object) // kept hidden: deleting again changes nothing
            break;
    }
    return result;
}

void TObject3DCollection::PurgeInvalid()
{
    for (int i = 0; i < GetCount();) {
        TObject3D *object = m_objects[std::size_t(i)].get();
        if (object->IsValid()) {
            ++i;
            continue;
        }
        SwitchToolOff();
        LogLine(QStringLiteral("DeleteItem%1").arg(object->GetObjectType()));
        DeleteItemIndex(i, true);
    }
}

void TObject3DCollection::OnLayoutChanged()
{
    for (const auto &object : m_objects)
        object->AssignOwners();
}

int TObject3DCollection::CountOwnedBy(TPresenterWindow *presenter) const
{
    int count = 0;
    for (const auto &object : m_objects)
        if (object->GetOwners().contains(presenter))
            ++count;
    return count;
}

bool TObject3DCollection::ClearContextActionByName(const QString &name)
{
    TObject3D *object = GetByName(name);
    if (!object)
        return false;
    object->SetContextAction(0);
    return true;
}

TObject3DCollection *TObject3DCollection::DeleteWithConfirmation(TObject3D *object, const QPoint &globalPosition)
{
    if (!object || !object->ShowContextMenu(Qt::RightButton, globalPosition, nullptr))
        return nullptr;
    if (ShowQuestionDialog(tr("Do you want to delete this object?"), tr("Delete"), true, nullptr, true) ==
        QMessageBox::Yes) {
        DeleteItem(object, false);
        return this;
    }
    ClearContextActionByName(object->GetName());
    return nullptr;
}

void TObject3DCollection::RemoveAll()
{
    m_current = nullptr;
    m_objects.clear();
    if (TMainForm *form = ViewerMainForm())
        form->ClearItemNames();
    m_modified = 1;
}

void TObject3DCollection::DeleteOwnedBy(TPresenterWindow *presenter)
{
    for (int i = 0; i < GetCount();) {
        if (m_objects[std::size_t(i)]->GetOwners().contains(presenter))
            DeleteItemIndex(i, true);
        else
            ++i;
    }
    m_current = nullptr;
}

// ---------------------------------------------------------------- key-path form

void TObject3DCollection::SaveToXml(CXml &document, const QString &prefix)
{
    PurgeInvalid();
    int saved = 0;
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        TObject3D *object = m_objects[std::size_t(i)].get();
        const int type = object->GetObjectType();
        if (object->IsDeleted() || IsSessionObject(type) || type == kProbeSphereObject || type == kSculptPolygonObject)
            continue;
        try {
            object->SaveToXml(document, ObjectPrefix(prefix, saved));
            ++saved;
        } catch (const std::exception &error) {
            ShowExceptionMessage(tr("Error saving object: ID=") + QString::number(saved) + tr(" NAME=") +
                                     object->GetName(),
                                 &error);
        }
    }
    if (document.SetInt(prefix + QStringLiteral("OBJECTS_COUNT"), saved) < 0)
        ShowExceptionMessage(tr("Error saving OBJECTS info!\nPlease check disk space or user rights."));
}

void TObject3DCollection::SaveImplantSummary(CXml &document, const QString &prefix)
{
    int n = 0;
    for (const auto &object : m_objects)
        if (!object->IsDeleted() && object->GetObjectType() == kImplantObject && object->GetObjectSubType() == 0)
            object->SaveHeaderToXml(document, ObjectPrefix(prefix, n++));
    document.SetInt(prefix + QStringLiteral("OBJECTS_COUNT"), n);
}

void TObject3DCollection::LoadFromXml(CXml &document, const QString &prefix)
{
    int count = 0;
    document.GetInt(prefix + QStringLiteral("OBJECTS_COUNT"), count);
    if (count > kMaxObjects) {
        ShowWarning(tr("Warning"), tr("The project holds %1 objects; only the first %2 are loaded.")
                                       .arg(count)
                                       .arg(kMaxObjects));
        count = kMaxObjects;
    }
    for (int n = 0; n < count; ++n) {
        const QString objectPrefix = ObjectPrefix(prefix, n);
        // A count beyond the records present ends at the last record.
        if (!document.TagExists(objectPrefix + QStringLiteral("OBJECT_TYPE")))
            break;
        try {
            int type = 0, subtype = 0;
            document.GetInt(objectPrefix + QStringLiteral("OBJECT_TYPE"), type);
            document.GetInt(objectPrefix + QStringLiteral("OBJECT_SUB_TYPE"), subtype);
            if (IsSessionObject(type))
                continue;
            TObject3D *object = AddObject(type, subtype);
            if (!object)
                continue;
            try {
                object->LoadFromXml(document, objectPrefix);
                object->SetInteractionState(0);
                object->FinishCreation();
            } catch (const std::exception &) {
                DeleteItem(object, false);
            }
        } catch (const std::exception &error) {
            ShowExceptionMessage(tr("Error loading object: ID=") + QString::number(n), &error);
        }
    }
    PurgeInvalid();
    SetModified(0);
}
