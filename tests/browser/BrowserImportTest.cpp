// The import, delete and export actions of the browser window as a user meets them: a ZIP
// of a series imported, listed and opened in the viewer; a hostile archive refused; files
// of another patient kept out of the selected study; a series exported and deleted; a
// study deleted with its storage.
#include "browser/import/ImportTestSupport.h"
#include "browser/loader/TLoader.h"
#include "browser/TOrvanViewImpl.h"
#include "browser/crypto/SecureStore.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/import/DicomImporter.h"
#include "browser/importdialogs/TDoubleScan.h"
#include "browser/dicom/DicomReader.h"
#include "browser/database/TSeries.h"
#include "browser/database/TStudy.h"
#include "browser/window/TSeriesTable.h"
#include "browser/window/TStudiesTable.h"
#include "browser/window/TStudiesTableItem.h"
#include "browser/window/TSettingsDialog.h"
#include "browser/window/WidgetKit.h"
#include "common/ModalDialogRunner.h"
#include "support/TestSupport.h"
#include "common/UserDataFolder.h"

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QDirIterator>
#include <QMap>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

#include <archive.h>
#include <archive_entry.h>

#include <gtest/gtest.h>

#include <memory>

using namespace import_test;

namespace {

QString DialogText(QDialog &dialog)
{
    QStringList texts;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        texts << label->text();
    return texts.join(QLatin1Char(' '));
}

int ArchiveEntryCount(const QString &path)
{
    archive *reader = archive_read_new();
    archive_read_support_format_all(reader);
    int count = -1;
    if (archive_read_open_filename(reader, QFile::encodeName(path).constData(), 1 << 16) == ARCHIVE_OK) {
        count = 0;
        archive_entry *entry = nullptr;
        while (archive_read_next_header(reader, &entry) == ARCHIVE_OK)
            count += archive_entry_filetype(entry) == AE_IFREG ? 1 : 0;
    }
    archive_read_free(reader);
    return count;
}

class BrowserImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_userData = GetUserDataFolder();
        m_database = m_userData + "../Praxolite50-DB/";
        QDir(m_database).removeRecursively();
        QFile::remove(m_userData + "OrvanOpen.ini");
        QFile::remove(m_userData + "database.set");
        QSettings options(m_userData + "options.ini", QSettings::IniFormat);
        options.setValue("MainSettings/AskedForResolutionAdjust", 1);
        options.sync();
    }
    void TearDown() override
    {
        if (m_window)
            SetBrowserWindow(nullptr);
        m_window.reset();
    }
    TOrvanViewImpl &Window()
    {
        if (!m_window) {
            // A remembered cloud user (no server configured): no offline warning at start.
            WriteSecureValue("UserName", "tester@example.com");
            WriteSecureValue("Password", "secret");
            m_window = std::make_unique<TOrvanViewImpl>();
            SetBrowserWindow(m_window.get());
            m_window->finishStartup();
        }
        return *m_window;
    }
    // Three slices of one series in a folder, with a text file beside them.
    QString WriteSeries(const QString &folder, Identity id = Identity())
    {
        for (int i = 1; i <= 3; ++i) {
            id.instance = std::to_string(i);
            EXPECT_TRUE(WriteSlice(folder + QStringLiteral("/slice%1.dcm").arg(i), id));
        }
        QFile notes(folder + QStringLiteral("/readme.txt"));
        EXPECT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("notes");
        return folder;
    }
    QList<TSeries> SeriesOf(const QString &study)
    {
        QList<TSeries> list;
        Window().studyDatabase()->GetSeries(study, QStringLiteral("*"), list);
        return list;
    }

    QString m_userData;
    QString m_database;
    QTemporaryDir m_sources;
    std::unique_ptr<TOrvanViewImpl> m_window;
};

