// TSeriesTable: the DICOM series of the chosen study, one row widget (TSeriesTableItem) per
// series in column 2; the saved-pictures series "SavedImages" keeps an empty row.
//
// A row's Open button (or double click) opens its series: with "AlwaysFindSubseries" on it
// only announces callSubSeries, otherwise it hands the series' image paths to the loader
// hooks and runs the load. A press on a row in load mode 2 or 3 picks the additional
// series of a fusion. Delete, upload and cancel requests leave as signals for the browser
// window. GUI thread only.
#pragma once

#include "browser/database/TSeries.h"

#include <QList>
#include <QMetaType>
#include <QTableWidget>

class QAction;
class TStudiesTable;
class TStudyDatabase;
class TSeriesTableItem;

class TSeriesTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit TSeriesTable(TStudyDatabase *database = nullptr, QWidget *parent = nullptr);
    ~TSeriesTable() override;

    void setDatabase(TStudyDatabase *database) { mDatabase = database; }
    TStudyDatabase *database() const { return mDatabase; }
    void fillFromDatabase(const QString &studyKey);
    void fillForStudy(const QString &studyKey) { fillFromDatabase(studyKey); } // older name
    void addSeriesRow(TSeries *series, int row);
    void openSeries(const QString &seriesKey);
    void loadSeries(const QString &seriesKey);
    void requestDeleteSeries(const QString &studyKey, const QString &seriesKey)
    {
        Q_EMIT deleteSeriesSignal(studyKey, seriesKey);
    }
    void setUploadVisible(bool visible);
    TSeriesTableItem *findSeriesItem(const QString &seriesKey) const;
    void retranslateHeaders();
    void setStudiesTable(TStudiesTable *table) { mStudiesTable = table; }

    const QString &studyId() const { return mStudyId; }
    const QList<TSeries> &seriesList() const { return mSeriesList; }
    // The series of the row whose Open button or double click started the last opening.
    TSeries *currentSeries() const { return mCurrentSeries; }
    void setCurrentSeries(TSeries *series) { mCurrentSeries = series; }
    // The text last given to the series count label.
    QString titleText() const { return m_countText; }

public Q_SLOTS:
    void updateTbl(QString newId);

Q_SIGNALS:
    void selected(QString studyKey, QString seriesKey);
    void callSubSeries(QString studyKey, QString seriesKey);
    void btnExportSignal(QAction *action, QString studyKey, QString seriesKey);
    void deleteSeriesSignal(QString studyKey, QString seriesKey);
    void deleteSeriesSignalNoAsk(QString studyKey, QString seriesKey);
    void openSeriesTicketSignal(QString studyKey, QString seriesKey);
    void startServerCopy();
    void uploadClicked(TSeries *series);
    void cancelClicked(TSeries *series);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString mStudyId;
    TStudiesTable *mStudiesTable = nullptr;
    TStudyDatabase *mDatabase = nullptr;
    QList<TSeries> mSeriesList;
    TSeries *mCurrentSeries = nullptr;
    QString m_countText;
};

Q_DECLARE_METATYPE(TSeries *)
