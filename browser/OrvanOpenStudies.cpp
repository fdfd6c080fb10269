// The studies list of the browser window: reload, search, the sort and filter menu, the
// selection of a study and each study's status.
#include "browser/OrvanOpen.h"
#include "cloud/widgets/ChatWidgets.h"
#include "cloud/QOrvanRUZDelegate.h"
#include "cloud/CloudClient.h"

#include "browser/loader/TLoader.h"
#include "browser/window/ProjectCollection.h"
#include "browser/window/StudyListing.h"
#include "browser/window/TFileTable.h"
#include "browser/window/TOrvanOpenToolbar.h"
#include "browser/window/TProjectsTable.h"
#include "browser/window/TSeriesTable.h"
#include "browser/window/TStudiesTable.h"
#include "common/ScreenScaling.h"

#include <QLabel>
#include "common/SimpleLogger.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QTabWidget>

bool OrvanOpen::cloudMode() const
{
    return toolbar && toolbar->cloudMode();
}

QString OrvanOpen::tabCaption(int index) const
{
    if (index >= 0 && index < tabTitleLabels.size())
        return tabTitleLabels[index]->text();
    return detailTabs ? detailTabs->tabText(index) : QString();
}

void OrvanOpen::setTabCaption(int index, const QString &text)
{
    // The titles are labels over the tab bar once the window made them.
    if (index >= 0 && index < tabTitleLabels.size()) {
        tabTitleLabels[index]->setText(text);
        positionSmallFormatBtn(-1);
    } else if (detailTabs && index < detailTabs->count()) {
        detailTabs->setTabText(index, text);
    }
}

void OrvanOpen::reloadStudiesTable()
{
    if (!studiesReloadMutex.tryLock())
        return;
    if (studiesTable) {
        studiesTable->setCloudStudies(StudiesFromCloudProjects(cloudClient()));
        studiesTable->fillFromDatabase();
        setStudiesStatus();
        studiesTable->viewport()->update();
    }
    if (projectsTable)
        projectsTable->clear();
    for (TFileTable *table : {imagesTable, documentsTable, objectsTable})
        if (table)
            table->setFiles({}, true);
    setTabCaption(0, tr("Projects"));
    setTabCaption(1, tr("DICOM Images"));
    setTabCaption(2, tr("3D Objects"));
    setTabCaption(3, tr("Pictures"));
    setTabCaption(4, tr("Documents"));
    setTabCaption(5, tr("Notifications"));
    if (studiesTable) {
        studiesTable->selectFirstStudy();
        if (studiesTable->rowCount() > 0)
            studiesTable->selectRow(0);
    }
    studiesReloadMutex.unlock();
}

void OrvanOpen::searchTextChanged()
{
    if (searchBusy)
        return;
    searchBusy = true;
    if (studiesTable)
        studiesTable->setSearchText(searchLineEdit->text());
    reloadStudiesTable();
    searchBusy = false;
}

QMenu *OrvanOpen::buildSortMenu()
{
    auto *menu = new QMenu;
    menu->setObjectName(QStringLiteral("sortMenu"));
    const int currentSort = studiesTable ? studiesTable->sortType() : 0;
    const int currentFilter = studiesTable ? studiesTable->filterType() : 0;
    menu->addSection(QStringLiteral("Sort by"));
    const std::pair<const char *, int> sorts[] = {
        {QT_TR_NOOP("None"), SortNone},
        {QT_TR_NOOP("Name AZ"), SortNameAsc},
        {QT_TR_NOOP("Name ZA"), SortNameDesc},
        {QT_TR_NOOP("Doctor's name AZ"), SortDoctorAsc},
        {QT_TR_NOOP("Doctor's name ZA"), SortDoctorDesc},
        {QT_TR_NOOP("Date of birth"), SortBirthAsc},
        {QT_TR_NOOP("Date of birth Desc"), SortBirthDesc},
        {QT_TR_NOOP("Last modified"), SortModifiedAsc},
        {QT_TR_NOOP("Last modified Desc"), SortModifiedDesc},
        {QT_TR_NOOP("Status"), SortStatusAsc},
        {QT_TR_NOOP("Status Desc"), SortStatusDesc},
    };
    for (const auto &sort : sorts) {
        QAction *action = menu->addAction(tr(sort.first));
        action->setData(sort.second);
        if (sort.second == currentSort) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        const int value = sort.second;
        connect(action, &QAction::triggered, this, [this, value] {
            if (studiesTable)
                studiesTable->setSortType(value);
            reloadStudiesTable();
        });
    }
    menu->addSection(QStringLiteral("Filter by"));
    const std::pair<const char *, int> filters[] = {{QT_TR_NOOP("All patients"), FilterAll},
                                                    {QT_TR_NOOP("My patients"), FilterMine},
                                                    {QT_TR_NOOP("Shared patients"), FilterShared}};
    for (const auto &filter : filters) {
        QAction *action = menu->addAction(tr(filter.first));
        action->setData(filter.second);
        if (filter.second == currentFilter) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        const int value = filter.second;
        connect(action, &QAction::triggered, this, [this, value] {
            if (studiesTable)
                studiesTable->setFilterType(value);
            reloadStudiesTable();
        });
    }
    menu->setStyleSheet(menu->styleSheet() + QStringLiteral("QMenu::item { padding-left: ") +
                        QString::number(ScaleToScreenHeight(25)) + QStringLiteral("px; padding-right: ") +
                        QString::number(ScaleToScreenHeight(-25)) + QStringLiteral(";}"));
    // Wide enough for its longest entry beside the check mark: none is cut off.
    int widest = 0;
    for (const QAction *action : menu->actions())
        widest = std::max(widest, menu->fontMetrics().horizontalAdvance(action->text()));
    menu->setMinimumWidth(widest + ScaleToScreenWidth(70));
    return menu;
}

