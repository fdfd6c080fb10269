#include "browser/window/TStudiesTable.h"

#include "browser/database/TStudyDatabase.h"
#include "browser/window/StudyListing.h"
#include "common/ScreenScaling.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSettings>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace studies_table_detail {

QString ShownDate(const QString &yyyymmdd)
{
    const QDate date = QDate::fromString(yyyymmdd.left(8), QStringLiteral("yyyyMMdd"));
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace studies_table_detail
} // namespace

using namespace studies_table_detail;

TStudiesTableItem::TStudiesTableItem(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("studyRow"));
    setProperty("selectedRow", false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(ScaleToScreenWidth(15), 6, ScaleToScreenWidth(10), 6);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("studyNameLabel"));
    m_dates = new QLabel(this);
    m_dates->setObjectName(QStringLiteral("studyDateLabel"));
    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("studyDescriptionLabel"));
    m_description->setProperty("uploadText", false);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("studyStatusLabel"));
    texts->addWidget(m_name);
    texts->addWidget(m_dates);
    texts->addWidget(m_description);
    texts->addWidget(m_status);
    layout->addLayout(texts, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    layout->addLayout(buttons);
    m_import = addButton("importBtn", tr("Import"));
    m_tools = addButton("toolsBtn", tr("Tools"));
    m_share = addButton("shareBtn", tr("Share"));
    m_upload = addButton("uploadBtn", tr("Upload"));
    m_download = addButton("downloadBtn", tr("Download"));
    m_cancel = addButton("cancelBtn", tr("Cancel"));
    m_delete = addButton("deleteBtn", tr("Delete"));
    for (QToolButton *button : {m_import, m_tools, m_share, m_upload, m_download, m_cancel, m_delete})
        buttons->addWidget(button);
    connect(m_delete, &QToolButton::clicked, this, [this] { Q_EMIT deleteClicked(m_study.study_instance_UID); });
    connect(m_upload, &QToolButton::clicked, this, [this] { Q_EMIT uploadClicked(m_study.study_instance_UID); });
    connect(m_download, &QToolButton::clicked, this, [this] { Q_EMIT downloadClicked(m_study.study_instance_UID); });
    connect(m_cancel, &QToolButton::clicked, this, [this] { Q_EMIT cancelClicked(m_study.study_instance_UID); });
    connect(m_share, &QToolButton::clicked, this, [this] { Q_EMIT shareClicked(m_study.study_instance_UID); });
}

QToolButton *TStudiesTableItem::addButton(const char *objectName, const QString &tip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(objectName));
    button->setToolTip(tip);
    button->setText(tip);
    button->setAutoRaise(true);
    return button;
}

QToolButton *TStudiesTableItem::button(const QString &objectName) const
{
    return findChild<QToolButton *>(objectName);
}

void TStudiesTableItem::setStudy(const TStudy &study)
{
    m_study = study;
    refresh();
}

QString TStudiesTableItem::nameText() const
{
    return m_name->text();
}
QString TStudiesTableItem::dateText() const
{
    return m_dates->text();
}
QString TStudiesTableItem::descriptionText() const
{
    return m_description->text();
}
QString TStudiesTableItem::statusText() const
{
    return m_status->text();
}

