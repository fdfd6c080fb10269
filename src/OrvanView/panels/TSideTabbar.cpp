#include "OrvanView/panels/TSideTabbar.h"

#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/panels/TBaseWizard.h"
#include "browser/window/WidgetKit.h"
#include "common/ConfirmDialog.h"
#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

TSideTabbar::TSideTabbar(bool submenuMode, QWidget *parent) : QWidget(parent), m_submenuMode(submenuMode)
{
    m_content = new QWidget;
    m_content->setProperty("makeItBlack", true);
    m_inner = new QVBoxLayout(m_content);
    m_inner->setSpacing(0);
    m_inner->setAlignment(Qt::AlignTop);
    m_inner->setSizeConstraint(QLayout::SetFixedSize);
    m_inner->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(m_content);
    m_scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_outer = new QVBoxLayout(this);
    m_outer->setSpacing(0);
    m_outer->setAlignment(Qt::AlignTop);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->addWidget(m_scroll);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setFixedWidth(ScaleToScreenWidth(120));
    setProperty("makeItBlack", true);
    ApplyGlobalStyleSheet(this);
    m_scroll->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
    connect(m_group, &QButtonGroup::idClicked, this, &TSideTabbar::tabChanged);
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked)
            Q_EMIT tabDeselected(id);
    });
}

TSideTabbar::~TSideTabbar()
{
    m_group->disconnect();
    for (TButton *button : qAsConst(m_buttons)) {
        m_group->removeButton(button);
        delete button;
    }
    m_buttons.clear();
}

int TSideTabbar::AddButton(const QString &text, const QIcon &icon)
{
    auto *button = new TButton;
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setText(text);
    button->setIcon(icon);
    QSize iconSize(26, 26);
    if (ScreenScalingSwitch())
        iconSize = QSize(ScaleToScreenWidth(26), ScaleToScreenHeight(26));
    AdjustIconForResolution(button, iconSize);
    if (ViewerVolumeKind() == 2 && text == tr("VOI Settings")) {
        // Mesh-only data has no volume to trim; the tab keeps its id.
        button->setFixedHeight(10);
        button->hide();
    }
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setCheckable(true);
    button->setProperty("toolbarButton", true);
    if (m_submenuMode)
        button->setProperty("toolbarButtonSub", true);
    const int id = m_lastId + 1;
    m_group->addButton(button, id);
    m_inner->addWidget(button);
    m_buttons.append(button);
    m_lastId = id;
    return id;
}

void TSideTabbar::CheckButton(int id)
{
    if (QAbstractButton *button = m_group->button(id))
        button->setChecked(true);
}

void TSideTabbar::UncheckAll()
{
    QAbstractButton *checked = m_group->checkedButton();
    if (!checked)
        return;
    m_group->setExclusive(false);
    checked->setChecked(false);
    m_group->setExclusive(true);
}

TButton *TSideTabbar::GetButton(int id) const
{
    return qobject_cast<TButton *>(m_group->button(id));
}

int TSideTabbar::CheckedId() const
{
    return m_group->checkedId();
}

void TSideTabbar::DisableAll()
{
    for (TButton *button : qAsConst(m_buttons))
        button->setEnabled(false);
}

void TSideTabbar::EnableAll()
{
    for (TButton *button : qAsConst(m_buttons))
        button->setEnabled(true);
}

void TSideTabbar::SetLook(bool expanded)
{
    for (TButton *button : qAsConst(m_buttons)) {
        button->setToolButtonStyle(expanded ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextOnly);
        button->setProperty("expandedToolbarButton", expanded);
        button->setStyleSheet(styleSheet()); // selectors on the property take effect again
    }
}

void TSideTabbar::ShowCompact()
{
    SetLook(false);
}

void TSideTabbar::ShowExpanded()
{
    SetLook(true);
}