TEST_F(BrowserImport, ZipOfASeriesIsImportedListedAndOpensInTheViewer)
{
    const QString folder = WriteSeries(m_sources.filePath(QStringLiteral("series")));
    const QString zip = m_sources.filePath(QStringLiteral("Series.zip"));
    QProcess sevenZip;
    sevenZip.start(QStringLiteral("7za"), {QStringLiteral("a"), zip, folder});
    ASSERT_TRUE(sevenZip.waitForFinished(30000));

    TOrvanViewImpl &window = Window();
    QStringList messages;
    {
        ScopedModalResponder answer([&](QDialog &dialog) {
            messages << DialogText(dialog);
            dialog.reject();
        });
        window.importZip(zip);
    }
    // One summary, with the text file that was skipped and why.
    ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("3 file(s) imported, 1 skipped"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("readme.txt: "))) << messages[0].toStdString();
    EXPECT_NE(window.studiesTable->findRowWidget(QStringLiteral("1.2.3.4")), nullptr);
    const QList<TSeries> series = SeriesOf(QStringLiteral("1.2.3.4"));
    ASSERT_EQ(series.size(), 1);
    EXPECT_EQ(series.first().images_count, QStringLiteral("3"));
    // The unpack folder is gone again.
    EXPECT_TRUE(QDir(QDir::tempPath() + QStringLiteral("/TMPSTORE"))
                    .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                    .isEmpty());

    TLoader *loader = window.loader();
    ASSERT_NE(loader, nullptr);
    int opened = 0;
    loader->openViewer = [&](QWidget *, int) { ++opened; };
    window.openSeriesPressed(QStringLiteral("1.2.3.4"), series.first().series_instance_UID);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(loader->dims[2], 3);
}

TEST_F(BrowserImport, ArchiveWithAnEntryLeavingTheTargetIsRefused)
{
    const QString zip = m_sources.filePath(QStringLiteral("evil.zip"));
    archive *writer = archive_write_new();
    archive_write_set_format_zip(writer);
    ASSERT_EQ(archive_write_open_filename(writer, QFile::encodeName(zip).constData()), ARCHIVE_OK);
    for (const char *name : {"series/a.dcm", "../../../../../../../../tmp/praxolite-escaped.txt"}) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, name);
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, 1);
        archive_write_header(writer, entry);
        archive_write_data(writer, "x", 1);
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);

    TOrvanViewImpl &window = Window();
    QStringList messages;
    {
        ScopedModalResponder answer([&](QDialog &dialog) {
            messages << DialogText(dialog);
            dialog.reject();
        });
        window.importZip(zip);
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("could not be imported"))) << messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/praxolite-escaped.txt")));
    EXPECT_EQ(RowCount(window.studyDatabase()->studiesDocument()), 0);
}

TEST_F(BrowserImport, UnreadableTableAtStartUpLosesNoRowThroughAnImport)
{
    // A database with one imported series, then its images table damaged on disk.
    {
        TOrvanViewImpl &window = Window();
        ScopedModalResponder answer([](QDialog &dialog) { dialog.reject(); });
        window.importDirectory(WriteSeries(m_sources.filePath(QStringLiteral("first"))), false);
        SetBrowserWindow(nullptr);
        m_window.reset();
    }
    const QByteArray studies = [&] {
        QFile file(m_database + "xmlStudiesList.xml");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_TRUE(studies.contains("1.2.3.4"));
    QFile images(m_database + "xmlImagesList.xml");
    ASSERT_TRUE(images.open(QIODevice::ReadOnly));
    QByteArray damaged = images.readAll();
    images.close();
    damaged.chop(damaged.size() / 3);
    ASSERT_TRUE(images.open(QIODevice::WriteOnly | QIODevice::Truncate));
    images.write(damaged);
    images.close();

    // The start says so; an import is refused; nothing on disk changes.
    QStringList messages;
    {
        ScopedModalResponder answer([&](QDialog &dialog) {
            messages << DialogText(dialog);
            dialog.reject();
        });
        Identity other;
        other.patientName = "Roe^Richard";
        other.patientId = "P2";
        other.studyUid = "9.8.7";
        other.seriesUid = "9.8.7.6";
        Window().importDirectory(WriteSeries(m_sources.filePath(QStringLiteral("second")), other), false);
    }
    ASSERT_GE(messages.size(), 2) << messages.join(" | ").toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("xmlImagesList.xml"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[1].contains(QStringLiteral("nothing is imported"))) << messages[1].toStdString();
    QFile after(m_database + "xmlImagesList.xml");
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), damaged);
    QFile studiesAfter(m_database + "xmlStudiesList.xml");
    ASSERT_TRUE(studiesAfter.open(QIODevice::ReadOnly));
    const QByteArray studiesNow = studiesAfter.readAll();
    EXPECT_TRUE(studiesNow.contains("1.2.3.4"));
    EXPECT_FALSE(studiesNow.contains("9.8.7"));
}

