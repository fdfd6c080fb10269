#include "OrvanView/objects/TDistance.h"

#include "OrvanView/GuiUtilities.h"
#include "OrvanView/objects/TItemLabel.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volume/TRawData.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QVariant>

#include <cmath>

TDistance::TDistance()
{
    TDistance::Init();
}

void TDistance::Init()
{
    TItem2D::Init();
    m_objectType = kDistanceObject;
    SetMaxPoints(kMaxPoints);
    m_label->GetStyle()->showHUGraph = 0;
    m_label->GetStyle()->secondColor = m_color;
}

double TDistance::GetLengthMM() const
{
    TRawData *volume = TRawData::Current();
    if (ShapePointCount() < 2 || !volume)
        return 0.0;
    const Point &a = ShapePoint(0), &b = ShapePoint(1);
    const double d =
        std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    return volume->VoxelsToMM(d);
}

void TDistance::UpdateStatistics()
{
    m_label->SetLine(FormatMillimetres(GetLengthMM(), 1), 0);
}

void TDistance::ShowStatusHint(int state)
{
    const char *text = nullptr;
    switch (state) {
    case 0:
        text = "Idle";
        break;
    case 1:
        text = "Moving distance";
        break;
    case 2:
        text = "Click to move the Point";
        break;
    case 3:
        text = "Moving Info";
        break;
    case 4:
        text = "Click to move the Info position";
        break;
    case 5:
        text = "Object over graph";
        break;
    case 6:
        text = "Object over movable graph point";
        break;
    case 11:
        text = "Click to define the End Point of the distance measurement.";
        break;
    default:
        return;
    }
    ShowHintText("TDistance", text);
}

void TDistance::FinishCreation()
{
    TItem2D::FinishCreation();
    Q_EMIT distFinish(m_objectType);
}

void TDistance::BuildContextMenu(xViewWidgetBase *view, QMenu &menu)
{
    TItem2D::BuildContextMenu(view, menu);
    xViewWidgetBase *own = GetViewWidget();
    if (!m_label || (own && own->GetViewType() == 3))
        return;
    QAction *action = menu.addAction(QCoreApplication::translate("TDistance", "Show HU Graph?"));
    action->setData(QStringLiteral("showhugraph"));
    action->setProperty("objectpointer", qlonglong(reinterpret_cast<quintptr>(this)));
    action->setCheckable(true);
    action->setChecked(m_label->GetStyle()->showHUGraph == 1);
}

void TDistance::popupTriggered(QAction *action)
{
    TItem2D::popupTriggered(action);
    if (action && action->data().toString() == QLatin1String("showhugraph") &&
        action->property("objectpointer").toLongLong() != 0)
        m_label->GetStyle()->showHUGraph = action->isChecked() ? 1 : 0;
}
