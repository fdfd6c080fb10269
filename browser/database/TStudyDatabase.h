// TStudyDatabase: the local study database, three XML table files in one folder
// ("xmlStudiesList.xml", "xmlSeriesList.xml", "xmlImagesList.xml"), held in memory as DOM
// documents in the "DATAPACKET" layout (METADATA with the declared FIELDs, then ROWDATA
// with one ROW per row, one attribute per field).
//
// Lookups, edits and deletions walk the element children of the first ROWDATA element
// linearly (no index). Keys compare as exact, case-sensitive text; "*" is a wildcard only
// where an operation says so. Files are read and written whole, and only when a caller
// calls Open, Save or CreateFiles. Every write goes to a temporary file that is renamed
// over the table file, so a crash while writing leaves the previous file intact. A table
// whose file could not be read by the last Open is not written back by Save, so an
// unreadable file is never replaced by an empty table, and its rows are never mixed with
// those of a folder opened before.
//
// GUI thread only; no locking.
#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TStudy;
class TSeries;

// The attributes of one new row, in order: (attribute name, value).
using TRowValues = QList<QPair<QString, QString>>;

// Appends (name, value) at the end of the list.
void AddFieldValue(const QString &name, const QString &value, TRowValues &values);

// The in-memory form of one image row.
struct TImageEntry {
    QString series_instance_UID; // series key
    QString image_filename;
    QString image_instance_number = QStringLiteral("0");
    QString image_type;
    QString image_comment;
    QString image_datetime;
    // Read from the file, never stored in a table: the image's identity (SOP Instance UID).
    QString sop_instance_UID;
};

class TStudyDatabase
{
public:
    // Bits of flags().
    enum Flag : int {
        DiscDatabase = 1, // the tables of a program running from a CD or an export folder
    };

    explicit TStudyDatabase(int flags = 0);

    int flags() const { return mFlags; }
    void setFlags(int flags) { mFlags = flags; }

    // Writes the empty file of one table ("xmlStudiesList", "xmlSeriesList" or
    // "xmlImagesList") into the folder, creating the folder.
    void CreateFiles(const QString &folder, const QString &tableName);
    // Replaces the three documents by the folder's files, creating missing files. Each
    // table is read on its own; one that cannot be read (or has no ROWDATA) is left empty
    // and is not written by Save until a later Open reads it. False when any table could
    // not be read.
    bool Open(const QString &folder);
    // The file names of the tables the last Open could not read (empty when all were read).
    QStringList unreadableFiles() const;
    // Writes the three documents to the folder's files (images, studies, series).
    void Save(const QString &folder);

    void AddImageRow(const TRowValues &values);
    void AddSeriesRow(const TRowValues &values);
    void AddStudyRow(const TRowValues &values);

    bool StudyExists(const QString &studyKey) const;
    bool SeriesExists(const QString &studyKey, const QString &seriesKey) const;
    bool ImageExists(const QString &studyKey, const QString &seriesKey, const QString &imageFileName) const;

    // Appends one record per matching row ("*" matches every study); with firstRowOnly
    // only the first child node of ROWDATA is looked at.
    void GetStudies(const QString &studyKey, QList<TStudy> &studies, bool firstRowOnly) const;
    // Appends one record per matching series row (both keys accept "*").
    void GetSeries(const QString &studyKey, const QString &seriesKey, QList<TSeries> &series) const;
    // Fills the list with prefix + image_filename of the matching image rows (both keys
    // accept "*"), ordered by image number, then by prefix + file name.
    void GetImageFileNames(const QString &studyKey, const QString &seriesKey, QStringList &fileNames,
                           const QString &prefix) const;

    // The live row element (attributes set on it change the document), or a null element.
    QDomElement FindStudyRow(const QString &studyKey);
    QDomElement FindSeriesRow(const QString &studyKey, const QString &seriesKey);
    // Called after editing a found row; the edit is already in the document.
    void UpdateStudyRow(const QString &studyKey, const QDomElement &row);
    void UpdateSeriesRow(const QString &studyKey, const QString &seriesKey, const QDomElement &row);

    void IncrementStudyImageCount(const QString &studyKey);
    void IncrementSeriesImageCount(const QString &studyKey, const QString &seriesKey);

    void DeleteStudy(const QString &studyKey);
    // The series key accepts "*" (every series of the study); the study key does not.
    void DeleteSeries(const QString &studyKey, const QString &seriesKey);
    void DeleteImages(const QString &studyKey, const QString &seriesKey);

    const QDomDocument &studiesDocument() const { return mStudies; }
    const QDomDocument &seriesDocument() const { return mSeries; }
    const QDomDocument &imagesDocument() const { return mImages; }

private:
    enum Table { Images = 0, Series = 1, Studies = 2, TableCount = 3 };

    QDomDocument &document(Table table);
    bool AddRow(QDomDocument &document, const TRowValues &values);

    QDomDocument mImages;
    QDomDocument mSeries;
    QDomDocument mStudies;
    bool mUnreadable[TableCount] = {false, false, false};
    int mFlags = 0;
};