TEST_F(BrowserImport, StoppedImportIsCompletedByTheNextWithEverySliceOnceAndNamed)
{
    // Eight slices, four of them with names that collide once stored.
    const QString source = m_sources.filePath(QStringLiteral("stopped"));
    Identity id;
    QStringList names = {"a-1.dcm", "a_1.dcm", "b-2.dcm", "b_2.dcm"};
    for (int i = 0; i < 4; ++i)
        names << QStringLiteral("slice%1_of_series_CBCT_highres_export_v2.dcm").arg(i);
    for (int i = 0; i < names.size(); ++i) {
        id.instance = std::to_string(i + 1);
        ASSERT_TRUE(WriteSlice(source + QLatin1Char('/') + names[i], id));
    }
    const auto readAll = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto writeAll = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };

    TOrvanViewImpl &window = Window();
    ScopedModalResponder answer([](QDialog &dialog) { dialog.reject(); });
    const QStringList tables = {"xmlStudiesList.xml", "xmlSeriesList.xml", "xmlImagesList.xml"};
    QMap<QString, QByteArray> before;
    for (const QString &table : tables)
        before[table] = readAll(m_database + table);
    window.importDirectory(source, false);
    const QList<TSeries> series = SeriesOf(QStringLiteral("1.2.3.4"));
    ASSERT_EQ(series.size(), 1);
    const QString folder = m_database + "Storage/1.2.3.4/" + series.first().series_instance_UID + "/";
    QStringList stored = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(stored.size(), names.size()) << stored.join(' ').toStdString();

    // As if the import had been stopped: the tables never saved, half the slices never
    // written, one slice cut off by an import without atomic writes, one copy stopped half
    // way and one copied whole but never renamed to its slice's name.
    for (const QString &table : tables)
        writeAll(m_database + table, before[table]);
    const QByteArray copied = readAll(folder + stored[0]);
    for (int i = 0; i < stored.size(); i += 2)
        QFile::remove(folder + stored[i]);
    const QByteArray whole = readAll(folder + stored[1]);
    writeAll(folder + stored[1], whole.left(whole.size() / 2));
    writeAll(folder + "." + stored[3] + ".part1-0", whole.left(300));
    writeAll(folder + "." + stored[0] + ".part1-0", copied);

    // The next import names what was written, sets aside what was cut off and writes the rest.
    SetBrowserWindow(nullptr);
    m_window.reset();
    TOrvanViewImpl &again = Window();
    again.importDirectory(source, false);

    stored = QDir(folder).entryList(QDir::Files);
    EXPECT_EQ(stored.size(), names.size()) << stored.join(' ').toStdString();
    QStringList named;
    again.studyDatabase()->GetImageFileNames(QStringLiteral("*"), QStringLiteral("*"), named, QString());
    named.sort();
    stored.sort();
    EXPECT_EQ(named, stored);
    QSet<QString> identities;
    for (const QString &file : stored) {
        TStudy study;
        TSeries s;
        TImageEntry image;
        ASSERT_TRUE(ReadDicomTags(folder + file, study, s, image)) << file.toStdString();
        identities.insert(image.sop_instance_UID);
    }
    EXPECT_EQ(identities.size(), names.size());
    EXPECT_EQ(SeriesOf(QStringLiteral("1.2.3.4")).first().images_count, QString::number(names.size()));
    // Nothing was deleted: the cut-off files wait in the database's Incomplete folder.
    QDirIterator aside(m_database + "Incomplete", QDir::Files, QDirIterator::Subdirectories);
    int setAside = 0;
    while (aside.hasNext()) {
        aside.next();
        ++setAside;
    }
    EXPECT_EQ(setAside, 3);
}

