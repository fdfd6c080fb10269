#include "OrvanView/objects/TItem2D.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/ViewerNameTables.h"
#include "OrvanView/objects/Item2DRecords.h"
#include "OrvanView/objects/TItemLabel.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "common/CXml.h"
#include "common/SimpleLogger.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QVariant>

#include <cmath>
#include <stdexcept>
#include <vector>

TItem2D::TItem2D()
{
    TItem2D::Init();
}

TItem2D::~TItem2D() = default;

void TItem2D::Init()
{
    TObject3D::Init();
    m_stayOnTop = 0;
    m_label = std::make_unique<TItemLabel>();
    m_label->SetLineCount(1);
    m_label->SetLine(QStringLiteral("(empty)"), 0);
    m_label->SetFont(m_font);
    m_ownerPresenter = nullptr;
    m_view = nullptr;
}

xViewWidgetBase *TItem2D::GetViewWidget() const
{
    return m_view;
}

TPresenterWindow *TItem2D::GetOwnerPresenter() const
{
    return m_ownerPresenter;
}

void TItem2D::SetViewWidget(xViewWidgetBase *view)
{
    m_view = view;
    m_ownerPresenter = view ? TPresenterWindow::OfView(view) : nullptr;
}

void TItem2D::SetPoint(int index, const Point &point)
{
    if (index == ShapePointCount())
        AddPoint(point);
    else
        SetShapePoint(index, point);
}

int TItem2D::IsShownInView(xViewWidgetBase *view) const
{
    return m_visible && view && view == m_view.data() ? 1 : 0;
}

int TItem2D::IsVisible(xViewWidgetBase *view) const
{
    if (!IsShownInView(view))
        return 0;
    if (m_stayOnTop)
        return 1;
    // The panoramic view refreshes the region statistics while it asks: the item's
    // caption is a cache of its points, not part of its identity.
    return const_cast<TItem2D *>(this)->IsOnViewSlice(view) ? 1 : 0;
}

bool TItem2D::IsOnViewSlice(xViewWidgetBase *view)
{
    TPresenterWindow *owner = m_ownerPresenter;
    if (!owner || !view || owner->GetViewType() != view->GetViewType())
        return false;
    const int type = view->GetViewType();
    if (type == 3 || m_objectType == kCPRShapeIndicatorObject)
        return true;
    if (type == 4) {
        UpdateStatistics();
        return true;
    }
    if (ShapePointCount() == 0)
        return false;
    double origin[3], normal[3];
    view->GetOrigin(origin);
    view->GetNormal(normal);
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    if (!(length > 0))
        return false;
    const Point &p = ShapePoint(0);
    double distance = 0;
    for (int a = 0; a < 3; ++a)
        distance += (p[std::size_t(a)] - origin[a]) * normal[a] / length;
    return std::fabs(distance) < 1.0;
}

void TItem2D::SetSelected(int flag)
{
    SetColor(flag ? QColor(Qt::yellow) : QColor(Qt::red));
    RefreshOwners(0);
}

void TItem2D::SetFont(const QFont &font)
{
    TObject3D::SetFont(font);
    m_label->SetFont(font);
}

void TItem2D::AnchorLabelAt(int index)
{
    if (index >= 0 && index < ShapePointCount())
        m_label->SetAnchor(ShapePoint(index).data());
}

void TItem2D::ShowHintText(const char *context, const char *text) const
{
    if (TMainForm *form = ViewerMainForm())
        form->ShowHint(QCoreApplication::translate(context, text));
}

// ---------------------------------------------------------------- key-path form

void TItem2D::SaveToXml(CXml &document, const QString &prefix)
{
    TObject3D::SaveToXml(document, prefix);
    for (int i = 0; i < ShapePointCount(); ++i) {
        const QString key = prefix + QStringLiteral("POINT_%1::").arg(i);
        document.SetDoubleArray(key.toLatin1().constData(), ShapePoint(i).data(), 3);
    }
    if (TPresenterWindow *owner = m_ownerPresenter)
        document.SetString(prefix + QStringLiteral("OWNER"), GetViewName(owner->GetViewType()));
}

void TItem2D::LoadFromXml(CXml &document, const QString &prefix)
{
    TObject3D::LoadFromXml(document, prefix);
    // The points array holds the class maximum: a larger count, or a missing or invalid
    // point, is a damaged record that the collection drops.
    std::vector<item2d_records::Point> points;
    if (!item2d_records::ReadPoints(document, prefix, MaxPoints(), points)) {
        LogLine(QStringLiteral("2D item refused (damaged points): ") + prefix);
        throw std::runtime_error("2D item with a damaged point list");
    }
    ClearPoints();
    for (const auto &point : points)
        AddPoint(point);
    UpdateStatistics();
    AnchorLabelAt(LabelAnchorPoint());
    QString owner;
    if (document.GetLocal8BitString((prefix + QStringLiteral("OWNER")).toLatin1().constData(), owner) == 0) {
        const int viewType = GetViewTypeFromName(owner);
        TMainForm *form = ViewerMainForm();
        TLayoutManager *layout = form ? form->layoutManager() : nullptr;
        TPresenterWindow *presenter = layout ? layout->GetPresenterWindow(viewType, true) : nullptr;
        if (presenter && presenter->GetCurrentView())
            SetViewWidget(presenter->GetCurrentView());
        else
            m_ownerPresenter = presenter;
    }
}

void TItem2D::FinishCreation()
{
    if (!IsRestored()) {
        // A view bookmark named after the measurement brings its view back later (the
        // newest bookmark's type stays the measurement type 1).
        if (TMainForm *form = ViewerMainForm())
            form->AddBookmark(m_name, nullptr);
    }
    TObject3D::FinishCreation();
}

// ---------------------------------------------------------------- context menu

void TItem2D::BuildContextMenu(xViewWidgetBase *view, QMenu &menu)
{
    TObject3D::BuildContextMenu(view, menu);
    xViewWidgetBase *own = m_view;
    if (own && own->GetViewType() == 3)
        return;
    QAction *action = menu.addAction(QCoreApplication::translate("TItem2D", "Always on top?"));
    action->setData(QStringLiteral("stayontop"));
    action->setProperty("objectpointer", qlonglong(reinterpret_cast<quintptr>(this)));
    action->setCheckable(true);
    action->setChecked(m_stayOnTop != 0);
}

void TItem2D::popupTriggered(QAction *action)
{
    TObject3D::popupTriggered(action);
    if (!action)
        return;
    const QString data = action->data().toString();
    if ((data == QLatin1String("stayontop") || data == QLatin1String("deleteobject")) &&
        action->property("objectpointer").toLongLong() != 0) {
        m_stayOnTop = action->isChecked() ? 1 : 0;
        RefreshOwners(0);
    }
}
