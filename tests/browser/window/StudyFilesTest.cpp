// The study folder scans behind the 3D objects, pictures, documents and projects tabs.
#include "browser/window/StudyFiles.h"
#include "browser/window/ProjectCollection.h"
#include "common/CXml.h"

#include "browser/window/WindowTestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using window_test::WriteFile;

class StudyFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_database = m_dir.path() + "/db/";
        m_study = StudyStorageFolder(m_database, "S1");
    }
    QTemporaryDir m_dir;
    QString m_database;
    QString m_study;
};

TEST_F(StudyFiles, MeshesGetTheirPreviewBesideThemOnlyForALowerCaseSuffix)
{
    WriteFile(m_study + "Projects/jaw.stl");
    WriteFile(m_study + "Projects/upper.STL");
    WriteFile(m_study + "Projects/old.stl");
    WriteFile(m_study + "Projects/old.stl..png", "kept");
    QStringList rendered;
    const TPreviewRenderer renderer = [&](const QString &mesh, const QString &picture, int w, int h) {
        rendered << QFileInfo(mesh).fileName() + "->" + QFileInfo(picture).fileName() + QString(" %1x%2").arg(w).arg(h);
        WriteFile(picture, "png");
        return true;
    };
    const std::vector<TGenericFile> meshes = ListSTLFilesWithThumbnails(m_study + "Projects/", renderer);
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0].name, "jaw.stl");
    EXPECT_EQ(meshes[0].previewPath, meshes[0].path + "..png");
    EXPECT_EQ(meshes[1].name, "old.stl");
    EXPECT_EQ(rendered, QStringList({"jaw.stl->jaw.stl..png 500x500"})) << "an existing preview is reused";
    // Listed again: nothing left to render.
    rendered.clear();
    ListSTLFilesWithThumbnails(m_study + "Projects/", renderer);
    EXPECT_TRUE(rendered.isEmpty());
}

TEST_F(StudyFiles, DocumentsKeepTheirPathsAndTakeZipFoldersButNotPdfFolders)
{
    WriteFile(m_study + "Documents/Report.PDF");
    WriteFile(m_study + "Documents/scan.zip");
    WriteFile(m_study + "Documents/notes.txt");
    QDir().mkpath(m_study + "Documents/archive.zip");
    QDir().mkpath(m_study + "Documents/folder.pdf");
    const std::vector<TGenericFile> documents = ListStudyDocuments(m_database, "S1");
    QStringList names;
    for (const TGenericFile &file : documents) {
        names << file.name;
        EXPECT_TRUE(QFileInfo::exists(file.path)) << "the path opens the real file: " << file.path.toStdString();
        EXPECT_EQ(file.study, "S1");
    }
    EXPECT_EQ(names, QStringList({"archive.zip", "Report.PDF", "scan.zip"}));
    EXPECT_TRUE(documents[1].previewPath.endsWith("/pdf-icon.png"));
    EXPECT_TRUE(documents[2].previewPath.endsWith("/zip3.png"));
    EXPECT_TRUE(DocumentIconPath("/a/b.docx").endsWith("/file.png"));
    EXPECT_TRUE(ListStudyDocuments(m_database, "missing").empty());
}

TEST_F(StudyFiles, SavedImagesAndTheTransferListOfAStudy)
{
    WriteFile(m_study + "SavedImages/b.PNG");
    WriteFile(m_study + "SavedImages/a.jpg");
    WriteFile(m_study + "SavedImages/c.gif");
    WriteFile(m_study + "Documents/plan.pdf");
    WriteFile(m_study + "Projects/case.old.pr");
    WriteFile(m_study + "Projects/upper.PR");
    const QStringList pictures = ListStudySavedImages(m_database, "S1");
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_TRUE(pictures[0].endsWith("/a.jpg"));
    EXPECT_TRUE(pictures[1].endsWith("/b.PNG"));

    QStringList transfer;
    for (const TStudyFile &file : ListStudyFiles(m_database, "S1", {}))
        transfer << file.type + ":" + file.name;
    EXPECT_EQ(transfer, QStringList({"document:plan.pdf", "image:a.jpg", "image:b.PNG", "project:case.zip"}));
}

