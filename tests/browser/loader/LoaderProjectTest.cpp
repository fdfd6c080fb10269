#include "LoaderTestSupport.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "browser/archive/ExternalArchiver.h"
#include "common/CXml.h"
#include "common/ModalDialogRunner.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class LoaderProject : public ::testing::Test, public LoaderFixture
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // A 3 x 2 x 4 project; voxel i holds i - 5.
    QString WriteProject(const QString &base, bool withDim2 = true, int compressed = 0)
    {
        const QString path = m_dir.path() + QLatin1Char('/') + base;
        CXml document;
        document.SetInt("DIM_0", 3);
        document.SetInt("DIM_1", 2);
        if (withDim2)
            document.SetInt("DIM_2", 4);
        document.SetDouble("MM_0", 0.25);
        document.SetDouble("MM_1", 0.25);
        document.SetDouble("MM_2", 0.5);
        document.SetDouble("OFFSET_0", 1.5);
        document.SetDouble("OFFSET_1", 2.5);
        document.SetDouble("OFFSET_2", -3.0);
        document.SetInt("WW", 3000);
        document.SetInt("WL", 700);
        document.SetInt("COMPRESSED_PROJECT", compressed);
        EXPECT_EQ(document.SaveToFile(path + QStringLiteral(".pr")), 1);
        std::vector<int16_t> voxels(24);
        for (int i = 0; i < 24; ++i)
            voxels[std::size_t(i)] = int16_t(i - 5);
        QFile side(path + (compressed ? QStringLiteral(".prinfo.in") : QStringLiteral(".prinfo")));
        EXPECT_TRUE(side.open(QIODevice::WriteOnly));
        side.write(reinterpret_cast<const char *>(voxels.data()), qint64(voxels.size() * 2));
        side.close();
        if (compressed) {
            const QString archive = m_dir.path() + QStringLiteral("/packed.zip");
            EXPECT_EQ(ZipWith7za({side.fileName()}, archive), 0);
            QFile::remove(side.fileName());
            QFile::rename(archive, path + QStringLiteral(".prinfo"));
        }
        return path;
    }

    QTemporaryDir m_dir;
};

// Records the texts of the program's styled dialogs and closes them.
struct DialogTexts {
    DialogTexts()
        : responder([this](QDialog &dialog) {
              for (QLabel *label : dialog.findChildren<QLabel *>())
                  texts << label->text();
              dialog.reject();
          })
    {}
    bool Contains(const QString &part) const { return !texts.filter(part).isEmpty(); }
    QStringList texts;
    ScopedModalResponder responder;
};

TEST_F(LoaderProject, RawSideFileIsTheVolume)
{
    loader.projectPath = WriteProject(QStringLiteral("plan"));
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(opened.dims[0], 3);
    EXPECT_EQ(opened.dims[2], 4);
    EXPECT_EQ(Voxel(2, 1, 3), 18);
    EXPECT_EQ(Voxel(0, 0, 0), -5);
    EXPECT_EQ(opened.positions, (std::vector<double>{1.5, 1.5, 1.5, 1.5, 2.5, 2.5, 2.5, 2.5, -3.0, -2.5, -2.0, -1.5}));
    EXPECT_DOUBLE_EQ(opened.orientation[8], 1.0); // a project opens with the identity orientation
    EXPECT_EQ(opened.windowWidth, 3000);
    EXPECT_EQ(opened.windowLevel, 700);
    EXPECT_TRUE(loader.projectPath.endsWith(QStringLiteral("plan.pr")));
}