void TStudiesTableItem::refresh()
{
    QString name = m_study.patient_name;
    while (name.contains(QLatin1String("  ")))
        name.replace(QLatin1String("  "), QLatin1String(" "));
    if (!name.isEmpty() && !m_study.study_ref_phy_name.isEmpty())
        name += QStringLiteral(" //") + m_study.study_ref_phy_name;
    if ((!m_study.isShared || m_study.isOwner) && !m_study.sharedWith.isEmpty())
        name += QStringLiteral(" (") + tr("shared with") + QLatin1Char(' ') +
                m_study.sharedWith.join(QStringLiteral(", ")) + QLatin1Char(')');
    else if (m_study.isShared && !m_study.isOwner)
        name += QStringLiteral(" (%1 %2)").arg(tr("shared by"), m_study.userName);
    if (m_study.patient_name.isEmpty())
        name = tr("Unknown");
    m_name->setText(name);

    QStringList dates;
    if (!ShownDate(m_study.patient_dob).isEmpty())
        dates << tr("Born: %1").arg(ShownDate(m_study.patient_dob));
    if (!ShownDate(m_study.import_date).isEmpty())
        dates << tr("Imported: %1").arg(ShownDate(m_study.import_date));
    if (!ShownDate(m_study.study_datetime).isEmpty())
        dates << tr("Modified: %1").arg(ShownDate(m_study.study_datetime));
    m_dates->setText(dates.join(QStringLiteral("   ")));

    if (!m_description->property("uploadText").toBool()) {
        QString description = m_study.study_description;
        if (m_study.is_cloned == QLatin1String("true"))
            description += (description.isEmpty() ? QString() : QStringLiteral(" ")) + tr("cloned");
        m_description->setText(description);
    }

    m_delete->setVisible(true);
    m_tools->setVisible(true);
    m_import->setVisible(true);
    m_share->setVisible(loggedIn);
    m_upload->setVisible(loggedIn && m_study.hasUploadableFiles && !m_transferring);
    m_download->setVisible(false);
    m_cancel->setVisible(m_transferring);
    if (m_study.isDeletedLocally) {
        for (QToolButton *button : {m_delete, m_tools, m_import, m_share, m_upload, m_cancel})
            button->setVisible(false);
        m_download->setVisible(loggedIn);
    }
    if (cdMode) {
        m_upload->setVisible(false);
        m_delete->setVisible(false);
        m_share->setVisible(false);
    }
}

void TStudiesTableItem::setStatusText(const QString &text)
{
    m_status->setText(text);
}

void TStudiesTableItem::setTransferState(bool transferring)
{
    m_transferring = transferring;
    refresh();
}

