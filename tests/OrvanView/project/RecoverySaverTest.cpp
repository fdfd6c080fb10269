// The recovery copy the planning window keeps beside the project: where it goes, what it
// holds, that a failed write keeps the previous copy whole, and that removing it never
// reaches beyond its own folder.
#include "HeadPhantom.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/objects/TObject3D.h"
#include "OrvanView/project/TPreemptiveProjectSaver.h"
#include "OrvanView/volume/TRawData.h"
#include "common/CXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RecoverySaverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        base = dir.path() + QStringLiteral("/patient");
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/project")));
        const int dims[3] = {phantom.nx, phantom.ny, phantom.nz};
        volume = std::make_unique<TRawData>(phantom.voxels.data(), dims, phantom.spacing, phantom.cosines,
                                            phantom.positions.data(), 1000, 4000);
        sources.volume = volume.get();
        sources.items3D = &items;
    }
    QByteArray Voxels() const
    {
        return QByteArray(reinterpret_cast<const char *>(volume->voxels()), int(volume->voxelCount() * 2));
    }

    ModalBoxRecorder recorder;
    QTemporaryDir dir;
    QString base;
    HeadPhantom phantom{16, 12, 6, 0.4, 0.4, 0.5};
    std::unique_ptr<TRawData> volume;
    TItem3DCollection items;
    TProjectSaverSources sources;
};

TEST_F(RecoverySaverTest, WritesTheProjectSetIntoItsFolderAndRemovesItWhenDone)
{
    TObject3D *nerve = items.AddObject(kNerveObject, 0);
    ASSERT_NE(nerve, nullptr);
    nerve->SetName(QStringLiteral("Nerve R"));
    nerve->AddPoint({10, 10, 10});
    nerve->AddPoint({20, 12, 10});
    QString folder;
    {
        TPreemptiveProjectSaver saver(base, QStringLiteral("  Plan A  "), sources);
        ASSERT_TRUE(saver.isReady());
        folder = saver.folder();
        EXPECT_EQ(QDir::cleanPath(folder), QDir::cleanPath(base + QStringLiteral("/Recovery/Plan A")));
        EXPECT_EQ(QFileInfo(saver.prPath()).fileName(), QStringLiteral("Plan A.pr"));
        EXPECT_EQ(ReadAll(saver.prinfoPath()), Voxels());

        CXml pr;
        ASSERT_EQ(pr.LoadFromFile(saver.prPath()), 0);
        EXPECT_TRUE(pr.TagExists("DIM_0"));
        EXPECT_TRUE(pr.TagExists("PROJECT_MODIFIED_YEAR"));
        EXPECT_FALSE(pr.TagExists("COMPRESSED_PROJECT"));
        CXml mobile;
        ASSERT_EQ(mobile.LoadFromFile(saver.mobilePath()), 0);
        EXPECT_TRUE(mobile.TagExists("DIM_0"));
        EXPECT_FALSE(mobile.TagExists("PROJECT_SCREENSHOT"));
        EXPECT_TRUE(ReadAll(saver.stlinfoPath()).contains("Nerve R"));

        // The next step writes the set again: the changed voxels reach the copy.
        volume->voxels()[5] = 1234;
        saver.save(13);
        EXPECT_EQ(ReadAll(saver.prinfoPath()), Voxels());
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral("/project")));
}

TEST_F(RecoverySaverTest, NamesBecomePlainFolderNamesInsideRecovery)
{
    const struct {
        const char *given;
        const char *folder;
    } cases[] = {
        {"", "unsaved_project"},     {"   ", "unsaved_project"}, {".", "unsaved_project"},
        {"..", "unsaved_project"},   {"...", "unsaved_project"}, {"../../x", ".._.._x"},
        {"a\\b:c", "a_b_c"},         {" Upper jaw ", "Upper jaw"},
    };
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/Recovery/other")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(TPreemptiveProjectSaver::RecoveryName(QLatin1String(c.given)), QLatin1String(c.folder));
        {
            TPreemptiveProjectSaver saver(base, QLatin1String(c.given), sources);
            EXPECT_TRUE(saver.isReady());
            EXPECT_EQ(QFileInfo(QDir::cleanPath(saver.folder())).absolutePath(),
                      QDir(base + QStringLiteral("/Recovery")).absolutePath());
        }
        // Removing the copy leaves the patient folder, the project and other copies alone.
        EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral("/project")));
        EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral("/Recovery/other")));
    }
}

TEST_F(RecoverySaverTest, AFailedWriteKeepsThePreviousCopyWhole)
{
    TPreemptiveProjectSaver saver(base, QStringLiteral("Plan"), sources);
    ASSERT_TRUE(saver.isReady());
    const QByteArray before = Voxels();
    const QByteArray prBefore = ReadAll(saver.prPath());
    // The object file cannot be replaced (a folder stands in its place).
    ASSERT_TRUE(QFile::remove(saver.stlinfoPath()));
    ASSERT_TRUE(QDir().mkpath(saver.stlinfoPath()));
    volume->voxels()[0] = 777;
    saver.save(15);
    EXPECT_EQ(ReadAll(saver.prinfoPath()), before);
    EXPECT_EQ(ReadAll(saver.prPath()), prBefore);
    EXPECT_FALSE(saver.saveObjectInfo());
    EXPECT_TRUE(saver.saveProjectInfo()); // the pair that can be written still is
    EXPECT_EQ(ReadAll(saver.prinfoPath()), Voxels());
}

TEST_F(RecoverySaverTest, AFolderThatCannotBeMadeLeavesTheSaverIdle)
{
    // The patient "folder" is a file: no Recovery folder can be made below it.
    const QString blocked = dir.path() + QStringLiteral("/blocked");
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TPreemptiveProjectSaver saver(blocked, QStringLiteral("Plan"), sources);
    EXPECT_FALSE(saver.isReady());
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Could not create dir: ")));
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Could not initialize project auto save.")));
    saver.save(12);
    EXPECT_FALSE(QFileInfo::exists(saver.prPath()));
}

} // namespace