void OrvanOpen::sortDownPressed()
{
    QMenu *menu = buildSortMenu();
    menu->exec(QCursor::pos());
    delete menu;
}

void OrvanOpen::studySelected(QString studyId)
{
    LogLine(QStringLiteral("selected study ") + studyId);
    updateTables(studyId);
    if (detailTabs)
        detailTabs->setCurrentIndex(projectsTable && projectsTable->projectCount() > 0 ? 0 : 1);
    // The new study's whole thread is shown: the panel starts empty and asks for it.
    if (chatPanel)
        chatPanel->clearMessages();
    m_cloudBridge->lastChatMessageId = 0;
    if (hasCloudSession())
        cloudClient()->SendRequest(cloudClient()->ChatGet(studyId.toStdString(), std::string(), ruz::DateTime()),
                                   nullptr);
    setStudyStatus(studyId);
}

void OrvanOpen::setStudiesStatus()
{
    if (!studiesTable)
        return;
    const QList<TStudy> studies = studiesTable->displayedStudies();
    for (const TStudy &study : studies)
        setStudyStatus(study.study_instance_UID);
}

void OrvanOpen::setStudyStatus(QString studyId)
{
    if (!studiesTable)
        return;
    TStudy study = studiesTable->studyRecord(studyId);
    TStudiesTableItem *row = studiesTable->studyItem(studyId);
    if (!row)
        return;
    // Without a remote project the study is never marked deleted and always needs upload.
    study.isDeletedLocally = false;
    const QList<TProject> projects = collectProjects(studyId);
    if (!projects.isEmpty())
        study.study_datetime = NewestProject(projects).date.toString(QStringLiteral("yyyyMMdd"));
    study.hasUploadableFiles = true;
    row->setStudy(study);
    row->setProjectReady(!projects.isEmpty());
}

void OrvanOpen::updateStudyStatus(QString study)
{
    if (study != currentStudyId)
        return;
    const QList<TProject> projects = collectProjects(study);
    if (projects.isEmpty()) {
        studySelected(study);
        return;
    }
    TStudiesTableItem *row = studiesTable ? studiesTable->studyItem(study) : nullptr;
    if (row) {
        row->study().study_datetime = NewestProject(projects).date.toString(QStringLiteral("yyyyMMdd"));
        row->refresh();
        row->update();
    }
}

void OrvanOpen::addFusionPressed()
{
    const int mode = openOpenIni() ? openOpenIni()->value(QStringLiteral("Fusion/Mode"), 1).toInt() : 1;
    TLoader *processLoader = ProcessLoader();
    if (!processLoader)
        return;
    if (mode == 1) {
        processLoader->slot = 2; // the next series becomes the second volume for fusion
        return;
    }
    processLoader->slot = 1;
    processLoader->files.clear();
    if (seriesTable)
        seriesTable->fillForStudy(currentStudyId);
}

void OrvanOpen::localDBPressed()
{
    if (!studiesTable)
        return;
    studiesTable->openMode = 1;
    studiesTable->fillFromDatabase();
    setStudiesStatus();
    studiesTable->setCurrentCell(0, 0);
    studiesTable->selectRow(0);
    if (QTableWidgetItem *first = studiesTable->item(0, 0)) {
        currentStudyId = first->text();
        if (seriesTable)
            seriesTable->fillForStudy(currentStudyId);
    }
}

void OrvanOpen::processFinished()
{
    // No operation of the browser starts an external process that leaves these set yet.
    if (!m_temporaryPath.isEmpty()) {
        QFileInfo(m_temporaryPath).isDir() ? QDir(m_temporaryPath).removeRecursively() : QFile::remove(m_temporaryPath);
        m_temporaryPath.clear();
    }
    delete m_externalProcess;
    m_externalProcess = nullptr;
}

void OrvanOpen::sliderMove(int value)
{
    sliderPosition = value;
    update();
}

void OrvanOpen::twCellDoubleClicked(int, int)
{
    if (studiesTable)
        studiesTable->openMode = 1;
}
