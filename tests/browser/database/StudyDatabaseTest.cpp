#include "browser/database/TSeries.h"
#include "browser/database/TStudy.h"
#include "browser/database/TStudyDatabase.h"

#include "QStringPrinter.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using praxolite::test::ReadAll;

void WriteAll(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(praxolite::test::WriteAll(path, bytes));
}

TRowValues Row(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    TRowValues values;
    for (const auto &pair : pairs)
        AddFieldValue(QString::fromUtf8(pair.first), QString::fromUtf8(pair.second), values);
    return values;
}

// Closes every modal dialog that opens while alive and remembers its window title.
class ModalCloser
{
public:
    ModalCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                titles << modal->windowTitle();
                modal->close();
            }
        });
        m_timer.start(10);
    }
    QStringList titles;

private:
    praxolite::test::AllowModalDialogs m_allow;
    QTimer m_timer;
};

class StudyDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString FilePath(const char *name) const { return Folder() + QLatin1String(name); }

    QTemporaryDir m_dir;
};

TEST_F(StudyDatabaseTest, OpenOnNewFolderCreatesTheThreeEmptyTables)
{
    const QString folder = Folder() + QStringLiteral("nested/db/");
    TStudyDatabase db;
    db.Open(folder);

    const QByteArray images = ReadAll(folder + QStringLiteral("xmlImagesList.xml"));
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<DATAPACKET Version=\"2.0\">\n"
        "    <METADATA>\n"
        "        <FIELDS>\n"
        "            <FIELD attrname=\"series_instance_UID\" fieldtype=\"string\" WIDTH=\"200\"/>\n"
        "            <FIELD attrname=\"image_filename\" fieldtype=\"string\" WIDTH=\"255\"/>\n"
        "            <FIELD attrname=\"image_instance_number\" fieldtype=\"i4\"/>\n"
        "            <FIELD attrname=\"image_type\" fieldtype=\"i4\"/>\n"
        "            <FIELD attrname=\"image_comment\" fieldtype=\"string\" WIDTH=\"8\"/>\n"
        "            <FIELD attrname=\"image_datetime\" fieldtype=\"dateTime\"/>\n"
        "        </FIELDS>\n"
        "        <PARAMS/>\n"
        "    </METADATA>\n"
        "    <ROWDATA/>\n"
        "</DATAPACKET>\n";
    EXPECT_EQ(images, expected);

    const QByteArray studies = ReadAll(folder + QStringLiteral("xmlStudiesList.xml"));
    EXPECT_EQ(studies.count("<FIELD "), 16);
    EXPECT_TRUE(studies.contains("<FIELD attrname=\"study_comment\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>\n"
                                 "            <FIELD attrname=\"images_count\" fieldtype=\"i4\"/>\n        </FIELDS>"));
    EXPECT_EQ(ReadAll(folder + QStringLiteral("xmlSeriesList.xml")).count("<FIELD "), 13);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("xmlImagesList-new.xml")));

    QList<TStudy> studyList;
    db.GetStudies(QStringLiteral("*"), studyList, false);
    EXPECT_TRUE(studyList.isEmpty());
    EXPECT_EQ(db.studiesDocument().documentElement().tagName(), QStringLiteral("DATAPACKET"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(StudyDatabaseTest, RowsSurviveSaveAndOpenWithUndeclaredAttributes)
{
    {
        TStudyDatabase db;
        db.Open(Folder());
        db.AddStudyRow(
            Row({{"study_instance_UID", "S1"}, {"patient_name", "Müller^Jörg"}, {"import_date", "20240131"}}));
        db.AddSeriesRow(Row({{"study_instance_UID", "S1"},
                             {"series_instance_UID", "CT_head_1"},
                             {"protocol_name", "Dental & <jaw>"},
                             {"images_count", "3"}}));
        db.AddImageRow(
            Row({{"study_instance_UID", "S1"}, {"series_instance_UID", "CT_head_1"}, {"image_filename", "a.dcm"}}));
        db.Save(Folder());
    }
    TStudyDatabase db;
    db.Open(Folder());
    QList<TStudy> studies;
    db.GetStudies(QStringLiteral("*"), studies, false);
    ASSERT_EQ(studies.size(), 1);
    EXPECT_EQ(studies[0].patient_name, QStringLiteral("Müller^Jörg"));
    EXPECT_EQ(studies[0].import_date, QStringLiteral("20240131"));
    EXPECT_EQ(studies[0].is_cloned, QStringLiteral("false"));

    QList<TSeries> series;
    db.GetSeries(QStringLiteral("S1"), QStringLiteral("*"), series);
    ASSERT_EQ(series.size(), 1);
    EXPECT_EQ(series[0].protocol_name, QStringLiteral("Dental & <jaw>"));
    EXPECT_EQ(series[0].images_count, QStringLiteral("3"));
    EXPECT_TRUE(db.ImageExists(QStringLiteral("S1"), QStringLiteral("CT_head_1"), QStringLiteral("a.dcm")));
    EXPECT_FALSE(db.ImageExists(QStringLiteral("S1"), QStringLiteral("ct_head_1"), QStringLiteral("a.dcm")));
    EXPECT_FALSE(db.StudyExists(QStringLiteral("*")));

    // The files are UTF-8 without byte-order mark.
    EXPECT_TRUE(ReadAll(FilePath("xmlStudiesList.xml")).startsWith("<?xml"));
    EXPECT_TRUE(ReadAll(FilePath("xmlStudiesList.xml")).contains("M\xc3\xbcller"));
}

TEST_F(StudyDatabaseTest, ImageFileNamesAreOrderedByNumberThenName)
{
    TStudyDatabase db;
    db.Open(Folder());
    const struct {
        const char *series, *file, *number;
    } rows[] = {{"A", "ten.dcm", "10"},   {"A", "two.dcm", "2"},      {"A", "oneB.dcm", "1"}, {"A", "oneA.dcm", "1"},
                {"A", "junk.dcm", "abc"}, {"A", "none.dcm", nullptr}, {"B", "other.dcm", "0"}};
    for (const auto &row : rows) {
        TRowValues values =
            Row({{"study_instance_UID", "S"}, {"series_instance_UID", row.series}, {"image_filename", row.file}});
        if (row.number)
            AddFieldValue(QStringLiteral("image_instance_number"), QString::fromLatin1(row.number), values);
        db.AddImageRow(values);
    }

    QStringList names;
    db.GetImageFileNames(QStringLiteral("S"), QStringLiteral("A"), names, QStringLiteral("/data/"));
    EXPECT_EQ(names, (QStringList{"/data/junk.dcm", "/data/none.dcm", "/data/oneA.dcm", "/data/oneB.dcm",
                                  "/data/two.dcm", "/data/ten.dcm"}));

    QStringList all;
    db.GetImageFileNames(QStringLiteral("*"), QStringLiteral("*"), all, QString());
    EXPECT_EQ(all.size(), 7);
    EXPECT_EQ(all.first(), QStringLiteral("junk.dcm"));
}

TEST_F(StudyDatabaseTest, FirstRowOnlyLooksAtTheFirstChildNode)
{
    TStudyDatabase db;
    db.Open(Folder());
    QByteArray text = ReadAll(FilePath("xmlStudiesList.xml"));
    text.replace("<ROWDATA/>",
                 "<ROWDATA><!-- note --><ROW study_instance_UID=\"S1\"/><ROW study_instance_UID=\"S2\"/></ROWDATA>");
    WriteAll(FilePath("xmlStudiesList.xml"), text);
    db.Open(Folder());

    QList<TStudy> studies;
    db.GetStudies(QStringLiteral("*"), studies, true);
    EXPECT_TRUE(studies.isEmpty());
    db.GetStudies(QStringLiteral("*"), studies, false);
    EXPECT_EQ(studies.size(), 2);
    studies.clear();
    db.GetStudies(QStringLiteral("S2"), studies, false);
    ASSERT_EQ(studies.size(), 1);
    EXPECT_EQ(studies[0].study_instance_UID, QStringLiteral("S2"));
}

TEST_F(StudyDatabaseTest, DeletionsMatchStudyExactlyAndSeriesByWildcard)
{
    TStudyDatabase db;
    db.Open(Folder());
    for (const char *study : {"S1", "S2", "*"}) {
        for (const char *series : {"A", "B"}) {
            db.AddSeriesRow(Row({{"study_instance_UID", study}, {"series_instance_UID", series}}));
            db.AddImageRow(
                Row({{"study_instance_UID", study}, {"series_instance_UID", series}, {"image_filename", "x"}}));
        }
        db.AddStudyRow(Row({{"study_instance_UID", study}}));
    }
    db.AddStudyRow(Row({{"study_instance_UID", "S1"}})); // a duplicate goes too

    db.DeleteSeries(QStringLiteral("S1"), QStringLiteral("*"));
    db.DeleteImages(QStringLiteral("S2"), QStringLiteral("A"));
    db.DeleteStudy(QStringLiteral("S1"));

    EXPECT_FALSE(db.SeriesExists(QStringLiteral("S1"), QStringLiteral("A")));
    EXPECT_FALSE(db.SeriesExists(QStringLiteral("S1"), QStringLiteral("B")));
    EXPECT_TRUE(db.SeriesExists(QStringLiteral("S2"), QStringLiteral("A")));
    EXPECT_FALSE(db.ImageExists(QStringLiteral("S2"), QStringLiteral("A"), QStringLiteral("x")));
    EXPECT_TRUE(db.ImageExists(QStringLiteral("S2"), QStringLiteral("B"), QStringLiteral("x")));
    EXPECT_FALSE(db.StudyExists(QStringLiteral("S1")));

    // "*" as study key is no wildcard for deletions: only the row keyed "*" goes.
    db.DeleteSeries(QStringLiteral("*"), QStringLiteral("*"));
    EXPECT_TRUE(db.SeriesExists(QStringLiteral("S2"), QStringLiteral("B")));
    EXPECT_FALSE(db.SeriesExists(QStringLiteral("*"), QStringLiteral("A")));
    QList<TStudy> studies;
    db.GetStudies(QStringLiteral("*"), studies, false);
    EXPECT_EQ(studies.size(), 2);
}

TEST_F(StudyDatabaseTest, FoundRowsAreLiveAndCountsIncrementLeniently)
{
    TStudyDatabase db;
    db.Open(Folder());
    db.AddStudyRow(Row({{"study_instance_UID", "S1"}, {"images_count", "oops"}}));
    db.AddSeriesRow(Row({{"study_instance_UID", "S1"}, {"series_instance_UID", "A"}}));

    EXPECT_TRUE(db.FindSeriesRow(QStringLiteral("S1"), QStringLiteral("missing")).isNull());
    db.IncrementSeriesImageCount(QStringLiteral("S1"), QStringLiteral("missing"));
    db.IncrementSeriesImageCount(QStringLiteral("S1"), QStringLiteral("A"));
    db.IncrementSeriesImageCount(QStringLiteral("S1"), QStringLiteral("A"));
    db.IncrementStudyImageCount(QStringLiteral("S1"));

    QDomElement row = db.FindStudyRow(QStringLiteral("S1"));
    ASSERT_FALSE(row.isNull());
    EXPECT_EQ(row.attribute(QStringLiteral("images_count")), QStringLiteral("1"));
    row.setAttribute(QStringLiteral("patient_name"), QStringLiteral("Edited"));
    db.UpdateStudyRow(QStringLiteral("S1"), row);
    db.Save(Folder());

    TStudyDatabase reopened;
    reopened.Open(Folder());
    QList<TStudy> studies;
    reopened.GetStudies(QStringLiteral("S1"), studies, false);
    ASSERT_EQ(studies.size(), 1);
    EXPECT_EQ(studies[0].patient_name, QStringLiteral("Edited"));
    QList<TSeries> series;
    reopened.GetSeries(QStringLiteral("*"), QStringLiteral("A"), series);
    ASSERT_EQ(series.size(), 1);
    EXPECT_EQ(series[0].images_count, QStringLiteral("2"));
}

TEST_F(StudyDatabaseTest, UnreadableTableIsEmptiedButNeverOverwritten)
{
    TStudyDatabase db;
    EXPECT_TRUE(db.Open(Folder()));
    db.AddStudyRow(Row({{"study_instance_UID", "S1"}}));
    db.AddSeriesRow(Row({{"study_instance_UID", "S1"}, {"series_instance_UID", "A"}}));
    db.AddImageRow(Row({{"study_instance_UID", "S1"}, {"series_instance_UID", "A"}, {"image_filename", "x"}}));
    db.Save(Folder());

    // Another state in memory, then an images file that does not parse.
    db.AddSeriesRow(Row({{"study_instance_UID", "S1"}, {"series_instance_UID", "B"}}));
    const QByteArray broken = "<DATAPACKET><ROWDATA><ROW image_filename=\"keep\"";
    WriteAll(FilePath("xmlImagesList.xml"), broken);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    EXPECT_FALSE(db.Open(Folder()));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(db.unreadableFiles(), QStringList{QStringLiteral("xmlImagesList.xml")});

    QStringList images;
    db.GetImageFileNames(QStringLiteral("*"), QStringLiteral("*"), images, QString());
    EXPECT_TRUE(images.isEmpty());
    // The tables after the failing one are read from disk all the same.
    EXPECT_TRUE(db.SeriesExists(QStringLiteral("S1"), QStringLiteral("A")));
    EXPECT_FALSE(db.SeriesExists(QStringLiteral("S1"), QStringLiteral("B")));
    EXPECT_TRUE(db.StudyExists(QStringLiteral("S1")));

    db.AddStudyRow(Row({{"study_instance_UID", "S2"}}));
    db.Save(Folder());
    EXPECT_EQ(ReadAll(FilePath("xmlImagesList.xml")), broken);
    EXPECT_TRUE(ReadAll(FilePath("xmlStudiesList.xml")).contains("study_instance_UID=\"S2\""));
    EXPECT_TRUE(ReadAll(FilePath("xmlSeriesList.xml")).contains("series_instance_UID=\"A\""));

    // Readable again: the next Open reads it and Save writes it once more.
    WriteAll(FilePath("xmlImagesList.xml"), "");
    QFile::remove(FilePath("xmlImagesList.xml"));
    EXPECT_TRUE(db.Open(Folder()));
    EXPECT_TRUE(db.unreadableFiles().isEmpty());
}

TEST_F(StudyDatabaseTest, FailedOpenOfAnotherFolderKeepsNothingOfTheFirst)
{
    TStudyDatabase db;
    ASSERT_TRUE(db.Open(Folder()));
    db.AddStudyRow(Row({{"study_instance_UID", "S1"}}));
    db.AddSeriesRow(Row({{"study_instance_UID", "S1"}, {"series_instance_UID", "A"}}));
    db.AddImageRow(Row({{"study_instance_UID", "S1"}, {"series_instance_UID", "A"}, {"image_filename", "x"}}));
    db.Save(Folder());

    // The second folder's studies and series files are unreadable (the first table read is
    // images, the last studies): no table keeps a row of the first folder.
    const QString second = Folder() + QStringLiteral("second/");
    QDir().mkpath(second);
    for (const char *name : {"xmlSeriesList.xml", "xmlStudiesList.xml"}) {
        QFile file(second + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not xml");
    }
    EXPECT_FALSE(db.Open(second));
    EXPECT_EQ(db.unreadableFiles(), (QStringList{"xmlSeriesList.xml", "xmlStudiesList.xml"}));
    EXPECT_FALSE(db.StudyExists(QStringLiteral("S1")));
    EXPECT_FALSE(db.SeriesExists(QStringLiteral("S1"), QStringLiteral("A")));
    EXPECT_FALSE(db.ImageExists(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("x")));
    db.Save(second);
    EXPECT_EQ(ReadAll(second + QStringLiteral("xmlStudiesList.xml")), QByteArray("not xml"));
}

TEST_F(StudyDatabaseTest, AddRowWithoutRowDataReportsAndAddsNothing)
{
    TStudyDatabase db;
    db.Open(Folder());
    WriteAll(FilePath("xmlStudiesList.xml"), "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"/>");
    db.Open(Folder());
    {
        ModalCloser closer;
        db.AddStudyRow(Row({{"study_instance_UID", "S1"}}));
        EXPECT_EQ(closer.titles, QStringList{QStringLiteral("Database failure")});
    }
    EXPECT_FALSE(db.StudyExists(QStringLiteral("S1")));
}

} // namespace
