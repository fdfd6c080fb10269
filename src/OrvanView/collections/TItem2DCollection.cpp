#include "OrvanView/collections/TItem2DCollection.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TAngle.h"
#include "OrvanView/objects/TAnnotations.h"
#include "OrvanView/objects/TCPRShapeIndicator.h"
#include "OrvanView/objects/TDistance.h"
#include "OrvanView/objects/TPolygon.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/tools/xActiveTool.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"
#include "common/ModalDialogRunner.h"
#include "common/SimpleLogger.h"

#include <QMessageBox>
#include <QVariant>

#include <exception>
#include <memory>

namespace {
namespace items2d_detail {

QString ObjectPrefix(const QString &prefix, int n)
{
    return prefix + QStringLiteral("OBJECT_%1::").arg(n);
}

// Drawn in the 3D view: the item's presenter (or one of its owners) shows the 3D view.
bool IsDrawnIn3D(TObject3D *object)
{
    if (auto *item = dynamic_cast<TItem2D *>(object))
        if (TPresenterWindow *owner = item->GetOwnerPresenter())
            if (owner->GetViewType() == 3)
                return true;
    for (TPresenterWindow *owner : object->GetOwners())
        if (owner && owner->GetViewType() == 3)
            return true;
    return false;
}

void ReadCounter(CXml &document, const QString &key, int &counter)
{
    int value = counter;
    if (document.GetInt(key, value) == 0 && value >= 0)
        counter = value;
}

} // namespace items2d_detail
} // namespace

TItem2DCollection::TItem2DCollection() = default;

TItem2DCollection::~TItem2DCollection() = default;

TObject3D *TItem2DCollection::AddObject(int type, int subtype)
{
    LogLine(QStringLiteral("TItem2DCollection::AddObject %1, %2").arg(type).arg(subtype));
    if (GetCount() >= kMaxObjects)
        return nullptr;
    std::unique_ptr<TObject3D> object;
    QString name;
    bool listed = true;
    switch (type) {
    case kAnnotationObject: {
        auto item = std::make_unique<TAnnotations>();
        connect(item.get(), &TAnnotations::annotFinish, this, &TItem2DCollection::ItemFinish);
        name = tr("Annotation") + QLatin1Char(' ') + QString::number(++m_annotationsAdded);
        object = std::move(item);
        break;
    }
    case kDistanceObject: {
        auto item = std::make_unique<TDistance>();
        connect(item.get(), &TDistance::distFinish, this, &TItem2DCollection::ItemFinish);
        name = tr("Distance") + QLatin1Char(' ') + QString::number(++m_distancesAdded);
        object = std::move(item);
        break;
    }
    case kAngleObject: {
        auto item = std::make_unique<TAngle>();
        connect(item.get(), &TAngle::angleFinish, this, &TItem2DCollection::ItemFinish);
        name = tr("Angle") + QLatin1Char(' ') + QString::number(++m_anglesAdded);
        object = std::move(item);
        break;
    }
    case kPolygonObject: {
        auto item = std::make_unique<TPolygon>();
        connect(item.get(), &TPolygon::polyFinish, this, &TItem2DCollection::ItemFinish);
        name = tr("ROI") + QLatin1Char(' ') + QString::number(++m_regionsAdded);
        object = std::move(item);
        break;
    }
    case kCPRShapeIndicatorObject:
        object = std::make_unique<TCPRShapeIndicator>();
        object->SetStayOnTop(1);
        listed = false;
        break;
    case kSculptPolygonObject: {
        auto item = std::make_unique<TPolygon>();
        item->SetSculpting(1);
        connect(item.get(), &TPolygon::sculptingFinish, this, &TItem2DCollection::ItemFinish);
        name = tr("Sculpting");
        object = std::move(item);
        break;
    }
    default:
        return nullptr;
    }
    if (!name.isEmpty())
        object->SetName(name);
    TObject3D *added = Append(std::move(object));
    // A new measurement is an unsaved change (a project load clears the flag after it);
    // the sculpting polygon is not kept.
    if (added && type != kSculptPolygonObject)
        m_modified = 1;
    if (added && listed)
        if (TMainForm *form = ViewerMainForm())
            form->AddItemName(added->GetName());
    return added;
}

TObject3D *TItem2DCollection::AddCPRShapeIndicator()
{
    return AddObject(kCPRShapeIndicatorObject, 0);
}