TEST_F(BrowserImport, StudyRowActionsWorkOrShowThatTheyAreUnavailable)
{
    TOrvanViewImpl &window = Window();
    {
        DialogCounter dialogs;
        window.importDirectory(WriteSeries(m_sources.filePath(QStringLiteral("series"))), false);
    }
    TStudiesTableItem *row = window.studiesTable->findRowWidget(QStringLiteral("1.2.3.4"));
    ASSERT_NE(row, nullptr);
    row->setExpanded(true);

    // Adding files and writing a disc or a folder are wired.
    for (const char *name : {"addObjectBtn", "createCDBtn"})
        EXPECT_TRUE(row->button(name)->isEnabled()) << name;
    QAction *exportZip = nullptr;
    for (QAction *action : row->toolsMenu()->actions()) {
        const QString id = action->data().toString();
        if (id == QLatin1String("archive")) {
            EXPECT_TRUE(action->isEnabled()) << "archiving a cloud patient is wired";
        } else if (id == QLatin1String("exportzip")) {
            exportZip = action;
        }
    }
    ASSERT_NE(exportZip, nullptr);
    EXPECT_TRUE(exportZip->isEnabled());

    // Export ZIP packs the patient's folder into the file the user names.
    const QString target = m_sources.filePath(QStringLiteral("patient.zip"));
    QStringList asked;
    {
        ScopedModalResponder answer([&](QDialog &dialog) {
            if (auto *files = qobject_cast<QFileDialog *>(&dialog)) {
                asked << files->windowTitle();
                files->selectFile(target);
                QMetaObject::invokeMethod(files, "accept");
            } else {
                asked << DialogText(dialog);
                dialog.reject();
            }
        });
        exportZip->trigger();
    }
    ASSERT_EQ(asked.size(), 2) << asked.join(" | ").toStdString();
    EXPECT_EQ(asked[0], QStringLiteral("Enter target filename"));
    EXPECT_TRUE(asked[1].contains(QStringLiteral("Export to ZIP finished!"))) << asked[1].toStdString();
    EXPECT_EQ(ArchiveEntryCount(target), 3);
}

TEST_F(BrowserImport, FolderOfAnotherPatientNeverJoinsTheSelectedStudy)
{
    TOrvanViewImpl &window = Window();
    Identity first;
    DialogCounter dialogs;
    window.importDirectory(WriteSeries(m_sources.filePath(QStringLiteral("first")), first), false);
    window.studiesTable->selectStudy(QStringLiteral("1.2.3.4"));
    ASSERT_GE(window.studiesTable->currentRow(), 0);

    Identity other;
    other.patientName = "Roe^Rick";
    other.patientId = "P2";
    other.studyUid = "9.8.7";
    other.seriesUid = "9.8.7.1";
    window.importDirectory(WriteSeries(m_sources.filePath(QStringLiteral("other")), other), false);
    EXPECT_EQ(SeriesOf(QStringLiteral("1.2.3.4")).size(), 1);
    ASSERT_EQ(SeriesOf(QStringLiteral("9.8.7")).size(), 1);
    QList<TStudy> studies;
    window.studyDatabase()->GetStudies(QStringLiteral("9.8.7"), studies, false);
    ASSERT_EQ(studies.size(), 1);
    EXPECT_EQ(studies.first().patient_name, QStringLiteral("Roe  Rick"));
}

