// TStudiesTable: the browser's list of studies (patients). Column 0 (hidden) holds the
// study key, column 1 the study's row widget (TStudiesTableItem).
//
// fillFromDatabase lists the local studies, or in cloud mode the cloud study list merged
// with the local values (SelectStudies: ownership filter, search, sort), and rebuilds every
// line; it selects nothing. The current line is expanded (160 pixels, the others 100) and
// announced by selected(key); a double click or Return opens the study's largest series in
// the viewer through the loader hooks (or announces callSubSeries). Row actions come back
// through the request operations and leave as the table's signals; the table connects
// nothing itself. Sort and filter persist in "MainSettings/SortType" and
// "MainSettings/FilterType" of the browser settings. GUI thread only.
#pragma once

#include "browser/database/TStudy.h"
#include "browser/window/TStudiesTableItem.h"

#include <QHash>
#include <QList>
#include <QTableWidget>

class QAction;
class QScrollBar;
class QSettings;
class TStudyDatabase;

class TStudiesTable : public QTableWidget
{
    Q_OBJECT
public:
    TStudiesTable(TStudyDatabase *database, QSettings *browserSettings, QWidget *parent = nullptr);
    ~TStudiesTable() override;

    void setDatabase(TStudyDatabase *database) { mDatabase = database; }
    TStudyDatabase *database() const { return mDatabase; }
    void fillFromDatabase();
    void setSearchText(const QString &text);
    QString searchText() const { return mSearchText; }
    void setSortType(int sortType);
    int sortType() const { return mSortType; }
    void setFilterType(int filterType);
    int filterType() const { return mFilterType; }
    void setCloudStudies(const QList<TStudy> &studies) { mCloudStudies = studies; }
    const QList<TStudy> &cloudStudies() const { return mCloudStudies; }
    // The toolbar's cloud switch.
    void setCloudMode(bool on) { m_cloudMode = on; }
    bool cloudMode() const { return m_cloudMode; }

    TStudy currentStudy() const;
    TStudy findStudy(const QString &studyKey) const;
    TStudiesTableItem *findRowWidget(const QString &studyKey) const;
    void selectStudy(const QString &studyKey);
    void selectFirstStudy();
    void expandCurrentRow(QTableWidgetItem *item);
    void emitSelected(const QString &studyKey);
    void refreshRows();
    TStudiesTableItem *setRowStudy(int row, const TStudy &study);
    void setScrollBarStyle(bool light);
    void retranslate();
    // Builds the forms of the row widgets whose lines lie in the viewport (and two beyond).
    void buildVisibleRows();
    // Opens the current line's study (double click, Return).
    void openCurrentStudy();

    void requestCancelStudy(const QString &studyKey) { Q_EMIT cancelSignal(studyKey); }
    void requestDownloadStudy(const QString &studyKey) { Q_EMIT downloadSignal(studyKey); }
    void requestShareStudy(const QString &studyKey) { Q_EMIT shareSignal(studyKey); }
    void requestUploadStudy(const QString &studyKey) { Q_EMIT uploadSignal(studyKey); }
    void requestDeleteStudy(const QString &studyKey, bool dontAsk);

    // Files a picture as an image of series S of study K (copy under a unique name when no
    // database is given); see the implementation. Always true.
    bool addSavedImage(const QString &file, const QString &studyKey, const QString &seriesKey, TStudyDatabase *database,
                       bool copyFile, bool refresh, const QString &storageRoot);

    const QList<TStudy> &displayedStudies() const { return mStudies; }
    TStudiesTableItem *expandedItem() const { return mExpandedItem; }
    QScrollBar *studiesScrollBar() const { return mScrollBar; }
    // Older names used by the browser window.
    TStudy studyRecord(const QString &studyKey) const { return findStudy(studyKey); }
    TStudiesTableItem *studyItem(const QString &studyKey) const { return findRowWidget(studyKey); }

    bool mBusy = false;
    int openMode = 1; // kept for the browser window's local-database switch

public Q_SLOTS:
    void editSelected(TStudy *study);
    QTableWidgetItem *searchInTable(QString string, int column = -1, bool startsWith = true, int startRow = 0,
                                    bool forward = true);
    void btnEditPressed() {}
    void menuCDSelectedButton() {}
    void menuCDSelectedAction(QAction *) {}
    void animationFinished() {}

Q_SIGNALS:
    void selected(QString studyKey);
    void callSubSeries(QString studyKey, QString seriesKey);
    void menuCDSignal(QString action, QString studyKey);
    void editSignal(QString studyKey);
    void deleteSignal(QString studyKey, bool dontAsk = false);
    void downloadSignal(QString studyKey);
    void searchSignal(QString searchString);
    void searchColumn(QString text);
    void startServerCopy();
    void uploadSignal(QString studyKey);
    void cancelSignal(QString studyKey);
    void shareSignal(QString studyKey);
    void patientDataChangedSignal(QString studyKey);
    // The empty list's Import button: the window shows its import menu at that point.
    void importRequested(QPoint where);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateEmptyHint();
    void scrollContentsBy(int dx, int dy) override;

private:
    QString mSearchText;
    TStudiesTableItem *mExpandedItem = nullptr;
    QList<TStudy> mCloudStudies;
    int mSortType = 0;
    int mFilterType = 0;
    QList<TStudy> mStudies;
    QHash<QString, int> m_lineOfKey; // first shown line of each study key
    TStudyDatabase *mDatabase = nullptr;
    QScrollBar *mScrollBar = nullptr;
    QSettings *m_settings = nullptr;
    bool m_cloudMode = false;
    QWidget *m_emptyHint = nullptr; // shown while the list is empty
};

// Appends the absolute path of every saved picture (png, bmp, jpg in any case) of the
// study's "SavedImages" folder, in name order ignoring case.
void ListSavedImages(const QString &studyKey, QStringList &files);