void TItem2DCollection::SetMode(int mode)
{
    TObject3DCollection::SetMode(mode);
    TObject3D *created = nullptr;
    if (mode >= 1 && mode <= 4)
        created = AddObject(mode, 0);
    else if (mode == 10)
        created = AddObject(kSculptPolygonObject, 0);
    TMainForm *form = ViewerMainForm();
    if (created && form && form->toolManager()) {
        TActiveToolManager *tools = form->toolManager();
        const int toolMode = mode == 10 ? 8 : 5;
        std::unique_ptr<QObject> carrier = std::make_unique<QObject>();
        carrier->setProperty(mode == 10 ? "Object3D" : "Measurement", qlonglong(reinterpret_cast<quintptr>(created)));
        // A second measurement while the tool runs restarts it on the new item.
        if (tools->GetToolMode() == toolMode)
            tools->SetActiveTool(0, nullptr);
        tools->SetActiveTool(toolMode, &carrier);
    }
    if (form && form->layoutManager())
        for (TPresenterWindow *presenter : form->layoutManager()->GetVisiblePresenters())
            presenter->UpdateToolbars();
}

void TItem2DCollection::ItemFinish(int type)
{
    switch (type) {
    case kAnnotationObject:
        Q_EMIT finishAnnotation();
        break;
    case kDistanceObject:
        Q_EMIT finishDistance();
        break;
    case kAngleObject:
        Q_EMIT finishAngle();
        break;
    case kPolygonObject:
        Q_EMIT finishPoly();
        break;
    case kSculptPolygonObject:
        Q_EMIT finishSculpting();
        break;
    default:
        break;
    }
}

void TItem2DCollection::RebindViews(TPresenterWindow *presenter)
{
    if (!presenter)
        return;
    for (int i = 0; i < GetCount(); ++i)
        if (auto *item = dynamic_cast<TItem2D *>(GetItem(i)))
            if (item->GetOwners().contains(presenter) || item->GetOwnerPresenter() == presenter)
                item->SetViewWidget(presenter->GetCurrentView());
}

void TItem2DCollection::SaveToXml(CXml &document, const QString &prefix)
{
    bool any3D = false;
    for (int i = 0; i < GetCount() && !any3D; ++i)
        any3D = !GetItem(i)->IsDeleted() && items2d_detail::IsDrawnIn3D(GetItem(i));
    if (any3D) {
        TMainForm *form = ViewerMainForm();
        QMessageBox box(QMessageBox::Information, tr("Warning!"), tr("3D measurements are not saved in the project."),
                        QMessageBox::Ok, form);
        RunModalDialog(box);
    }
    PurgeInvalid();
    int saved = 0;
    for (int i = 0; i < GetCount(); ++i) {
        TObject3D *object = GetItem(i);
        // The shape template keeps its own file: written here it would put its keys at
        // the document's root and leave a gap that ends the numbered list on reading.
        if (object->IsDeleted() || items2d_detail::IsDrawnIn3D(object) ||
            object->GetObjectType() == kCPRShapeIndicatorObject)
            continue;
        try {
            object->SaveToXml(document, items2d_detail::ObjectPrefix(prefix, saved));
            ++saved;
        } catch (const std::exception &error) {
            ShowExceptionMessage(
                tr("Error saving object: ID=") + QString::number(saved) + tr(" NAME=") + object->GetName(), &error);
        }
    }
    document.SetInt(prefix + QStringLiteral("OBJECTS_COUNT"), saved);
    document.SetInt(prefix + QStringLiteral("iAnnotAdded"), m_annotationsAdded);
    document.SetInt(prefix + QStringLiteral("iDistanceAdded"), m_distancesAdded);
    document.SetInt(prefix + QStringLiteral("iAngleAdded"), m_anglesAdded);
    document.SetInt(prefix + QStringLiteral("iPolyAdded"), m_regionsAdded);
}

void TItem2DCollection::LoadFromXml(CXml &document, const QString &prefix)
{
    TObject3DCollection::LoadFromXml(document, prefix);
    items2d_detail::ReadCounter(document, prefix + QStringLiteral("iAnnotAdded"), m_annotationsAdded);
    items2d_detail::ReadCounter(document, prefix + QStringLiteral("iDistanceAdded"), m_distancesAdded);
    items2d_detail::ReadCounter(document, prefix + QStringLiteral("iAngleAdded"), m_anglesAdded);
    items2d_detail::ReadCounter(document, prefix + QStringLiteral("iPolyAdded"), m_regionsAdded);
}
