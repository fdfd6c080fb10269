#include "browser/window/TProjectsTable.h"

#include "browser/window/BrowserTables.h"
#include "browser/window/TProjectTableItem.h"
#include "common/ScreenScaling.h"

#include <QGridLayout>

#include <algorithm>

namespace {
namespace projects_table_detail {

// The name without its extension: the file name less its last three characters.
QString NameWithoutExtension(const TProject &project)
{
    return project.fileName.left(qMax(0, project.fileName.size() - 3));
}

} // namespace projects_table_detail
} // namespace

using namespace projects_table_detail;

TProjectsTable::TProjectsTable(QWidget *parent) : TWidgetTable(parent)
{
    qRegisterMetaType<TProjectActions>("TProjectActions");
    setObjectName(QStringLiteral("projectsTable"));
    setMouseTracking(true);
    if (!BrowserTables().projects)
        BrowserTables().projects = this;
    for (int i = 0; i < 4; ++i) {
        auto *wide = new TProjectTableItem(this);
        wide->hide();
        mWideRowPool.push_back(wide);
        auto *tile = new TProjectTableItem(this);
        tile->hide();
        mTileRowPool.push_back(tile);
    }
}

TProjectsTable::~TProjectsTable()
{
    if (BrowserTables().projects == this)
        BrowserTables().projects = nullptr;
}

void TProjectsTable::fillProjects(QList<TProject> projects)
{
    clearProjects();
    const bool smallView = mSmallView;
    mProjectCount = projects.size();
    std::sort(projects.begin(), projects.end(), [](const TProject &a, const TProject &b) { return a.date > b.date; });
    if (mProjectCount < 3)
        mSmallView = false;
    for (const TProject &project : projects)
        appendProject(project);
    mSmallView = smallView;
    mProjectCount = projects.size();
}

void TProjectsTable::appendProject(const TProject &project)
{
    const int line = mLineCount;
    if (!mSmallView)
        ++mLineCount;
    placeRow(project, line);
    if (mSmallView)
        ++mTileCount;
    m_projects.append(project);
}

TProjectTableItem *TProjectsTable::takeRow(std::vector<TProjectTableItem *> &pool)
{
    if (!pool.empty()) {
        TProjectTableItem *row = pool.back();
        pool.pop_back();
        return row;
    }
    ++m_created;
    return new TProjectTableItem(this);
}

void TProjectsTable::placeRow(const TProject &project, int line)
{
    TProjectTableItem *row = takeRow(mSmallView ? mTileRowPool : mWideRowPool);
    row->setProject(project);
    const int w = ScaleToScreenWidth(560);
    const int h = ScaleToScreenHeight(465);
    int column = 0;
    if (mSmallView) {
        row->setFixedSize(w, h);
        row->setGeometry(0, 0, w, h);
        if (mTileCount % 2 == 1) {
            line = mLineCount - 1;
            column = 1;
        } else {
            line = mLineCount;
            ++mLineCount;
        }
    } else {
        row->setMinimumWidth(width());
        row->setMaximumWidth(QWIDGETSIZE_MAX);
        row->setFixedHeight(h);
        row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        row->setGeometry(0, 0, width(), h);
    }
    addRow(row, line, column);
    row->setSmallFormat(mSmallView);
    if (!mRowsByName.contains(project.name))
        m_nameOrder.append(project.name);
    mRowsByName.insert(project.name, row);
}

void TProjectsTable::clearProjects()
{
    auto &pool = mSmallView ? mTileRowPool : mWideRowPool;
    for (const QString &name : m_nameOrder) {
        TProjectTableItem *row = mRowsByName.value(name);
        removeRow(row);
        pool.push_back(row);
    }
    for (QWidget *row : QList<QWidget *>(mRows)) {
        row->hide();
        removeRow(row);
    }
    for (TProjectTableItem *row : mWideRowPool)
        row->hide();
    for (TProjectTableItem *row : mTileRowPool)
        row->hide();
    mRowsByName.clear();
    m_nameOrder.clear();
    m_projects.clear();
    mTileCount = 0;
    mLineCount = 0;
    mProjectCount = 0;
}

void TProjectsTable::resetRowPools()
{
    clearProjects();
    for (TProjectTableItem *row : mWideRowPool)
        delete row;
    mWideRowPool.clear();
    clearRows();
}

TProjectTableItem *TProjectsTable::findProjectRow(const QString &name) const
{
    return mRowsByName.value(name, nullptr);
}

QWidget *TProjectsTable::projectRow(const QString &name) const
{
    return findProjectRow(name);
}

QStringList TProjectsTable::mobileFilePaths() const
{
    QStringList paths;
    for (const QString &name : m_nameOrder)
        paths << mRowsByName.value(name)->project().mobilePath;
    return paths;
}

void TProjectsTable::openProject(TProject *item)
{
    if (item)
        Q_EMIT projectAction(NameWithoutExtension(*item), item->folder, OpenProject);
}

void TProjectsTable::deleteProject(TProject *item)
{
    if (item)
        Q_EMIT projectAction(item->fileName, item->folder, DeleteProject);
}

void TProjectsTable::uploadProject(TProject *item)
{
    if (item)
        Q_EMIT projectAction(NameWithoutExtension(*item), item->folder, UploadProject);
}

void TProjectsTable::downloadProject(TProject *item)
{
    if (item)
        Q_EMIT projectAction(NameWithoutExtension(*item), item->folder, DownloadProject);
}

void TProjectsTable::shareProject(TProject *item)
{
    if (item)
        Q_EMIT projectAction(item->fileName, item->folder, ShareProject);
}

void TProjectsTable::shareProjectWithThirdParty(TProject *item, QString email)
{
    if (item)
        Q_EMIT projectAction(item->fileName, email, ShareProjectWithThirdParty);
}

void TProjectsTable::cancelAction(TProject *item)
{
    if (item)
        Q_EMIT projectAction(NameWithoutExtension(*item), QString(), CancelProjectUpload);
}

void TProjectsTable::mousePressEvent(QMouseEvent *event)
{
    TWidgetTable::mousePressEvent(event);
}

void TProjectsTable::mouseDoubleClickEvent(QMouseEvent *)
{}
