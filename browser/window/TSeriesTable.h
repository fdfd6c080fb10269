// TSeriesTable: the DICOM series of one study, one row per series of the study database
// (the saved-pictures series "SavedImages" is not shown), with a title "DICOM Images (n)".
// A row's open button emits openSeries(study id, series id). GUI thread only.
#pragma once

#include "browser/database/TSeries.h"

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class TStudyDatabase;

class TSeriesTable : public QWidget
{
    Q_OBJECT
public:
    explicit TSeriesTable(TStudyDatabase *database, QWidget *parent = nullptr);

    void setDatabase(TStudyDatabase *database) { m_database = database; }
    void fillForStudy(const QString &studyId);
    const QList<TSeries> &seriesList() const { return m_series; }
    QString titleText() const;
    // The row widget of a series id, or null.
    QWidget *seriesRow(const QString &seriesId) const;

public Q_SLOTS:
    void updateTbl(QString studyId) { fillForStudy(studyId); }

Q_SIGNALS:
    void openSeries(QString studyId, QString seriesId);

private:
    TStudyDatabase *m_database = nullptr;
    QList<TSeries> m_series;
    QLabel *m_title = nullptr;
    QVBoxLayout *m_rows = nullptr;
};
