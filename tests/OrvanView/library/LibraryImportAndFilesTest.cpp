// Library archives imported through the "Import local library" button, refused archives,
// and the part meshes of catalogue implants unpacked into the per-user folder.
#include "LibraryBrowserSupport.h"

#include "OrvanCAD/components/TestLibrary.h"
#include "common/ConfirmDialog.h"
#include "common/ModalDialogRunner.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace library_test;

namespace {

QByteArray Compressed(const QByteArray &plain)
{
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray out(int(size), '\0');
    compress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(plain.constData()),
             uLong(plain.size()));
    out.resize(int(size));
    return out;
}

// Chooses the archive in the file dialog; records the texts of messages and accepts them.
ModalResponder ChoosingUser(const QString &archive, QStringList &messages)
{
    return [archive, &messages](QDialog &dialog) {
        if (auto *chooser = qobject_cast<QFileDialog *>(&dialog)) {
            chooser->selectFile(archive);
            QMetaObject::invokeMethod(chooser, "accept", Qt::DirectConnection);
            return;
        }
        if (auto *text = dialog.findChild<QLabel *>("errorLbl"))
            messages << text->text();
        dialog.accept();
    };
}

struct Entry {
    const char *name;
    const char *symlink = nullptr;
};

void WriteZip(const QString &path, std::initializer_list<Entry> entries)
{
    archive *writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_open_filename(writer, QFile::encodeName(path).constData());
    for (const Entry &e : entries) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_filetype(entry, e.symlink ? AE_IFLNK : AE_IFREG);
        if (e.symlink)
            archive_entry_set_symlink(entry, e.symlink);
        archive_entry_set_size(entry, e.symlink ? 0 : 1);
        archive_write_header(writer, entry);
        if (!e.symlink)
            archive_write_data(writer, "x", 1);
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
}

// The folders of the library, hidden ones included, in byte order.
QStringList Folders(const QString &library)
{
    QStringList folders = QDir(library).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    std::sort(folders.begin(), folders.end());
    return folders;
}

class LibraryImport : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(test_library::WriteTwoMakerLibrary(data.library())); }
    DataFolderScope data;
};

} // namespace

TEST_F(LibraryImport, ArchiveMadeBy7zaLandsInTheFolderOfItsBaseName)
{
    const QString sevenZip = QStandardPaths::findExecutable(QStringLiteral("7za"));
    if (sevenZip.isEmpty())
        GTEST_SKIP() << "7za is not installed";
    QTemporaryDir source;
    CXml maker;
    maker.SetString("NAME", "Maker");
    maker.SetString("MODELS::COUNT", "1");
    maker.SetString("MODELS::OBJ_0::NAME", "Imported");
    ASSERT_EQ(maker.SaveToFile(source.filePath("implant_manufacturers.cxml")), 1);
    QDir().mkpath(source.filePath("implant"));
    WriteText(source.filePath("implant/part.stl"), "new");
    const QString archive = data.dir.filePath("Maker.full.zip");
    QProcess zip;
    zip.setWorkingDirectory(source.path());
    zip.start(sevenZip, {"a", "-y", archive, "implant_manufacturers.cxml", "implant"});
    ASSERT_TRUE(zip.waitForFinished(60000));
    ASSERT_EQ(zip.exitCode(), 0);
    // The maker's folder exists already: same names are replaced, other files stay.
    QDir().mkpath(data.library() + "/Maker/implant");
    WriteText(data.library() + "/Maker/implant/part.stl", "old");
    WriteText(data.library() + "/Maker/keep.txt", "kept");

    RecordingBrowser browser;
    const STLLibraryForm &f = browser.form();
    ASSERT_TRUE(ClickRow(f.listwidget_manufacturer, "Acme"));
    QStringList messages;
    {
        ScopedModalResponder user(ChoosingUser(archive, messages));
        QTest::mouseClick(f.btnImportLocalLib, Qt::LeftButton);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(data.library() + "/Maker/implant_manufacturers.cxml"));
    QFile part(data.library() + "/Maker/implant/part.stl");
    ASSERT_TRUE(part.open(QIODevice::ReadOnly));
    EXPECT_EQ(part.readAll(), QByteArray("new"));
    EXPECT_TRUE(QFile::exists(data.library() + "/Maker/keep.txt"));
    EXPECT_EQ(Rows(f.listwidget_manufacturer), (QStringList{"Acme", "Maker"}));
    EXPECT_EQ(Current(f.listwidget_manufacturer), QStringLiteral("Acme")) << "the current maker stays current";
    EXPECT_EQ(Folders(data.library()),
              (QStringList{"Acme", "Empty", "Maker", "bravo"}))
        << "no unpacking folder is left behind";
}