TEST_F(StudyFiles, RemoteEntriesComeFirstAndAbsorbSameNamedLocalFiles)
{
    const auto file = [](const QString &name, const QString &path) {
        TGenericFile f;
        f.name = name;
        f.path = path;
        return f;
    };
    const std::vector<TGenericFile> merged = MergeRemoteAndLocalFiles(
        {file("b.pdf", "/cache/b.pdf"), file("a.pdf", "")},
        {file("a.pdf", "/local/a.pdf"), file("A.pdf", "/local/A.pdf"), file("c.pdf", "/local/c.pdf")});
    ASSERT_EQ(merged.size(), 4u);
    EXPECT_EQ(merged[0].name, "b.pdf");
    EXPECT_EQ(merged[1].name, "a.pdf");
    EXPECT_EQ(merged[1].localPath, "/local/a.pdf");
    EXPECT_EQ(merged[2].name, "A.pdf") << "names compare case-sensitively";
    EXPECT_EQ(merged[3].name, "c.pdf");
}

TEST_F(StudyFiles, LocalChangesAgainstTheCachedCopy)
{
    const QDateTime now = QDateTime::currentDateTime();
    WriteFile(m_dir.path() + "/local.pr", "x", now);
    WriteFile(m_dir.path() + "/older.zip", "x", now.addSecs(-60));
    WriteFile(m_dir.path() + "/newer.zip", "x", now.addSecs(60));
    struct Case {
        const char *local;
        const char *cache;
        bool changed;
    };
    const Case cases[] = {
        {"/absent.pr", "", false},          // no local file
        {"/local.pr", "", true},            // no remote record
        {"/local.pr", "/older.zip", true},  // cached copy older
        {"/local.pr", "/newer.zip", false}, // cached copy newer
        {"/local.pr", "/never.zip", false}, // remote record, never downloaded
    };
    for (const Case &c : cases) {
        const QString cache = *c.cache ? m_dir.path() + c.cache : QString();
        EXPECT_EQ(HasLocalChangesAgainstCache(m_dir.path() + c.local, cache), c.changed) << c.local << " " << c.cache;
    }
}

TEST_F(StudyFiles, LocalProjectsCarryTheirDocumentDescriptionAndSideFiles)
{
    QDir().mkpath(m_study + "Projects");
    CXml document;
    document.SetString("DESCRIPTION", QString("Upper jaw plan"));
    ASSERT_EQ(document.SaveToFile(m_study + "Projects/plan.pr"), 1);
    WriteFile(m_study + "Projects/plan.mobile");
    WriteFile(m_study + "Projects/a.b.pr", "not a document");

    TProjectCollectionContext context;
    context.databaseFolder = m_database;
    context.userName = "me";
    const QList<TProject> projects = CollectProjects(context, "S1");
    ASSERT_EQ(projects.size(), 2);
    const TProject &dotted = projects[0];
    EXPECT_EQ(dotted.name, "a");
    EXPECT_EQ(dotted.fileName, "a.b.pr");
    EXPECT_TRUE(dotted.description.isEmpty());
    EXPECT_TRUE(dotted.mobilePath.isEmpty());
    const TProject &plan = projects[1];
    EXPECT_EQ(plan.name, "plan");
    EXPECT_EQ(plan.description, "Upper jaw plan");
    EXPECT_EQ(plan.folder, m_study + "Projects");
    EXPECT_EQ(plan.mobilePath, m_study + "Projects/plan.mobile");
    EXPECT_EQ(plan.owner, "me");
    EXPECT_TRUE(plan.mine && plan.downloaded && plan.editable && plan.uploadedFlag && plan.localChanges);
    EXPECT_FALSE(plan.inCloud || plan.remoteOnly || plan.uploading);
    EXPECT_EQ(ProjectStatusText(plan), "Ready for upload");

    EXPECT_TRUE(CollectProjects(context, "no-such-study").isEmpty());
}

TEST(ProjectSort, LargeListsSortInParallelToTheSameOrder)
{
    QList<TProject> projects;
    const QDateTime base(QDate(2024, 1, 1), QTime(0, 0));
    for (int i = 0; i < 6000; ++i) {
        TProject project;
        project.name = QString::number(i);
        project.date = base.addSecs((i * 7919) % 6000);
        projects.append(project);
    }
    const QList<TProject> sorted =
        SortedCopy(projects, [](const TProject &a, const TProject &b) { return a.date < b.date; });
    ASSERT_EQ(sorted.size(), projects.size());
    for (int i = 1; i < sorted.size(); ++i)
        ASSERT_LE(sorted[i - 1].date, sorted[i].date);
    EXPECT_EQ(projects[1].name, "1") << "the input is left as it was";
    EXPECT_EQ(NewestProject(projects).date, base.addSecs(5999));
}

} // namespace