void TStudiesTableItem::setUploadText(const QString &text)
{
    const bool upload = !text.isEmpty();
    m_description->setProperty("uploadText", upload);
    m_description->setAlignment(upload ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    if (upload)
        m_description->setText(text);
    m_description->style()->unpolish(m_description);
    m_description->style()->polish(m_description);
    if (!upload)
        refresh();
}

void TStudiesTableItem::setSelectedLook(bool selected)
{
    setProperty("selectedRow", selected);
    style()->unpolish(this);
    style()->polish(this);
}

TStudiesTable::TStudiesTable(TStudyDatabase *database, QSettings *browserSettings, QWidget *parent)
    : QTableWidget(parent), m_database(database), m_settings(browserSettings)
{
    setObjectName(QStringLiteral("studiesTable"));
    setColumnCount(2);
    setColumnHidden(0, true);
    horizontalHeader()->setVisible(false);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setVisible(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    if (m_settings) {
        m_sortType = m_settings->value(QStringLiteral("MainSettings/SortType"), 0).toInt();
        m_filterType = m_settings->value(QStringLiteral("MainSettings/FilterType"), 0).toInt();
    }
    connect(this, &QTableWidget::currentCellChanged, this, &TStudiesTable::onCurrentCellChanged);
}

int TStudiesTable::rowHeightPixels() const
{
    return ScaleToScreenHeight(96);
}

void TStudiesTable::fillFromDatabase()
{
    QList<TStudy> local;
    if (m_database)
        m_database->GetStudies(QStringLiteral("*"), local, false);
    m_studies = SelectStudies(local, m_cloudStudies, m_cloudMode, m_filterType, m_searchText, m_sortType);
    rebuildRows();
}

void TStudiesTable::rebuildRows()
{
    const bool wasBusy = busy;
    busy = true;
    clearContents();
    setRowCount(m_studies.size());
    for (int row = 0; row < m_studies.size(); ++row) {
        setItem(row, 0, new QTableWidgetItem(m_studies.at(row).study_instance_UID));
        setItem(row, 1, new QTableWidgetItem);
        auto *rowWidget = new TStudiesTableItem;
        rowWidget->loggedIn = m_loggedIn;
        rowWidget->cdMode = m_cdMode;
        rowWidget->setStudy(m_studies.at(row));
        connect(rowWidget, &TStudiesTableItem::deleteClicked, this,
                [this](const QString &id) { Q_EMIT deleteSignal(id, true); });
        connect(rowWidget, &TStudiesTableItem::uploadClicked, this, &TStudiesTable::uploadSignal);
        connect(rowWidget, &TStudiesTableItem::downloadClicked, this, &TStudiesTable::downloadSignal);
        connect(rowWidget, &TStudiesTableItem::cancelClicked, this, &TStudiesTable::cancelSignal);
        connect(rowWidget, &TStudiesTableItem::shareClicked, this, &TStudiesTable::shareSignal);
        setCellWidget(row, 1, rowWidget);
        setRowHeight(row, rowHeightPixels());
    }
    busy = wasBusy;
}

void TStudiesTable::setSearchText(const QString &text)
{
    m_searchText = text;
    fillFromDatabase();
    viewport()->update();
}

void TStudiesTable::setSortType(int sortType)
{
    m_sortType = sortType;
    if (m_settings)
        m_settings->setValue(QStringLiteral("MainSettings/SortType"), sortType);
}

void TStudiesTable::setFilterType(int filterType)
{
    m_filterType = filterType;
    if (m_settings)
        m_settings->setValue(QStringLiteral("MainSettings/FilterType"), filterType);
}

TStudy TStudiesTable::studyRecord(const QString &studyId) const
{
    for (const TStudy &study : m_studies)
        if (study.study_instance_UID == studyId)
            return study;
    return TStudy();
}

TStudy TStudiesTable::currentStudy() const
{
    const int row = currentRow();
    if (row < 0 || row >= m_studies.size())
        return TStudy();
    if (auto *rowWidget = qobject_cast<TStudiesTableItem *>(cellWidget(row, 1)))
        return rowWidget->study();
    return m_studies.at(row);
}

TStudiesTableItem *TStudiesTable::studyItem(const QString &studyId) const
{
    for (int row = 0; row < rowCount(); ++row) {
        auto *rowWidget = qobject_cast<TStudiesTableItem *>(cellWidget(row, 1));
        if (rowWidget && rowWidget->study().study_instance_UID == studyId)
            return rowWidget;
    }
    return nullptr;
}

void TStudiesTable::selectStudy(const QString &studyId)
{
    if (studyId.isEmpty())
        return;
    for (int row = 0; row < rowCount(); ++row) {
        if (item(row, 0) && item(row, 0)->text() == studyId) {
            setCurrentCell(row, 1);
            selectRow(row);
            break;
        }
    }
    viewport()->update();
}

void TStudiesTable::selectFirstStudy()
{
    if (m_studies.isEmpty())
        return;
    const bool wasBusy = busy;
    busy = true;
    setCurrentCell(0, 1);
    busy = wasBusy;
    for (int row = 0; row < rowCount(); ++row)
        if (auto *rowWidget = qobject_cast<TStudiesTableItem *>(cellWidget(row, 1)))
            rowWidget->setSelectedLook(row == 0);
    Q_EMIT selected(m_studies.first().study_instance_UID);
}

QTableWidgetItem *TStudiesTable::searchInTable(const QString &text, int column, bool prefix, int startRow, bool forward)
{
    const int rows = rowCount();
    if (rows == 0)
        return nullptr;
    int row = startRow;
    if (row < 0)
        row = currentRow() + (forward ? 1 : -1);
    for (; row >= 0 && row < rows; row += forward ? 1 : -1) {
        QTableWidgetItem *candidate = item(row, column);
        QString cellText = candidate ? candidate->text() : QString();
        if (auto *rowWidget = qobject_cast<TStudiesTableItem *>(cellWidget(row, column)))
            cellText = rowWidget->study().patient_name;
        const bool hit = prefix ? cellText.startsWith(text, Qt::CaseInsensitive) : cellText.contains(text);
        if (hit) {
            setCurrentCell(row, 1);
            selectRow(row);
            return item(row, column);
        }
    }
    return nullptr;
}

void TStudiesTable::onCurrentCellChanged(int row, int, int previousRow, int)
{
    if (busy || row == previousRow || row < 0 || row >= m_studies.size())
        return;
    for (int other = 0; other < rowCount(); ++other)
        if (auto *rowWidget = qobject_cast<TStudiesTableItem *>(cellWidget(other, 1)))
            rowWidget->setSelectedLook(other == row);
    Q_EMIT selected(item(row, 0) ? item(row, 0)->text() : QString());
}