TEST_F(LibraryImport, ArchivesWithEntriesLeavingTheFolderAreRefusedWithAMessage)
{
    struct Case {
        const char *file;
        std::initializer_list<Entry> entries;
    };
    const Case cases[] = {
        {"Parent.zip", {{"ok.txt"}, {"../x.txt"}}},
        {"Absolute.zip", {{"/tmp/praxolite-absolute-entry.txt"}}},
        {"Link.zip", {{"ok.txt"}, {"l", "/etc"}}},
    };
    RecordingBrowser browser;
    for (const Case &c : cases) {
        const QString archive = data.dir.filePath(QLatin1String(c.file));
        WriteZip(archive, c.entries);
        QStringList messages;
        {
            ScopedModalResponder user(ChoosingUser(archive, messages));
            QTest::mouseClick(browser.form().btnImportLocalLib, Qt::LeftButton);
        }
        ASSERT_EQ(messages.size(), 1) << c.file;
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The library could not be imported"))) << c.file;
        EXPECT_EQ(Folders(data.library()),
                  (QStringList{"Acme", "Empty", "bravo"}))
            << c.file << ": the library is as it was";
    }
    EXPECT_FALSE(QFile::exists(data.dir.filePath("x.txt")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/praxolite-absolute-entry.txt")));
    EXPECT_FALSE(browser.ImportLibraryArchive(data.dir.filePath(".zip")).isEmpty()) << "no base name";
}

TEST_F(LibraryImport, CatalogueImplantsUnpackTheirMeshAndBuildTheirEntryRecord)
{
    const QByteArray stl = "solid tapered\nendsolid tapered\n";
    QDir().mkpath(data.library() + "/Acme/implant");
    WriteText(data.library() + "/Acme/implant/" + test_library::kTapered410 + ".stl", Compressed(stl));
    RecordingBrowser browser;
    ASSERT_TRUE(browser.SelectImplant("Acme", "Tapered", "Tapered 4.1 x 10"));
    const STLLibraryV2::ImplantObject implant =
        browser.catalogue().implantManufacturers.at(0).models.at(1).implants.at(1);
    ASSERT_EQ(implant.name, "Tapered 4.1 x 10");
    const STLLibraryEntryInfo info = browser.MakeImplantEntryInfo(implant);
    EXPECT_EQ(info.MANUFACTURER_NAME, "Acme");
    EXPECT_EQ(info.MODEL_NAME, "Tapered");
    EXPECT_EQ(info.IMPLANT_ORIGINAL_NAME, "Tapered 4.1 x 10");
    EXPECT_DOUBLE_EQ(info.DIAMETER, 4.1) << "sizes come from the name, not from DIAMETER (4,1)";
    EXPECT_DOUBLE_EQ(info.LENGTH, 10);
    EXPECT_EQ(info.IMPLANT_CONECTOR_HEIGHT, 3.200000047683716);
    EXPECT_EQ(info.COLOR, 7);
    EXPECT_EQ(info.GUID, test_library::kTapered410);
    EXPECT_EQ(info.IMPLANT_SELLING_CODE, "T-4110");
    EXPECT_EQ(info.NAME, "");
    EXPECT_EQ(info.ORIENTATION, 0);
    EXPECT_EQ(QString::fromStdString(info.FILE_NAME), data.dir.path() + "/tmp/decs/" + test_library::kTapered410);
    QFile unpacked(QString::fromStdString(info.FILE_NAME));
    ASSERT_TRUE(unpacked.open(QIODevice::ReadOnly));
    EXPECT_EQ(unpacked.readAll(), stl);

    // An implant of no model, whose mesh is missing: names stay empty and the user is told.
    STLLibraryV2::ImplantObject loose;
    loose.name = "Loose 3,75x11,5mm";
    QStringList messages;
    STLLibraryEntryInfo looseInfo;
    {
        ScopedModalResponder user(ChoosingUser(QString(), messages));
        looseInfo = browser.MakeImplantEntryInfo(loose);
    }
    EXPECT_EQ(looseInfo.MANUFACTURER_NAME, "");
    EXPECT_EQ(looseInfo.MODEL_NAME, "");
    EXPECT_DOUBLE_EQ(looseInfo.DIAMETER, 3.75);
    EXPECT_DOUBLE_EQ(looseInfo.LENGTH, 11.5);
    EXPECT_EQ(messages, QStringList{"Decrypt File failed!"});
    EXPECT_FALSE(QFile::exists(QString::fromStdString(looseInfo.FILE_NAME)));
}
