#include "browser/window/TMainToolbar.h"

#include "browser/window/WidgetKit.h"
#include "common/ScreenScaling.h"
#include "common/StyleSheet.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>

namespace {
namespace main_toolbar_detail {

QWidget *ButtonGroup(const char *name, QHBoxLayout *&layout, int rightMargin, QWidget *parent)
{
    auto *group = new QWidget(parent);
    group->setObjectName(QLatin1String(name));
    group->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    group->setMinimumSize(100, 0);
    layout = new QHBoxLayout(group);
    layout->setSpacing(10);
    layout->setContentsMargins(0, 3, rightMargin, 0);
    return group;
}

} // namespace main_toolbar_detail
} // namespace

using namespace main_toolbar_detail;

TMainToolbar::TMainToolbar(QWidget *parent) : QToolBar(parent)
{
    m_central = new QWidget(this);
    m_central->setObjectName(QStringLiteral("mainToolbarForm"));
    m_central->setWindowTitle(QStringLiteral("Form"));
    m_central->resize(1599, 73);
    m_central->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_central->setProperty("blackBackground", true);
    auto *outer = new QHBoxLayout(m_central);
    outer->setSpacing(5);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QHBoxLayout;
    inner->setContentsMargins(0, -1, 0, -1);
    outer->addLayout(inner);
    auto *body = new QWidget(m_central);
    body->setObjectName(QStringLiteral("widget_2"));
    body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    inner->addWidget(body);
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(-1, 0, -1, 0);
    grid->addWidget(ButtonGroup("leftButtons", m_left, 25, body), 0, 0);

    auto *titleWidget = new QWidget(body);
    titleWidget->setObjectName(QStringLiteral("titleWiget"));
    auto *titleGrid = new QGridLayout(titleWidget);
    titleGrid->setSpacing(0);
    titleGrid->setContentsMargins(0, 0, 0, 0);
    auto *titleInner = new QGridLayout;
    titleInner->setContentsMargins(-1, -1, -1, 5);
    titleGrid->addLayout(titleInner, 0, 0);
    auto *logoRow = new QHBoxLayout;
    logoRow->addStretch();
    m_logo = new QLabel(titleWidget);
    m_logo->setObjectName(QStringLiteral("titleLbl"));
    m_logo->setStyleSheet(QStringLiteral("color: #cde5ff;"));
    m_logo->setAlignment(Qt::AlignCenter);
    logoRow->addWidget(m_logo);
    logoRow->addStretch();
    titleInner->addLayout(logoRow, 0, 0);
    m_title = new QLabel(titleWidget);
    m_title->setObjectName(QStringLiteral("patientNameLbl"));
    m_title->setProperty("toolbarTitle", true);
    m_title->setAlignment(Qt::AlignCenter);
    titleInner->addWidget(m_title, 1, 1);
    QFont helvetica(QStringLiteral("Helvetica 45 Light"), 18);
    m_logo->setFont(helvetica);
    m_title->setFont(helvetica);
    grid->addWidget(titleWidget, 0, 1);
    grid->addWidget(ButtonGroup("rightButtons", m_right, 0, body), 0, 2);

    setContentsMargins(0, 0, 0, 0);
    addWidget(m_central);
    setIconSize(QSize(ScaleToScreenWidth(40), ScaleToScreenHeight(40)));
    setMovable(false);
    setFloatable(false);
    m_logo->setPixmap(QPixmap(QCoreApplication::applicationDirPath() +
                              QStringLiteral("/../Resources/orvan5-opener/logo.png")));
    QFont roboto(QStringLiteral("Roboto Light Regular"));
    roboto.setPixelSize(ScaleByScreenHeight(16));
    m_logo->setFont(roboto);
    LoadStyleSheet(QStringLiteral("global_opener_stylesheet.txt"), this);
    LoadStyleSheet(QStringLiteral("global_opener_stylesheet.txt"), m_central);
}

void TMainToolbar::AddToolbarButton(QWidget *widget, bool left)
{
    (left ? m_left : m_right)->addWidget(widget);
}

void TMainToolbar::SetupToolbarButton(TButton *button, const QString &caption)
{
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    button->setToolTip(caption);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(ScaleToScreenWidth(32), ScaleToScreenHeight(32)));
    button->setFixedWidth(std::max(button->fontMetrics().horizontalAdvance(caption) + 10, ScaleToScreenWidth(80)));
    button->setFixedHeight(ScaleToScreenHeight(60));
    button->setStyleSheet(QStringLiteral("background: transparent;"));
    // Only the planning window shows button information; other parents have no such slot.
    QWidget *window = parentWidget();
    if (window && window->metaObject()->indexOfSlot("InfoChangeOnButtonEnter()") >= 0)
        connect(button, SIGNAL(buttonEnterSignal()), window, SLOT(InfoChangeOnButtonEnter()));
}

void TMainToolbar::SetToolbarTitle(const QString &title)
{
    QString text = title;
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    m_title->setText(text);
}

QString TMainToolbar::toolbarTitle() const
{
    return m_title->text();
}
