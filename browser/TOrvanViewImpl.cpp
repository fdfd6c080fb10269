#include "browser/TOrvanViewImpl.h"

#include "common/Settings.h"

#include <QLabel>
#include <QScrollArea>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
TOrvanViewImpl *g_browserWindow = nullptr;

struct PageSpec {
    const char *page;
    const char *tabText;
    const char *title;
    const char *holder;
};

const PageSpec kPages[] = {
    {"tabProjects", QT_TRANSLATE_NOOP("tabControllerForm", "Projects"), QT_TRANSLATE_NOOP("tabControllerForm", "Projects"), "projectsHolderLayout"},
    {"tabImages", QT_TRANSLATE_NOOP("tabControllerForm", "Images"), QT_TRANSLATE_NOOP("tabControllerForm", "DICOM Images"), "seriesHolderLayout"},
    {"tab3d", QT_TRANSLATE_NOOP("tabControllerForm", "3D Objects"), QT_TRANSLATE_NOOP("tabControllerForm", "3D Objects"), "objectsHolderLayout"},
    {"tabPictures", QT_TRANSLATE_NOOP("tabControllerForm", "Pictures"), QT_TRANSLATE_NOOP("tabControllerForm", "Pictures"), "imagesHolderLayout"},
    {"tabDocuments", QT_TRANSLATE_NOOP("tabControllerForm", "Documents"), QT_TRANSLATE_NOOP("tabControllerForm", "Documents"), "documentsHolderLayout"},
    {"tabNotifications", QT_TRANSLATE_NOOP("tabControllerForm", "Notifications"), QT_TRANSLATE_NOOP("tabControllerForm", "Notifications"), "notificationsHolderLayout"},
};
} // namespace

TOrvanViewImpl *BrowserWindow() { return g_browserWindow; }
void SetBrowserWindow(TOrvanViewImpl *window) { g_browserWindow = window; }

TOrvanViewImpl::TOrvanViewImpl(QWidget *parent, Qt::WindowFlags flags) : OrvanOpen(parent, flags)
{
    BuildTabArea();
    setWindowTitle(ReadStringSetting(QStringLiteral("CompanyInfo"), QStringLiteral("Title"), QStringLiteral("Praxolite 5")));
    const QByteArray geometry = openOpenIni()->value(QStringLiteral("MainForm/Geometry")).toByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        resize(1600, 900);
}

TOrvanViewImpl::~TOrvanViewImpl() = default;

void TOrvanViewImpl::BuildTabArea()
{
    m_tabHost = new QWidget(this);
    m_tabHost->setObjectName(QStringLiteral("tabController"));
    auto *hostLayout = new QVBoxLayout(m_tabHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    m_tabWidget = new QTabWidget(m_tabHost);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    hostLayout->addWidget(m_tabWidget);

    for (const PageSpec &spec : kPages) {
        auto *page = new QWidget;
        page->setObjectName(QLatin1String(spec.page));
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 25, 0, 0);
        auto *scroll = new QScrollArea(page);
        scroll->setWidgetResizable(true);
        auto *contents = new QWidget;
        auto *holder = new QVBoxLayout(contents);
        holder->setObjectName(QLatin1String(spec.holder));
        holder->setContentsMargins(0, 0, 30, 0);
        holder->addStretch(1);
        scroll->setWidget(contents);
        pageLayout->addWidget(scroll);
        if (qstrcmp(spec.page, "tabProjects") == 0) {
            scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        m_tabWidget->addTab(page, QCoreApplication::translate("tabControllerForm", spec.tabText));
    }
    tabWidgetHolder->layout()->addWidget(m_tabHost);
}

QVBoxLayout *TOrvanViewImpl::holderLayout(const QString &name) const
{
    return m_tabWidget->findChild<QVBoxLayout *>(name);
}

void TOrvanViewImpl::finishStartup()
{
    searchLineEdit->setClearButtonEnabled(true);
}
