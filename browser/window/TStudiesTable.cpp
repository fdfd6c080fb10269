#include "browser/window/TStudiesTable.h"

#include "browser/database/TStudyDatabase.h"
#include "browser/window/BrowserTables.h"
#include "browser/window/StudyListing.h"
#include "browser/window/WidgetKit.h"
#include "common/ScreenScaling.h"

#include <QApplication>

#include <algorithm>
#include <QVBoxLayout>
#include <QPushButton>
#include <QLabel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>

TStudiesTable::TStudiesTable(TStudyDatabase *database, QSettings *browserSettings, QWidget *parent)
    : QTableWidget(parent), mDatabase(database), m_settings(browserSettings)
{
    setMouseTracking(true);
    setSortingEnabled(true);
    setDropIndicatorShown(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("Study ID our"), tr("Description")});
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setCascadingSectionResizes(true);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setVisible(false);
    setColumnHidden(0, true);
    setColumnHidden(1, false);
    setShowGrid(false);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    mScrollBar = new QScrollBar(Qt::Vertical, this);
    setScrollBarStyle(false);
    setVerticalScrollBar(mScrollBar);
    setStyleSheet(QStringLiteral("background-color:  transparent;"));
    setObjectName(QStringLiteral("studiesTable"));

    if (!m_settings)
        m_settings = TablesBrowserSettings();
    if (m_settings) {
        mSortType = m_settings->value(QStringLiteral("MainSettings/SortType"), 0).toInt();
        m_settings->setValue(QStringLiteral("MainSettings/SortType"), mSortType);
        mFilterType = m_settings->value(QStringLiteral("MainSettings/FilterType"), 0).toInt();
        m_settings->setValue(QStringLiteral("MainSettings/FilterType"), mFilterType);
    }
    if (!BrowserTables().studies)
        BrowserTables().studies = this;
}

TStudiesTable::~TStudiesTable()
{
    if (BrowserTables().studies == this)
        BrowserTables().studies = nullptr;
}