TEST_F(BrowserImport, DoubleScanJoinsTheSelectedPatientOnlyWithItsOwnScans)
{
    TOrvanViewImpl &window = Window();
    {
        DialogCounter dialogs;
        window.importDirectory(WriteSeries(m_sources.filePath(QStringLiteral("first"))), false);
    }
    window.studiesTable->selectStudy(QStringLiteral("1.2.3.4"));
    window.currentStudyId = QStringLiteral("1.2.3.4");

    // The prosthesis scan of the same patient (its own study UID), then one of another patient.
    Identity prosthesis;
    prosthesis.studyUid = "5.5.5";
    prosthesis.seriesUid = "5.5.5.1";
    Identity stranger = prosthesis;
    stranger.patientId = "P9";
    stranger.patientName = "Other^Olga";
    stranger.studyUid = "6.6.6";
    for (const Identity &id : {prosthesis, stranger}) {
        const QString folder = WriteSeries(m_sources.filePath(QString::fromStdString(id.studyUid)), id);
        window.doubleScanFiles = [folder] {
            return QStringList{folder + QStringLiteral("/slice1.dcm"), folder + QStringLiteral("/slice2.dcm")};
        };
        ScopedModalResponder answer([](QDialog &dialog) {
            // The upper-jaw prosthesis, as DICOM files.
            if (auto *scan = qobject_cast<TDoubleScan *>(&dialog))
                scan->roleButton(QStringLiteral("maxillaDICOM"))->menu()->actions().first()->trigger();
            else
                dialog.reject();
        });
        window.runDoubleScanImport();
    }
    QStringList joined;
    for (const TSeries &series : SeriesOf(QStringLiteral("1.2.3.4")))
        joined << series.series_description;
    EXPECT_EQ(joined.size(), 2) << joined.join(",").toStdString();
    EXPECT_TRUE(joined.contains(QStringLiteral("Upper jaw")));
    ASSERT_EQ(SeriesOf(QStringLiteral("6.6.6")).size(), 1);
    EXPECT_TRUE(SeriesOf(QStringLiteral("6.6.6")).first().series_instance_UID.endsWith(QStringLiteral("Upperjaw")));
    EXPECT_TRUE(window.importer().doubleScanText.isEmpty());
}