TEST_F(LoaderProject, ProjectAfterASeriesCarriesNoneOfTheSeriesIdentity)
{
    TLoaderSlice slice = MakeSlice(3, 2, 0, 0);
    slice.institutionName = QStringLiteral("Clinic A");
    slice.referringPhysician = QStringLiteral("Dr Who");
    UseSlices({slice, MakeSlice(3, 2, 0, 1)});
    ASSERT_TRUE(loader.Load());
    ASSERT_EQ(loader.studyInstanceUID, QStringLiteral("1.2.3.4"));

    loader.files.clear();
    loader.projectPath = WriteProject(QStringLiteral("plan"));
    ASSERT_TRUE(loader.Load());
    for (const QString *text : {&loader.patientName, &loader.patientID, &loader.studyInstanceUID,
                                &loader.studyDescription, &loader.seriesDescription, &loader.modalityText,
                                &loader.seriesDate, &loader.institutionName, &loader.referringPhysician,
                                &loader.acquisitionText})
        EXPECT_TRUE(text->isEmpty()) << text->toStdString();

    // A project without side file reads its identity from its own series.
    const QString path = WriteProject(QStringLiteral("noside"));
    QFile::remove(path + QStringLiteral(".prinfo"));
    QList<TLoaderSlice> list;
    for (int k = 0; k < 4; ++k) {
        list << MakeSlice(3, 2, k * 1000, k);
        list.last().patientName = QStringLiteral("Roe^Richard");
    }
    UseSlices(list);
    loader.projectPath = path;
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(loader.patientName, QStringLiteral("Roe^Richard"));
    EXPECT_TRUE(loader.institutionName.isEmpty());
}

TEST_F(LoaderProject, CompressedSideFileIsExtractedReadAndRemoved)
{
    if (SevenZipProgram().isEmpty())
        GTEST_SKIP() << "7za is not installed";
    loader.projectPath = WriteProject(QStringLiteral("packed"), true, 1);
    DialogTexts dialogs;
    ASSERT_TRUE(loader.Load());
    EXPECT_TRUE(dialogs.Contains(QStringLiteral("Compressed project detected!")));
    EXPECT_EQ(Voxel(2, 1, 3), 18);
    EXPECT_FALSE(QFile::exists(m_dir.path() + QStringLiteral("/packed.prinfo.in")));
}

TEST_F(LoaderProject, MissingSliceCountNeverReusesThePreviousLoad)
{
    loader.projectPath = WriteProject(QStringLiteral("first"));
    ASSERT_TRUE(loader.Load());
    loader.projectPath = WriteProject(QStringLiteral("second"), false);
    DialogTexts dialogs;
    EXPECT_FALSE(loader.Load());
    EXPECT_TRUE(dialogs.Contains(QStringLiteral("DIM_2")));
    EXPECT_EQ(opened.count, 1);
}

TEST_F(LoaderProject, UnreadableProjectAndMissingSeriesFail)
{
    loader.projectPath = m_dir.path() + QStringLiteral("/absent");
    {
        DialogTexts dialogs;
        EXPECT_FALSE(loader.Load());
        EXPECT_TRUE(dialogs.Contains(QStringLiteral("Error loading project file: ")));
    }
    // A project without side file needs the original series.
    const QString path = WriteProject(QStringLiteral("noside"));
    QFile::remove(path + QStringLiteral(".prinfo"));
    loader.projectPath = path;
    loader.files.clear();
    {
        ModalBoxRecorder boxes;
        EXPECT_FALSE(loader.Load());
        EXPECT_TRUE(boxes.Contains(QStringLiteral("Project requires original series.")));
    }
    // With the series given, its slices fill the project's volume; a slice of another
    // size is refused rather than written across its neighbours.
    QList<TLoaderSlice> list;
    for (int k = 0; k < 4; ++k)
        list << MakeSlice(3, 2, k * 1000, k);
    UseSlices(list);
    loader.projectPath = path;
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(Voxel(2, 1, 3), 3102);
    list[2] = MakeSlice(2, 2, 0, 2);
    UseSlices(list);
    loader.projectPath = path;
    ModalBoxRecorder boxes;
    EXPECT_FALSE(loader.Load());
    EXPECT_TRUE(boxes.Contains(QStringLiteral("Error loading image to memory (1).")));
    EXPECT_EQ(opened.count, 1);
}

} // namespace
