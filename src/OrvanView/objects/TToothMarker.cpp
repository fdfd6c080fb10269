#include "OrvanView/objects/TToothMarker.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/scene/xMarkerVTK.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"

#include <cmath>

TToothMarker::TToothMarker()
{
    TToothMarker::Init();
}

TToothMarker::~TToothMarker() = default;

void TToothMarker::Init()
{
    TItem3D::Init();
    m_objectType = kToothMarkerObject;
    m_color = QColor(Qt::yellow);
    m_marker.reset();
}

void TToothMarker::OnViewWidgetEvent(xViewWidgetBase *view, int kind)
{
    if (m_marker && view && view->GetViewType() == 3)
        m_marker->OnViewWidgetEvent(view, kind);
}

void TToothMarker::SetVisible(int flag)
{
    m_visible = flag;
    if (m_marker)
        m_marker->SetVisible(flag);
}

void TToothMarker::SetMarker(const double point[3], const QString &text)
{
    m_marker.reset();
    TMainForm *form = ViewerMainForm();
    TLayoutManager *layout = form ? form->layoutManager() : nullptr;
    TPresenterWindow *presenter = layout ? layout->GetPresenterWindow(3, true) : nullptr;
    xViewWidgetBase *view = presenter ? presenter->GetCurrentView() : nullptr;
    if (view)
        m_marker = std::make_unique<xMarkerVTK>(view, point, text, QColor(Qt::yellow), 6.0);
    SetName(text);
}

bool TToothMarker::GetMarkerPosition(double point[3]) const
{
    if (!m_marker) {
        ShowInformation("Invalid toothHandle");
        return false;
    }
    m_marker->GetPosition(point);
    return true;
}

void TToothMarker::SaveToXml(CXml &document, const QString &prefix)
{
    TObject3D::SaveToXml(document, prefix);
    if (m_marker) {
        double point[3];
        m_marker->GetPosition(point);
        document.SetDoubleArray((prefix + QStringLiteral("ORIGIN")).toLatin1().constData(), point, 3);
    }
}

void TToothMarker::LoadFromXml(CXml &document, const QString &prefix)
{
    TObject3D::LoadFromXml(document, prefix);
    const QString name = m_name;
    m_marker.reset();
    // A record without a whole, finite ORIGIN gets no marker.
    double point[3];
    if (document.GetDoubleArray((prefix + QStringLiteral("ORIGIN")).toLatin1().constData(), point, 3) == 0 &&
        std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]))
        SetMarker(point, name);
    SetName(name);
}

void TToothMarker::ShowStatusHint(int state)
{
    const char *text = state == 1   ? "Move Object"
                       : state == 3 ? "Move Info"
                       : state == 7 ? "Rotate Object"
                       : (state == 11 || state == 22) ? "Select Top of the Implant"
                                                      : nullptr;
    if (!text)
        return;
    if (TMainForm *form = ViewerMainForm())
        form->ShowHint(tr(text));
}

void TToothMarker::Move(const double *offset)
{
    if (!m_marker || !offset)
        return;
    double point[3];
    m_marker->GetPosition(point);
    for (int a = 0; a < 3; ++a)
        point[a] += offset[a];
    m_marker->SetPosition(point);
}
