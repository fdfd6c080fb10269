#include "OrvanView/chrome/T3DToolbarCAD.h"

#include "OrvanView/cadfacade/xOrvanCAD.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include <vtkTransform.h>

T3DToolbarCAD::T3DToolbarCAD(int cadType, int viewKind, QWidget *frame)
    : TViewToolbar(frame), m_cadType(cadType), m_viewKind(viewKind), m_orientation(vtkSmartPointer<vtkTransform>::New())
{
    setObjectName(QStringLiteral("T3DToolbarCAD"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    if (viewKind == 0 || viewKind == 7) {
        QToolButton *orientation = AddButton(tr("Orientation"), QStringLiteral("orientationButton"));
        m_orientationMenu = new QMenu(this);
        struct Entry {
            const char *text;
            TViewOrientation orientation;
            double angle; // about the axis below, from the front view
            double axis[3];
        };
        const Entry entries[] = {{"Front", ViewOrientationFront, 0, {0, 0, 1}},
                                 {"Back", ViewOrientationBack, 180, {0, 0, 1}},
                                 {"Left", ViewOrientationLeft, 90, {0, 0, 1}},
                                 {"Right", ViewOrientationRight, -90, {0, 0, 1}},
                                 {"Top", ViewOrientationTop, 90, {1, 0, 0}},
                                 {"Bottom", ViewOrientationBottom, -90, {1, 0, 0}}};
        for (const Entry &entry : entries) {
            QAction *action = m_orientationMenu->addAction(tr(entry.text));
            connect(action, &QAction::triggered, this, [this, entry] {
                m_orientation->Identity();
                m_orientation->RotateWXYZ(entry.angle, entry.axis);
                Q_EMIT NotifyViewOrientation(entry.orientation);
            });
        }
        orientation->setMenu(m_orientationMenu);
        orientation->setPopupMode(QToolButton::InstantPopup);
    }
    QToolButton *maximize = AddButton(tr("Maximize"), QStringLiteral("maximizeButton"));
    connect(maximize, &QToolButton::clicked, this, [frame] { xOrvanCAD::Instance()->ToggleMaximizedView(frame); });
    m_prosthesis = AddButton(tr("Show/Hide Prosthesis"), QStringLiteral("prosthesisButton"));
    connect(m_prosthesis, &QToolButton::clicked, this, [] { xOrvanCAD::Instance()->ToggleTypeVisibility(30); });
    m_undercut = AddButton(tr("Show/Hide Undercut"), QStringLiteral("undercutButton"));
    connect(m_undercut, &QToolButton::clicked, this, [] { xOrvanCAD::Instance()->ToggleTypeVisibility(25); });
    m_prosthesis->hide();
    m_undercut->hide();
    adjustSize();
}

T3DToolbarCAD::~T3DToolbarCAD() = default;

vtkTransform *T3DToolbarCAD::GetOrientationTransform() const
{
    return m_orientation;
}

void T3DToolbarCAD::Relayout()
{
    // Hidden and shown again so that the bar takes the size of its visible buttons.
    hide();
    adjustSize();
    show();
}

void T3DToolbarCAD::ShowProsthesisButton(bool show)
{
    m_prosthesis->setVisible(show);
    Relayout();
}

void T3DToolbarCAD::ShowUndercutButton(bool show)
{
    m_undercut->setVisible(show);
    Relayout();
}

void T3DToolbarCAD::OnWidgetEnter()
{
    SetHovered(true);
}

void T3DToolbarCAD::OnWidgetLeave()
{
    SetHovered(false);
}