void TStudiesTable::fillFromDatabase()
{
    setUpdatesEnabled(false);
    clearContents();
    setRowCount(0); // new lines start at the default height
    QApplication::restoreOverrideCursor();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<TStudy> local;
    if (mDatabase)
        mDatabase->GetStudies(QStringLiteral("*"), local, false);
    const bool cloud = BrowserTableHooks().cloudMode ? BrowserTableHooks().cloudMode() : m_cloudMode;
    if (cloud) {
        // The local values travel into the kept cloud list itself.
        for (TStudy &cloud : mCloudStudies) {
            for (const TStudy &study : local) {
                if (study.study_instance_UID == cloud.study_instance_UID) {
                    cloud.is_cloned = study.is_cloned;
                    cloud.original_path_for_clones = study.original_path_for_clones;
                    cloud.study_description = study.study_description;
                    break;
                }
            }
        }
    }
    setSortingEnabled(false);
    const QList<TStudy> studies = SelectStudies(local, mCloudStudies, cloud, mFilterType, mSearchText, mSortType);

    // Every line is ScaleToScreenHeight(100) high: the default section size, so that the
    // lines need no resize one by one.
    verticalHeader()->setDefaultSectionSize(ScaleToScreenHeight(100));
    setRowCount(studies.size());
    m_lineOfKey.clear();
    const QString tip = tr("You can search the database by directly typing text in respective grid column.");
    for (int row = 0; row < studies.size(); ++row) {
        auto *key = new TTableWidgetItemName(studies.at(row).value(QStringLiteral("study_instance_UID")));
        key->setFlags(key->flags() | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
        key->setToolTip(tip);
        setItem(row, 0, key);
        setRowStudy(row, studies.at(row));
        if (!m_lineOfKey.contains(studies.at(row).study_instance_UID))
            m_lineOfKey.insert(studies.at(row).study_instance_UID, row);
    }
    clearSelection();
    QApplication::restoreOverrideCursor();
    mStudies = studies;
    setUpdatesEnabled(true);
    updateEmptyHint();
    buildVisibleRows();
}

void TStudiesTable::buildVisibleRows()
{
    if (rowCount() == 0)
        return;
    int first = rowAt(0);
    int last = rowAt(qMax(0, viewport()->height() - 1));
    if (first < 0)
        first = 0;
    if (last < 0)
        last = rowCount() - 1;
    first = qMax(0, first - 2);
    last = qMin(rowCount() - 1, last + 2);
    for (int row = first; row <= last; ++row)
        if (auto *rowWidget = qobject_cast<TStudiesTableItem *>(cellWidget(row, 1)))
            rowWidget->ensureForm();
}

TStudiesTableItem *TStudiesTable::setRowStudy(int row, const TStudy &study)
{
    // Built without parent and placed once: a row made inside the styled table would
    // resolve the table's style sheet for every widget as it is added.
    auto *rowWidget = new TStudiesTableItem;
    rowWidget->setStudy(study);
    setSortingEnabled(false);
    setCellWidget(row, 1, rowWidget);
    return rowWidget;
}

void TStudiesTable::setSearchText(const QString &text)
{
    mSearchText = text;
    fillFromDatabase();
    viewport()->update();
}

void TStudiesTable::setSortType(int sortType)
{
    mSortType = sortType;
    if (m_settings)
        m_settings->setValue(QStringLiteral("MainSettings/SortType"), sortType);
}

void TStudiesTable::setFilterType(int filterType)
{
    mFilterType = filterType;
    if (m_settings)
        m_settings->setValue(QStringLiteral("MainSettings/FilterType"), filterType);
}

TStudy TStudiesTable::currentStudy() const
{
    const int row = currentRow();
    if (row < 0 || row >= mStudies.size())
        return TStudy();
    return mStudies.at(row);
}

TStudy TStudiesTable::findStudy(const QString &studyKey) const
{
    const int line = m_lineOfKey.value(studyKey, -1);
    return line >= 0 && line < mStudies.size() ? mStudies.at(line) : TStudy();
}

TStudiesTableItem *TStudiesTable::findRowWidget(const QString &studyKey) const
{
    const int line = m_lineOfKey.value(studyKey, -1);
    if (line < 0)
        return nullptr;
    auto *direct = qobject_cast<TStudiesTableItem *>(cellWidget(line, 1));
    if (direct && direct->study().study_instance_UID == studyKey)
        return direct;
    for (int row = 0; row < rowCount(); ++row) {
        auto *rowWidget = qobject_cast<TStudiesTableItem *>(cellWidget(row, 1));
        if (rowWidget && rowWidget->study().study_instance_UID == studyKey)
            return rowWidget;
    }
    return nullptr;
}

void TStudiesTable::selectStudy(const QString &studyKey)
{
    if (findStudy(studyKey).study_instance_UID.isEmpty() || studyKey.isEmpty())
        return;
    for (int row = 0; row < rowCount(); ++row) {
        auto *rowWidget = qobject_cast<TStudiesTableItem *>(cellWidget(row, 1));
        if (!rowWidget || rowWidget->study().study_instance_UID != studyKey)
            continue;
        setCurrentCell(row, 0);
        if (QTableWidgetItem *key = item(row, 0))
            expandCurrentRow(key);
        Q_EMIT selected(studyKey);
        return;
    }
}

void TStudiesTable::selectFirstStudy()
{
    if (mStudies.isEmpty())
        return;
    // A copy: the selection may refill mStudies while the key is still in use.
    const QString first = mStudies.first().study_instance_UID;
    selectStudy(first);
}

void TStudiesTable::expandCurrentRow(QTableWidgetItem *item)
{
    setSortingEnabled(false);
    viewport()->update();
    if (mBusy)
        return;
    viewport()->update();
    if (!item)
        return;
    const int current = currentRow();
    const int expandedHeight = ScaleToScreenHeight(160);
    const int collapsedHeight = ScaleToScreenHeight(100);
    const int previousHeight = current >= 0 ? rowHeight(current) : 0;
    // Collapse every line; lines that are collapsed already keep their state untouched.
    for (int row = 0; row < rowCount(); ++row) {
        if (rowHeight(row) != collapsedHeight)
            setRowHeight(row, collapsedHeight);
        auto *rowWidget = qobject_cast<TStudiesTableItem *>(cellWidget(row, 1));
        if (rowWidget && rowWidget->isExpanded())
            rowWidget->setExpanded(false);
    }
    if (auto *rowWidget = qobject_cast<TStudiesTableItem *>(cellWidget(current, 1))) {
        setRowHeight(current, expandedHeight);
        rowWidget->setExpanded(true);
        if (current == rowCount() - 1) {
            resizeRowsToContents();
            scrollToTop();
            scrollToBottom();
        }
        if (current > 0)
            if (auto *above = qobject_cast<TStudiesTableItem *>(cellWidget(current - 1, 1)))
                above->hideBottomLine();
        QString id = rowWidget->study().patient_id_num;
        if (id.size() > 10)
            id = id.left(10) + QStringLiteral("...");
        if (id.size() > 1)
            id = QStringLiteral(" - ") + id;
        if (BrowserTableHooks().setToolbarTitle)
            BrowserTableHooks().setToolbarTitle(rowWidget->study().patient_name + id);
        if (rowWidget == mExpandedItem) {
            viewport()->update();
            return;
        }
        mExpandedItem = rowWidget;
    }
    emitSelected(item->text());
    if (previousHeight == expandedHeight)
        viewport()->update();
    viewport()->update();
}

void TStudiesTable::emitSelected(const QString &studyKey)
{
    if (!studyKey.isEmpty())
        Q_EMIT selected(studyKey);
    viewport()->update();
    resizeRowsToContents();
}

void TStudiesTable::refreshRows()
{
    for (int row = 0; row < rowCount(); ++row)
        if (auto *rowWidget = qobject_cast<TStudiesTableItem *>(cellWidget(row, 1)))
            rowWidget->showStudy(rowWidget->study());
}

void TStudiesTable::setScrollBarStyle(bool light)
{
    const QString background = light ? QStringLiteral("lightgray") : QStringLiteral("#1d3a5b");
    const QString handle = light ? QStringLiteral("grey") : QStringLiteral("#1d3a5b");
    mScrollBar->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{border: none;background: ") + background +
        QStringLiteral(";width: 8px;margin: 8px 0 8px 0;}QScrollBar::handle:vertical{background: ") + handle +
        QStringLiteral(";  max-height: 15px;}QScrollBar::add-line:vertical{border: none;background: ") + handle +
        QStringLiteral(";height: 8px;  subcontrol-position: bottom;  subcontrol-origin: "
                       "margin;}QScrollBar::sub-line:vertical{border: none;background: ") +
        handle +
        QStringLiteral("; height: 8px;subcontrol-position: top;subcontrol-origin: "
                       "margin;}QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{background: ") +
        background + QStringLiteral(";}"));
    mScrollBar->style()->unpolish(mScrollBar);
    mScrollBar->style()->polish(mScrollBar);
    mScrollBar->update();
    mExpandedItem = nullptr;
}

void TStudiesTable::retranslate()
{
    viewport()->update();
}

void TStudiesTable::requestDeleteStudy(const QString &studyKey, bool dontAsk)
{
    Q_EMIT deleteSignal(studyKey, dontAsk);
    viewport()->repaint();
}

QTableWidgetItem *TStudiesTable::searchInTable(QString string, int column, bool startsWith, int startRow, bool forward)
{
    int row = startRow;
    if (row == -1) {
        row = currentRow() + (forward ? 1 : -1);
        if (row >= rowCount())
            row = rowCount() - 1;
        if (row <= 0)
            row = 0;
    }
    if (column == -1)
        column = currentColumn();
    while (forward ? row <= rowCount() : row >= 0) {
        QTableWidgetItem *candidate = item(row, column);
        if (candidate) {
            const QString text = candidate->text();
            const bool hit =
                startsWith ? text.startsWith(string, Qt::CaseInsensitive) : text.contains(string, Qt::CaseInsensitive);
            if (hit) {
                setCurrentCell(row, 1,
                               QItemSelectionModel::Select | QItemSelectionModel::Current | QItemSelectionModel::Rows);
                return candidate;
            }
        }
        row += forward ? 1 : -1;
    }
    return nullptr;
}

void TStudiesTable::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    QTableWidgetItem *current = currentRow() >= 0 ? item(currentRow(), 0) : nullptr;
    switch (key) {
    case Qt::Key_Delete:
        if (current)
            Q_EMIT deleteSignal(current->text(), false);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: {
        QTableWidget::keyPressEvent(event);
        if (QTableWidgetItem *moved = currentRow() >= 0 ? item(currentRow(), 0) : nullptr)
            Q_EMIT selected(moved->text());
        break;
    }
    case Qt::Key_Escape:
        mSearchText.clear();
        if (BrowserTableHooks().requestAbort)
            BrowserTableHooks().requestAbort();
        break;
    case Qt::Key_Backspace:
        if (mSearchText.size() <= 1)
            mSearchText.clear();
        else
            mSearchText.chop(1);
        break;
    case Qt::Key_Return:
        if (mSearchText.isEmpty())
            openCurrentStudy();
        break;
    case Qt::Key_Shift:
    case Qt::Key_Control:
        break;
    default: {
        mSearchText += event->text();
        const int column = currentColumn();
        for (int row = 0; row <= rowCount(); ++row) {
            QTableWidgetItem *candidate = item(row, column);
            if (candidate && candidate->text().contains(mSearchText, Qt::CaseInsensitive)) {
                setCurrentCell(row, 1,
                               QItemSelectionModel::Select | QItemSelectionModel::Current | QItemSelectionModel::Rows);
                break;
            }
        }
        break;
    }
    }
    Q_EMIT searchSignal(mSearchText);
}

