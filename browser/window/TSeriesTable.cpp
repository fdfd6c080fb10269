#include "browser/window/TSeriesTable.h"

#include "browser/database/TStudyDatabase.h"
#include "browser/window/BrowserTables.h"
#include "browser/window/TSeriesTableItem.h"
#include "browser/window/WidgetKit.h"
#include "common/ScreenScaling.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>

namespace {
namespace series_table_detail {

QString SeriesStoragePath(const QString &tail)
{
    QString path = TablesDatabaseFolder() + QStringLiteral("/Storage/") + tail;
    path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

// "AlwaysFindSubseries" read as a boolean: present and neither empty, "0" nor "false".
bool SubSeriesSettingOn()
{
    const QString text = AlwaysFindSubseriesText().trimmed();
    return !text.isEmpty() && text != QLatin1String("0") &&
           text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

} // namespace series_table_detail
} // namespace

using namespace series_table_detail;

TSeriesTable::TSeriesTable(TStudyDatabase *database, QWidget *parent) : QTableWidget(parent), mDatabase(database)
{
    qRegisterMetaType<TSeries *>("TSeries*");
    setSortingEnabled(true);
    setDropIndicatorShown(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setVisible(false);
    verticalHeader()->setVisible(false);
    setColumnCount(4);
    retranslateHeaders();
    setColumnHidden(0, true);
    setColumnHidden(1, true);
    horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    setMouseTracking(true);
    setShowGrid(false);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setObjectName(QStringLiteral("seriesTable"));
    if (!BrowserTables().series)
        BrowserTables().series = this;
}

TSeriesTable::~TSeriesTable()
{
    if (BrowserTables().series == this)
        BrowserTables().series = nullptr;
}

void TSeriesTable::retranslateHeaders()
{
    setHorizontalHeaderLabels({tr("Study ID"), tr("Series ID"), tr("Series desc."), tr("Series desc. small")});
}

void TSeriesTable::fillFromDatabase(const QString &studyKey)
{
    mStudyId = studyKey;
    QApplication::restoreOverrideCursor();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setSortingEnabled(false);
    QList<TSeries> list;
    if (mDatabase)
        mDatabase->GetSeries(studyKey, QStringLiteral("*"), list);
    mCurrentSeries = nullptr;
    setRowCount(0); // the previous row widgets go with their cells
    setRowCount(list.size());
    int count = list.size();
    for (int row = 0; row < list.size(); ++row) {
        if (list[row].series_instance_UID == QLatin1String("SavedImages"))
            --count;
        else
            addSeriesRow(&list[row], row);
        setRowHeight(row, ScaleToScreenHeight(475));
    }
    m_countText = tr("DICOM Images (") + QString::number(count) + QLatin1Char(')');
    if (BrowserTableHooks().setSeriesCountText)
        BrowserTableHooks().setSeriesCountText(m_countText);
    setColumnHidden(0, true);
    setColumnHidden(1, true);
    setColumnHidden(3, true);
    setColumnHidden(2, false);
    setSortingEnabled(true);
    if (list.size() > 1)
        Q_EMIT selected(studyKey, list.first().series_instance_UID);
    QApplication::restoreOverrideCursor();
    mSeriesList = list;
    mCurrentSeries = nullptr;
}

void TSeriesTable::addSeriesRow(TSeries *series, int row)
{
    auto *rowWidget = new TSeriesTableItem(this);
    rowWidget->setSeries(series, mDatabase);
    setSortingEnabled(false);
    const int height = ScaleToScreenHeight(465);
    rowWidget->setFixedHeight(height);
    rowWidget->setMinimumWidth(width());
    rowWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    rowWidget->setGeometry(0, 0, width(), height);
    setCellWidget(row, 2, rowWidget);
    rowWidget->setUploadVisible(TablesCloudSessionOpen());
    connect(rowWidget, &TSeriesTableItem::uploadClicked, this, [this](TSeries *s) { Q_EMIT uploadClicked(s); });
    connect(rowWidget, &TSeriesTableItem::cancelClicked, this, [this](TSeries *s) { Q_EMIT cancelClicked(s); });
}

void TSeriesTable::openSeries(const QString &seriesKey)
{
    if (seriesKey == QLatin1String("SavedImages"))
        return;
    const TBrowserTableHooks &hooks = BrowserTableHooks();
    const bool loader = hooks.loaderExists && hooks.loaderExists();
    if (loader && hooks.setProjectFolder)
        hooks.setProjectFolder(SeriesStoragePath(mStudyId + QStringLiteral("/Projects/")));
    if (mStudyId.isEmpty())
        return;
    if (SubSeriesSettingOn()) {
        Q_EMIT callSubSeries(mStudyId, seriesKey);
        return;
    }
    if (loader)
        loadSeries(seriesKey);
}

void TSeriesTable::loadSeries(const QString &seriesKey)
{
    const TBrowserTableHooks &hooks = BrowserTableHooks();
    const QString folder = SeriesStoragePath(mStudyId + QLatin1Char('/') + seriesKey + QLatin1Char('/'));
    QStringList files;
    if (mDatabase)
        mDatabase->GetImageFileNames(mStudyId, seriesKey, files, folder);
    if (hooks.setProjectFolder)
        hooks.setProjectFolder(SeriesStoragePath(mStudyId + QStringLiteral("/Projects/")));
    if (hooks.setLoadMode)
        hooks.setLoadMode(1);
    if (hooks.loadFiles)
        hooks.loadFiles(files);
}

void TSeriesTable::setUploadVisible(bool visible)
{
    for (int row = 0; row < rowCount(); ++row)
        if (auto *rowWidget = qobject_cast<TSeriesTableItem *>(cellWidget(row, 2)))
            rowWidget->setUploadVisible(visible);
}

TSeriesTableItem *TSeriesTable::findSeriesItem(const QString &seriesKey) const
{
    for (int row = 0; row < rowCount(); ++row) {
        auto *rowWidget = qobject_cast<TSeriesTableItem *>(cellWidget(row, 2));
        if (rowWidget && rowWidget->seriesId() == seriesKey)
            return rowWidget;
    }
    return nullptr;
}

void TSeriesTable::updateTbl(QString newId)
{
    if (newId.isEmpty()) {
        setRowCount(0);
        repaint();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TablesLog(QStringLiteral("update series table"));
    if (mStudiesTable)
        fillFromDatabase(newId);
    QApplication::restoreOverrideCursor();
}

void TSeriesTable::mousePressEvent(QMouseEvent *event)
{
    QTableWidget::mousePressEvent(event);
    auto *rowWidget = qobject_cast<TSeriesTableItem *>(cellWidget(currentRow(), currentColumn()));
    if (!rowWidget)
        return;
    const QString seriesKey = rowWidget->seriesId();
    const TBrowserTableHooks &hooks = BrowserTableHooks();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!hooks.loaderExists || !hooks.loaderExists()) {
        QApplication::restoreOverrideCursor();
        return;
    }
    const int mode = hooks.loadMode ? hooks.loadMode() : 1;
    if (mode == 1) {
        Q_EMIT selected(mStudyId, seriesKey);
    } else if (mode == 2 || mode == 3) {
        for (int column = 0; column < columnCount(); ++column)
            if (QTableWidgetItem *cell = item(currentRow(), column))
                cell->setBackground(mode == 2 ? Qt::green : Qt::darkGreen);
        QStringList names;
        if (mDatabase)
            mDatabase->GetImageFileNames(mStudyId, seriesKey, names, QString());
        if (hooks.clearFileList)
            hooks.clearFileList();
        if (names.size() == 1) {
            ShowMessageBox(nullptr, QMessageBox::Critical, tr("Praxolite 3D"),
                           tr("Series must contain more than just one image!"));
            QApplication::restoreOverrideCursor();
            return;
        }
        QStringList files;
        for (const QString &name : names)
            files << SeriesStoragePath(mStudyId + QLatin1Char('/') + seriesKey + QLatin1Char('/') + name);
        if (hooks.loadFiles)
            hooks.loadFiles(files);
        if (hooks.setLoadMode)
            hooks.setLoadMode(mode == 2 ? 3 : 1);
        if (mode == 3)
            fillFromDatabase(mStudyId);
    }
    QApplication::restoreOverrideCursor();
}

void TSeriesTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableWidget::mouseDoubleClickEvent(event);
}

void TSeriesTable::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape && BrowserTableHooks().requestAbort &&
        (BrowserTableHooks().loaderExists && BrowserTableHooks().loaderExists()))
        BrowserTableHooks().requestAbort();
    if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down)
        QTableWidget::keyPressEvent(event);
    else
        event->accept();
}

void TSeriesTable::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
}
