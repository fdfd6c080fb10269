// The tab area's titles and the projects page's format toggle: Qt's tab texts stay empty and
// a white label lies over each tab, cut to the room the tab bar leaves; two buttons over the
// right end of the Projects tab switch the projects table between a list and small tiles.
#include "browser/TOrvanViewImpl.h"

#include "browser/window/TClickLabel.h"
#include "browser/window/TProjectsTable.h"
#include "browser/window/TStudiesTable.h"
#include "common/ConfirmDialog.h"
#include "common/ScreenScaling.h"
#include "common/Settings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

namespace {
namespace view_tabs_detail {

QIcon OpenerIcon(const char *name)
{
    return QIcon(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/orvan5-opener/") +
                 QLatin1String(name));
}

bool AdjustForResolution()
{
    return ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("AdjustForResolution"), 0) != 0;
}

QSize PrimaryScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1920, 1080);
}

// value scaled from a 1920 x 1080 screen when the resolution adjustment is on.
int ScaledFromHeight(int value)
{
    return AdjustForResolution() ? static_cast<int>(std::lround(PrimaryScreenSize().height() * value / 1080.0)) : value;
}
int ScaledFromWidth(int value)
{
    return AdjustForResolution() ? static_cast<int>(std::lround(PrimaryScreenSize().width() * value / 1920.0)) : value;
}

TPButton *FormatButton(const char *name, const char *icon, QWidget *parent)
{
    auto *button = new TPButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFlat(true);
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setIcon(OpenerIcon(icon));
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; }"));
    button->setIconSize(QSize(ScaleToScreenWidth(25), ScaleToScreenHeight(25)));
    return button;
}

} // namespace view_tabs_detail
} // namespace

using namespace view_tabs_detail;

void TOrvanViewImpl::BuildTabTitles()
{
    QTabBar *bar = m_tabWidget->tabBar();
    m_formatSwitch = new QWidget(bar);
    m_formatSwitch->setObjectName(QStringLiteral("smallFormatSwitch"));
    auto *switchLayout = new QHBoxLayout(m_formatSwitch);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    switchLayout->setSpacing(1);
    listFormatBtn = FormatButton("listFormatButton", "ik_list_select.png", m_formatSwitch);
    gridFormatBtn = FormatButton("gridFormatButton", "ik_grid.png", m_formatSwitch);
    switchLayout->addWidget(listFormatBtn);
    switchLayout->addWidget(gridFormatBtn);
    listFormatBtn->setChecked(true);
    listFormatBtn->setDefault(true);
    m_formatSwitch->hide();
    // Choosing the list unchecks the grid button, which reports false.
    connect(gridFormatBtn, &QPushButton::toggled, this, &TOrvanViewImpl::smallFormatBtnClicked);

    const int pixels = ScaledFromHeight(16);
    const QString sheet = QStringLiteral("QLabel { background: transparent; color: white; font: %1px \"Roboto Light "
                                         "Regular\"; }")
                              .arg(pixels);
    static const char *const titles[] = {QT_TR_NOOP("Projects"),  QT_TR_NOOP("DICOM Images"),
                                         QT_TR_NOOP("3D Objects"), QT_TR_NOOP("Pictures"),
                                         QT_TR_NOOP("Documents"), QT_TR_NOOP("Notifications")};
    QFont font(QStringLiteral("Roboto Light Regular"));
    font.setPixelSize(pixels);
    // Each tab is wide enough for its title with a count ("Notifications (999)").
    const int widest = QFontMetrics(font).horizontalAdvance(tr("Notifications") + QStringLiteral(" (999)"));
    bar->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: %1px; }").arg(widest + ScaledFromWidth(15) * 2));
    for (int i = 0; i < m_tabWidget->count(); ++i) {
        auto *label = new QLabel(bar);
        label->setObjectName(QStringLiteral("tabTitle%1").arg(i));
        label->setStyleSheet(sheet);
        label->setFont(font);
        label->setText(i < 6 ? tr(titles[i]) : QString());
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        tabTitleLabels << label;
        m_tabWidget->setTabText(i, QString());
    }
    positionSmallFormatBtn(-1);
    for (QToolButton *arrow : bar->findChildren<QToolButton *>())
        connect(arrow, &QToolButton::clicked, this, [this] { positionSmallFormatBtn(-1); });
}

void TOrvanViewImpl::positionSmallFormatBtn(int)
{
    if (!m_formatSwitch || !m_tabWidget)
        return;
    QTabBar *bar = m_tabWidget->tabBar();
    const QRect first = bar->tabRect(0);
    m_formatSwitch->adjustSize();
    m_formatSwitch->move(first.right() - ScaleToScreenWidth(75), first.top() + ScaleToScreenHeight(18));
    m_formatSwitch->setVisible(projectsTable && projectsTable->projectCount() > 2);
    m_formatSwitch->raise();

    const QList<QToolButton *> arrows = bar->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
    const int arrowWidth = arrows.size() >= 2 ? arrows.first()->width() : 0;
    const int dy = ScaledFromHeight(20);
    const int dx = ScaledFromWidth(15);
    const int margin = ScaledFromWidth(20);
    for (int i = 0; i < tabTitleLabels.size() && i < bar->count(); ++i) {
        QLabel *label = tabTitleLabels[i];
        const int wanted = label->fontMetrics().horizontalAdvance(label->text());
        const int left = bar->tabRect(i).left();
        const int room = (bar->width() - 2 * arrowWidth) - margin - left;
        label->move(left + dx, first.top() + dy);
        label->setFixedWidth(std::max(0, std::min(wanted, room)));
        label->raise();
        label->update();
    }
}

void TOrvanViewImpl::smallFormatBtnClicked(bool toggled)
{
    if (QSettings *ini = openOpenIni())
        ini->setValue(QStringLiteral("MainSettings/SmallProjectFormat"), toggled ? 1 : 0);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_tabWidget->setCurrentIndex(0);
    projectsTable->setLargeView(toggled);
    projectsTable->resetRowPools();
    updateProjectsTable(currentStudyId);
    QApplication::restoreOverrideCursor();
}

void TOrvanViewImpl::tabWidgetChanged(int)
{
    manageSeenNotifications(); // also places the format switch again
}

void TOrvanViewImpl::PlaceStudiesPanelOverlays()
{
    const int height = studiesHolderTable->height();
    shadowLabel->setGeometry(studiesHolderTable->width() - ScaleToScreenWidth(40), 0, ScaleToScreenWidth(20), height);
    shadowLabel->lower();
    studiesScrollBar->setGeometry(0, 0, ScaleToScreenWidth(8), height);
    studiesScrollBar->raise();
}

void TOrvanViewImpl::showHideStudiesScrollbar(int, int max)
{
    studiesScrollBar->setVisible(max != 0);
    update();
}

void TOrvanViewImpl::resizeEvent(QResizeEvent *event)
{
    OrvanOpen::resizeEvent(event);
    positionSmallFormatBtn(-1);
    PlaceStudiesPanelOverlays();
    if (clearSearchLabel)
        clearSearchLabel->setGeometry(searchLineEdit->width() - ScaleToScreenWidth(25), ScaleToScreenHeight(2),
                                      ScaleToScreenWidth(24), ScaleToScreenHeight(24));
}

void TOrvanViewImpl::showEvent(QShowEvent *event)
{
    OrvanOpen::showEvent(event);
    positionSmallFormatBtn(-1);
    PlaceStudiesPanelOverlays();
    ScheduleOfflineCheck();
}