TEST_F(BrowserImport, SeriesIsExportedAndDeletedAndStudyDeletedWithItsStorage)
{
    TOrvanViewImpl &window = Window();
    {
        DialogCounter dialogs;
        window.importDirectory(WriteSeries(m_sources.filePath(QStringLiteral("series"))), false);
    }
    const QString study = QStringLiteral("1.2.3.4");
    const QString seriesId = SeriesOf(study).first().series_instance_UID;
    const QString studyFolder = m_database + QStringLiteral("Storage/") + study;

    const QString archive =
        window.packStudyFolderToZip(study, seriesId, m_sources.filePath(QStringLiteral("out.ZIP.bak")));
    EXPECT_TRUE(archive.endsWith(QStringLiteral("out.ZIP.bak.zip"))) << archive.toStdString();
    EXPECT_EQ(ArchiveEntryCount(archive), 3);
    {
        // The archiver cannot write there (a folder of that name): a failure, shown once,
        // and no path returned.
        const QString blocked = m_sources.filePath(QStringLiteral("blocked.zip"));
        ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
        DialogCounter dialogs;
        EXPECT_EQ(window.packStudyFolderToZip(study, seriesId, blocked), QString());
        EXPECT_EQ(dialogs.count, 1);
    }

    // Series, asked from the series table: Cancel keeps it, OK removes rows and folder.
    for (const char *button : {"cancelButton", "okButton"}) {
        ScopedModalResponder answer([&](QDialog &dialog) { ClickDialogButton(dialog, QLatin1String(button)); });
        Q_EMIT window.seriesTable->deleteSeriesSignal(study, seriesId);
        if (QLatin1String(button) == QLatin1String("cancelButton")) {
            EXPECT_EQ(SeriesOf(study).size(), 1);
        }
    }
    EXPECT_TRUE(SeriesOf(study).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(studyFolder + QLatin1Char('/') + seriesId));

    // Study: the delete dialog shows the trimmed text with "?"; Cancel keeps, OK deletes.
    {
        DialogCounter dialogs;
        window.importDirectory(m_sources.filePath(QStringLiteral("series")), false);
    }
    // A partner file in the study's projects: its ".ph" target goes with the study, a
    // target that is no ".ph" result stays.
    const QString victim = m_sources.filePath(QStringLiteral("victim.txt"));
    const QString result = m_sources.filePath(QStringLiteral("scan.ph"));
    for (const QString &path : {victim, result}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDir().mkpath(studyFolder + QStringLiteral("/Projects"));
    QSettings(studyFolder + QStringLiteral("/Projects/a.phini"), QSettings::IniFormat)
        .setValue(QStringLiteral("Location/PHLocation"), QDir::toNativeSeparators(result));
    QSettings(studyFolder + QStringLiteral("/Projects/b.phini"), QSettings::IniFormat)
        .setValue(QStringLiteral("Location/PHLocation"), victim);

    QString shown;
    for (const char *button : {"cancelButton", "okButton"}) {
        ScopedModalResponder answer([&](QDialog &dialog) {
            if (QLabel *label = dialog.findChild<QLabel *>(QStringLiteral("studyId")))
                shown = label->text();
            ClickDialogButton(dialog, QLatin1String(button));
        });
        window.deleteStdPressed(study);
        if (QLatin1String(button) == QLatin1String("cancelButton")) {
            EXPECT_TRUE(QFileInfo::exists(studyFolder));
        }
    }
    EXPECT_EQ(shown, study + QLatin1Char('?'));
    EXPECT_FALSE(QFileInfo::exists(result));
    EXPECT_TRUE(QFileInfo::exists(victim));
    EXPECT_FALSE(QFileInfo::exists(studyFolder));
    EXPECT_EQ(RowCount(window.studyDatabase()->studiesDocument()), 0);
    EXPECT_EQ(RowCount(window.studyDatabase()->imagesDocument()), 0);
    EXPECT_EQ(window.studiesTable->findRowWidget(study), nullptr);
}

TEST_F(BrowserImport, FileImportRemembersItsFolderAndADicomdirStandsForItsFolder)
{
    TOrvanViewImpl &window = Window();
    const QString folder = WriteSeries(m_sources.filePath(QStringLiteral("files")));
    EXPECT_EQ(window.importFiles({}), 0);
    EXPECT_EQ(window.importFiles({folder + QStringLiteral("/slice1.dcm"), folder + QStringLiteral("/slice2.dcm")}), 2);
    EXPECT_EQ(window.openOpenIni()->value(QStringLiteral("Import/ImportFile")).toString(), folder);
    EXPECT_NE(window.studiesTable->findRowWidget(QStringLiteral("1.2.3.4")), nullptr);

    // A DICOMDIR chosen as a file imports the folder it indexes; the folder import leaves
    // the remembered folder alone.
    Identity other;
    other.studyUid = "4.4.4";
    const QString disc = WriteSeries(m_sources.filePath(QStringLiteral("disc")), other);
    QFile index(disc + QStringLiteral("/DICOMDIR"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();
    {
        DialogCounter dialogs;
        window.importFiles({disc + QStringLiteral("/DICOMDIR")});
    }
    EXPECT_EQ(SeriesOf(QStringLiteral("4.4.4")).size(), 1);
    EXPECT_EQ(window.openOpenIni()->value(QStringLiteral("Import/ImportFile")).toString(), folder);
}

TEST_F(BrowserImport, EmptyingTheDatabaseRemovesStorageAndLeavesEmptyTables)
{
    TOrvanViewImpl &window = Window();
    {
        DialogCounter dialogs;
        window.importDirectory(WriteSeries(m_sources.filePath(QStringLiteral("series"))), false);
    }
    ASSERT_TRUE(QFileInfo::exists(m_database + QStringLiteral("Storage")));
    for (const char *button : {"cancelButton", "okButton"}) {
        ScopedModalResponder answer([&](QDialog &dialog) { ClickDialogButton(dialog, QLatin1String(button)); });
        window.emptyDBPressed();
        if (QLatin1String(button) == QLatin1String("cancelButton")) {
            EXPECT_EQ(RowCount(window.studyDatabase()->studiesDocument()), 1);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(m_database + QStringLiteral("Storage")));
    EXPECT_EQ(RowCount(window.studyDatabase()->studiesDocument()), 0);
    for (const char *table : {"xmlStudiesList.xml", "xmlSeriesList.xml", "xmlImagesList.xml"})
        EXPECT_TRUE(QFileInfo::exists(m_database + QLatin1String(table))) << table;
    EXPECT_EQ(window.studiesTable->rowCount(), 0);
}

} // namespace

// The settings dialog's database actions, answered as a user would: a file dialog gets
// its file, a question its OK, every other message is read and closed.
class DatabaseActions
{
public:
    QStringList messages;
    QString fileToPick;
    ScopedModalResponder responder{[this](QDialog &dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(&dialog)) {
            files->selectFile(fileToPick);
            QMetaObject::invokeMethod(files, "accept");
            return;
        }
        const QString text = DialogText(dialog);
        messages << (text.isEmpty() ? dialog.windowTitle() : text);
        const bool question = text.contains(QStringLiteral("Proceed?")) ||
                              text.contains(QStringLiteral("Do you want to open it?"));
        if (!question || !ClickDialogButton(dialog, QStringLiteral("okButton")))
            dialog.reject();
    }};
};

TEST_F(BrowserImport, BackupFromTheSettingsDialogRestoresTheSameStudiesAndABadArchiveChangesNothing)
{
    TOrvanViewImpl &window = Window();
    {
        DialogCounter dialogs;
        window.importDirectory(WriteSeries(m_sources.filePath(QStringLiteral("first"))), false);
    }
    const QString backups = m_sources.filePath(QStringLiteral("backups"));
    QDir().mkpath(backups);
    window.databaseSettings()->setValue(QStringLiteral("DataBase/DBBackupFolder"), backups);
    ASSERT_TRUE(window.settingsDialog->backupNowBtn->isEnabled());
    {
        DatabaseActions user;
        window.settingsDialog->backupNowBtn->click();
        ASSERT_EQ(user.messages.size(), 1);
        EXPECT_TRUE(user.messages[0].contains(QStringLiteral("Database backuping finished"))) << user.messages[0].toStdString();
    }
    const QStringList archives = QDir(backups).entryList({QStringLiteral("database-backup-*.zip")}, QDir::Files);
    ASSERT_EQ(archives.size(), 1);
    EXPECT_FALSE(window.databaseSettings()->value(QStringLiteral("DataBase/DBBackupDate")).toString().isEmpty());

    // Another patient arrives after the back-up; the restore brings back the state of the back-up.
    Identity other;
    other.patientName = "Roe^Rick";
    other.patientId = "P2";
    other.studyUid = "9.8.7";
    other.seriesUid = "9.8.7.1";
    {
        DialogCounter dialogs;
        window.importDirectory(WriteSeries(m_sources.filePath(QStringLiteral("other")), other), false);
    }
    ASSERT_EQ(window.studiesTable->displayedStudies().size(), 2);

    // A hostile archive is refused and the database in use stays.
    const QString hostile = m_sources.filePath(QStringLiteral("hostile.zip"));
    {
        QProcess sevenZip;
        QDir().mkpath(m_sources.filePath(QStringLiteral("h/sub")));
        praxolite::test::WriteAll(m_sources.filePath(QStringLiteral("h/sub/x.txt")), "x");
        QFile::link(QStringLiteral("/etc"), m_sources.filePath(QStringLiteral("h/sub/link")));
        sevenZip.start(QStringLiteral("7za"), {QStringLiteral("a"), QStringLiteral("-snl"), hostile,
                                               m_sources.filePath(QStringLiteral("h/sub"))});
        ASSERT_TRUE(sevenZip.waitForFinished(30000));
    }
    {
        DatabaseActions user;
        user.fileToPick = hostile;
        window.settingsDialog->restoreDBBtn->click();
        ASSERT_EQ(user.messages.size(), 2) << user.messages.join(" | ").toStdString();
        EXPECT_TRUE(user.messages[1].contains(QStringLiteral("Error restoring database!")));
    }
    EXPECT_EQ(window.studiesTable->displayedStudies().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(m_database.chopped(1) + QStringLiteral("-original")));

    {
        DatabaseActions user;
        user.fileToPick = QDir(backups).filePath(archives.first());
        window.settingsDialog->restoreDBBtn->click();
        ASSERT_EQ(user.messages.size(), 2) << user.messages.join(" | ").toStdString();
        EXPECT_TRUE(user.messages[1].contains(QStringLiteral("Database restore finished.")));
    }
    ASSERT_EQ(window.studiesTable->displayedStudies().size(), 1);
    EXPECT_EQ(window.studiesTable->displayedStudies().first().study_instance_UID, QStringLiteral("1.2.3.4"));
    EXPECT_EQ(SeriesOf(QStringLiteral("1.2.3.4")).size(), 1);
    EXPECT_TRUE(QFileInfo::exists(m_database.chopped(1) + QStringLiteral("-original/Storage/9.8.7")));
    QDir(m_database.chopped(1) + QStringLiteral("-original")).removeRecursively();
}

TEST_F(BrowserImport, EveryPatientIsExportedUnderASafeNameAndFailuresAreNamed)
{
    TOrvanViewImpl &window = Window();
    Identity hostile;
    hostile.patientName = "../../Evil^One";
    hostile.patientId = "P2";
    hostile.studyUid = "9.8.7";
    hostile.seriesUid = "9.8.7.1";
    {
        DialogCounter dialogs;
        window.importDirectory(WriteSeries(m_sources.filePath(QStringLiteral("first"))), false);
        window.importDirectory(WriteSeries(m_sources.filePath(QStringLiteral("hostile")), hostile), false);
    }
    const QString target = m_sources.filePath(QStringLiteral("export/inside"));
    QDir().mkpath(target);
    {
        DatabaseActions user;
        user.fileToPick = target;
        window.settingsDialog->zipEveryPatient->click();
        ASSERT_FALSE(user.messages.isEmpty());
        EXPECT_TRUE(user.messages.last().contains(QStringLiteral("Export finished. Open target folder?")))
            << user.messages.join(" | ").toStdString();
    }
    QStringList written = QDir(target).entryList(QDir::Files);
    written.sort();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[0], QStringLiteral("Doe_Jane.zip"));
    EXPECT_TRUE(written[1].endsWith(QStringLiteral("Evil_One.zip"))) << written[1].toStdString();
    EXPECT_FALSE(written[1].contains(QStringLiteral("..")));
    EXPECT_EQ(QDir(m_sources.filePath(QStringLiteral("export"))).entryList(QDir::Files), QStringList());
    EXPECT_EQ(ArchiveEntryCount(QDir(target).filePath(QStringLiteral("Doe_Jane.zip"))), 3);

    // Run again: every archive exists, so each patient is named as not exported.
    {
        DatabaseActions user;
        user.fileToPick = target;
        window.settingsDialog->zipEveryPatient->click();
        ASSERT_FALSE(user.messages.isEmpty());
        EXPECT_TRUE(user.messages.last().contains(QStringLiteral("these patients were not exported")))
            << user.messages.last().toStdString();
    }
}

TEST_F(BrowserImport, AnUnsavedProjectIsOfferedAtStartAndKeptWhenCancelled)
{
    {
        TOrvanViewImpl &window = Window();
        DialogCounter dialogs;
        window.importDirectory(WriteSeries(m_sources.filePath(QStringLiteral("first"))), false);
    }
    const QString recovery = m_database + QStringLiteral("Storage/1.2.3.4/Recovery/auto1");
    QDir().mkpath(recovery);
    praxolite::test::WriteAll(recovery + QStringLiteral("/Plan.pr"), "project");
    praxolite::test::WriteAll(recovery + QStringLiteral("/Plan.prinfo"), "info");
    QStringList asked;
    {
        ScopedModalResponder cancel([&](QDialog &dialog) {
            asked << DialogText(dialog);
            dialog.reject();
        });
        m_window->OfferUnsavedProjectRecovery();
        m_window->OfferUnsavedProjectRecovery(); // as at the next start
    }
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("We found an unsaved project Plan.")));
    EXPECT_EQ(asked[0], asked[1]);
    EXPECT_TRUE(QFileInfo::exists(recovery + QStringLiteral("/Plan.pr")));
    EXPECT_EQ(QDir(m_database + QStringLiteral("Storage/1.2.3.4/Projects")).entryList(QDir::Files), QStringList());
}
