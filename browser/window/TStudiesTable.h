// TStudiesTable: the browser's list of patients (studies), one row widget
// (TStudiesTableItem) per study in column 1 and the study id in column 0 (hidden).
//
// fillFromDatabase rebuilds the displayed list from the local study database or, in cloud
// mode, from the cloud study list (SelectStudies: filter, search, sort) and the rows from it.
// Sort and filter are kept in "MainSettings/SortType" and "MainSettings/FilterType" of the
// browser settings. A change of the current row emits selected(id) unless the table is busy.
// GUI thread only.
#pragma once

#include "browser/database/TStudy.h"

#include <QFrame>
#include <QList>
#include <QTableWidget>

class QLabel;
class QSettings;
class QToolButton;
class TStudyDatabase;

class TStudiesTableItem : public QFrame
{
    Q_OBJECT
public:
    explicit TStudiesTableItem(QWidget *parent = nullptr);

    void setStudy(const TStudy &study);
    const TStudy &study() const { return m_study; }
    TStudy &study() { return m_study; }
    // Repaints the row from its record and the table's state (logged in, CD mode).
    void refresh();
    void setStatusText(const QString &text);
    QString statusText() const;
    // True swaps the upload control for the cancel control.
    void setTransferState(bool transferring);
    // A non-empty text shows right-aligned instead of the description.
    void setUploadText(const QString &text);
    void setSelectedLook(bool selected);

    // The texts shown (for tests and accessibility): name line, dates, description line.
    QString nameText() const;
    QString dateText() const;
    QString descriptionText() const;
    QToolButton *button(const QString &objectName) const;

    bool loggedIn = false;
    bool cdMode = false;

Q_SIGNALS:
    void deleteClicked(QString studyId);
    void uploadClicked(QString studyId);
    void downloadClicked(QString studyId);
    void cancelClicked(QString studyId);
    void shareClicked(QString studyId);

private:
    QToolButton *addButton(const char *objectName, const QString &tip);

    TStudy m_study;
    QLabel *m_name = nullptr;
    QLabel *m_dates = nullptr;
    QLabel *m_description = nullptr;
    QLabel *m_status = nullptr;
    QToolButton *m_delete = nullptr;
    QToolButton *m_tools = nullptr;
    QToolButton *m_import = nullptr;
    QToolButton *m_share = nullptr;
    QToolButton *m_upload = nullptr;
    QToolButton *m_download = nullptr;
    QToolButton *m_cancel = nullptr;
    bool m_transferring = false;
};

class TStudiesTable : public QTableWidget
{
    Q_OBJECT
public:
    TStudiesTable(TStudyDatabase *database, QSettings *browserSettings, QWidget *parent = nullptr);

    void setDatabase(TStudyDatabase *database) { m_database = database; }
    void fillFromDatabase();
    void setCloudStudies(const QList<TStudy> &studies) { m_cloudStudies = studies; }
    void setSearchText(const QString &text);
    QString searchText() const { return m_searchText; }
    void setSortType(int sortType);
    void setFilterType(int filterType);
    int sortType() const { return m_sortType; }
    int filterType() const { return m_filterType; }
    void setCloudMode(bool on) { m_cloudMode = on; }
    bool cloudMode() const { return m_cloudMode; }
    void setLoggedIn(bool loggedIn) { m_loggedIn = loggedIn; }
    void setCDMode(bool cdMode) { m_cdMode = cdMode; }

    const QList<TStudy> &displayedStudies() const { return m_studies; }
    TStudy studyRecord(const QString &studyId) const;
    TStudy currentStudy() const;
    TStudiesTableItem *studyItem(const QString &studyId) const;
    void selectStudy(const QString &studyId);
    void selectFirstStudy();
    // First row from startRow (-1: the row after / before the current one) whose column
    // text starts with (prefix) or contains the text, ignoring case; it becomes current.
    QTableWidgetItem *searchInTable(const QString &text, int column, bool prefix, int startRow, bool forward);

    bool busy = false;
    int openMode = 1;

Q_SIGNALS:
    void selected(QString studyId);
    void deleteSignal(QString studyId, bool ask);
    void uploadSignal(QString studyId);
    void downloadSignal(QString studyId);
    void cancelSignal(QString studyId);
    void shareSignal(QString studyId);

private:
    void onCurrentCellChanged(int row, int column, int previousRow, int previousColumn);
    void rebuildRows();
    int rowHeightPixels() const;

    TStudyDatabase *m_database = nullptr;
    QSettings *m_settings = nullptr;
    QList<TStudy> m_studies;
    QList<TStudy> m_cloudStudies;
    QString m_searchText;
    int m_sortType = 0;
    int m_filterType = 0;
    bool m_cloudMode = false;
    bool m_loggedIn = false;
    bool m_cdMode = false;
};