int TSideTabbar::VisibleHeight() const
{
    // The bar's own rectangle as far as its ancestors leave it on screen (its children
    // cover it whole, so Qt's visible region, which leaves out opaque children, would be empty).
    if (!isVisible())
        return 0;
    QRect area = rect();
    for (const QWidget *widget = this; !widget->isWindow() && widget->parentWidget(); widget = widget->parentWidget()) {
        area.translate(widget->pos());
        area = area.intersected(widget->parentWidget()->rect());
    }
    return area.height();
}

void TSideTabbar::UpdateExpansion()
{
    const int visibleHeight = VisibleHeight();
    if (visibleHeight > ScaleToScreenHeight(55) * (GetButtonCount() - 1)) {
        ShowExpanded();
        m_expanded = true;
    } else {
        ShowCompact();
        m_expanded = false;
    }
}

void TSideTabbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UpdateExpansion();
}

bool TSideTabbar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && (watched == m_scroll || watched == m_scroll->viewport())) {
        event->ignore(); // travels on to the enclosing widgets
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

TSideTabbarSubmenu::TSideTabbarSubmenu(QWidget *tabButton)
    : QDialog(tabButton, Qt::Popup | Qt::FramelessWindowHint), m_tabButton(tabButton)
{
    setObjectName(QStringLiteral("SideTabbarSubmenu"));
    setWindowTitle(QCoreApplication::translate("SideTabbarSubmenu", "Form"));
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("layout"));
    m_layout->setSpacing(6);
    m_layout->setContentsMargins(6, 6, 6, 6);
}

int TSideTabbarSubmenu::Exec(TSideTabbar *bar, bool expanded, int upperLimit)
{
    m_bar = bar;
    m_expanded = expanded;
    m_upperLimit = upperLimit;
    if (!bar || bar->GetButtonCount() == 0)
        return m_result;
    connect(bar, &TSideTabbar::tabChanged, this, [this](int id) {
        m_result = id;
        accept();
        close();
    });
    QWidget *mainWindow = m_tabButton ? m_tabButton->window() : nullptr;
    QWidget *cover = nullptr;
    if (mainWindow) {
        cover = new QWidget(mainWindow);
        cover->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 0%)"));
        cover->setGeometry(0, 0, mainWindow->width(), mainWindow->height());
        cover->show();
    }
    const int w = m_tabButton ? m_tabButton->width() : 0;
    const int h = m_tabButton ? m_tabButton->height() : 0;
    setGeometry(0, 0, w, h * bar->GetButtonCount() + m_topOffset);
    setProperty("makeItBlack", true);
    m_layout->setContentsMargins(0, m_topOffset, 0, 0);
    m_layout->addWidget(bar);
    bar->show();
    if (RunModalDialog(*this) != QDialog::Accepted)
        m_result = -1;
    if (cover)
        cover->hide();
    m_bar = nullptr;
    QObject::disconnect(bar, nullptr, nullptr, nullptr);
    bar->UncheckAll();
    m_layout->removeWidget(bar);
    bar->setParent(nullptr); // the controller keeps it for the next popup
    delete cover;
    return m_result;
}

void TSideTabbarSubmenu::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_bar || !m_tabButton)
        return;
    if (m_expanded)
        m_bar->ShowExpanded();
    else
        m_bar->ShowCompact();
    const int w = m_tabButton->width();
    const int h = m_tabButton->height();
    // The tab button's lower right corner, walked up to the top-level window.
    QPoint p(w, h);
    p += pos();
    for (QWidget *widget = m_tabButton; widget; widget = widget->parentWidget()) {
        p += widget->pos();
        if (widget->isWindow())
            break;
    }
    int y = p.y() - height();
    if (y < m_upperLimit)
        y = p.y() - h - 5; // opens downwards, first button level with the tab
    const int c = ScreenScalingSwitch() ? int(std::lround(PrimaryScreenSize().width() * 0.0625)) : 120;
    const int x = m_tabButton->x() + c;
    setGeometry(x, y, width(), height());
}

void TSideTabbarSubmenu::mouseReleaseEvent(QMouseEvent *event)
{
    if (!rect().contains(event->pos())) {
        reject();
        close();
        return;
    }
    QDialog::mouseReleaseEvent(event);
}