void TStudiesTable::mousePressEvent(QMouseEvent *event)
{
    QTableWidget::mousePressEvent(event);
    event->ignore();
    viewport()->update();
    if (currentRow() >= 0)
        if (QTableWidgetItem *key = item(currentRow(), 0))
            expandCurrentRow(key);
}

void TStudiesTable::mouseReleaseEvent(QMouseEvent *event)
{
    event->ignore();
    viewport()->update();
}

void TStudiesTable::mouseMoveEvent(QMouseEvent *event)
{
    viewport()->update();
    event->ignore();
}

void TStudiesTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->ignore();
    openCurrentStudy();
}

void TStudiesTable::scrollContentsBy(int dx, int dy)
{
    QTableWidget::scrollContentsBy(dx, dy);
    buildVisibleRows();
}

void TStudiesTable::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    buildVisibleRows();
    updateEmptyHint();
}

void TStudiesTable::updateEmptyHint()
{
    // An empty list says what to do next instead of showing nothing.
    if (rowCount() > 0) {
        if (m_emptyHint)
            m_emptyHint->hide();
        return;
    }
    if (!m_emptyHint) {
        m_emptyHint = new QWidget(viewport());
        m_emptyHint->setObjectName(QStringLiteral("emptyHint"));
        auto *layout = new QVBoxLayout(m_emptyHint);
        auto *text = new QLabel(m_emptyHint);
        text->setObjectName(QStringLiteral("emptyHintText"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        layout->addWidget(text);
        auto *import = new QPushButton(tr("Import..."), m_emptyHint);
        import->setObjectName(QStringLiteral("emptyHintImport"));
        layout->addWidget(import, 0, Qt::AlignHCenter);
        connect(import, &QPushButton::clicked, this, [this, import] {
            Q_EMIT importRequested(import->mapToGlobal(QPoint(0, import->height())));
        });
    }
    const bool searching = !mSearchText.trimmed().isEmpty();
    m_emptyHint->findChild<QLabel *>(QStringLiteral("emptyHintText"))
        ->setText(searching ? tr("No patient matches the search.")
                            : tr("No patients yet. Import DICOM files, a folder or a ZIP archive to begin."));
    m_emptyHint->findChild<QPushButton *>(QStringLiteral("emptyHintImport"))->setVisible(!searching);
    const int width = std::min(viewport()->width(), ScaleToScreenWidth(360));
    m_emptyHint->setGeometry((viewport()->width() - width) / 2, ScaleToScreenHeight(40), width,
                             ScaleToScreenHeight(120));
    m_emptyHint->show();
    m_emptyHint->raise();
}
