// Packing a project and uploading it through the cloud client's completion steps.
#include "browser/cloud/ProjectUploader.h"
#include "browser/cloud/SeriesUploader.h"
#include "browser/archive/ExternalArchiver.h"
#include "common/ModalDialogRunner.h"
#include "support/TestSupport.h"

#include "browser/window/TablesTestSupport.h"

#include <QDialog>
#include <QLabel>
#include <QProcess>

using namespace tables_test;

namespace {

// Answers every request at once: the create-project request with the given status, the
// archive upload with the given success, everything else with success.
class FakeClient : public ruz::Client
{
public:
    int createStatus = 0;
    bool createSucceeds = true;
    bool uploadSucceeds = true;
    QStringList sent;

protected:
    void Transmit(const ruz::Request &request, const ruz::Completion &done) override
    {
        ruz::ClientEvent event;
        event.success = true;
        switch (request.kind) {
        case ruz::Request::AddProjectKind:
            sent << "create " + QString::fromStdString(request.project.name);
            event.success = createSucceeds;
            event.status = createStatus;
            break;
        case ruz::Request::UploadKind:
            sent << "upload " + QString::fromStdString(request.fileName) + " " + QString::fromStdString(request.type);
            event.success = uploadSucceeds || request.type == "mobile";
            break;
        case ruz::Request::RemoveProjectFileKind:
            sent << "remove " + QString::fromStdString(request.fileName);
            break;
        case ruz::Request::GetProjectsKind:
            sent << "list";
            break;
        }
        done(event);
    }
};

QStringList ArchiveEntries(const QString &archive)
{
    QProcess list;
    list.start(SevenZipProgram(), {"l", "-slt", archive});
    list.waitForFinished(30000);
    QStringList names;
    for (const QString &line : QString::fromLocal8Bit(list.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Path = ") && !line.endsWith(".zip"))
            names << line.mid(7).trimmed();
    names.sort();
    return names;
}

// The text of the next message a completion step posts to the GUI thread (empty after a wait).
QString NextPostedMessage()
{
    praxolite::test::AllowModalDialogs allow;
    QString message;
    ScopedModalResponder answer([&message](QDialog &dialog) {
        if (QLabel *label = dialog.findChild<QLabel *>("errorLbl"))
            message = label->text();
        dialog.accept();
    });
    praxolite::test::WaitFor([&message] { return !message.isEmpty(); });
    return message;
}

class ProjectUpload : public TablesFixture
{
protected:
    void SetUp() override
    {
        TablesFixture::SetUp();
        if (SevenZipProgram().isEmpty())
            GTEST_SKIP() << "no 7za on this machine";
        m_projects = Storage("K/Projects");
        WriteFile(m_projects + "/plan.pr", "document");
        m_study.study_instance_UID = "K";
        m_study.patient_name = "Anna";
        m_study.patient_dob = "19800102";
    }

    QString m_projects;
    TStudy m_study;
};

TEST_F(ProjectUpload, PacksTheProjectKindsButNotTheMobileFile)
{
    WriteFile(m_projects + "/plan.prinfo", "info");
    WriteFile(m_projects + "/plan.mobile", "mobile");
    WriteFile(m_projects + "/other.pr", "another project");
    const QString first = ZipProjectFiles("plan", m_projects);
    const QString second = ZipProjectFiles("plan", m_projects);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second) << "two packings of one project get their own archives";
    EXPECT_EQ(ArchiveEntries(first), QStringList({"plan.pr", "plan.prinfo"}));
    QFile::remove(first);
    QFile::remove(second);
}

TEST_F(ProjectUpload, UploadsArchiveThenMobileAndRefreshesTheList)
{
    WriteFile(m_projects + "/plan.mobile", "mobile");
    FakeClient client;
    client.createSucceeds = false; // the cloud project exists already: uploaded all the same
    TProjectUploader uploader(&client, m_study, "plan", m_projects);
    ASSERT_TRUE(uploader.prepare());
    EXPECT_TRUE(QFile::exists(uploader.archivePath));
    EXPECT_TRUE(uploader.hasMobile);
    const QString archive = uploader.archivePath;
    ruz::Request request;
    ASSERT_TRUE(client.PreparedRequest(uploader.archiveRequest, request));
    EXPECT_EQ(request.fileName, "plan.zip");
    EXPECT_EQ(request.projectName, "K");
    EXPECT_GT(request.created.year, 2000);
    uploader.start();
    EXPECT_EQ(client.sent, QStringList({"create K", "upload plan.zip project", "remove plan.zip.minxml", "list",
                                        "upload plan.zip.mobile mobile"}));
    EXPECT_FALSE(QFile::exists(archive)) << "the archive is removed once uploaded";
}

TEST_F(ProjectUpload, FailedUploadOrPatientLimitLeavesNoArchive)
{
    {
        FakeClient client;
        client.uploadSucceeds = false;
        TProjectUploader uploader(&client, m_study, "plan", m_projects);
        ASSERT_TRUE(uploader.prepare());
        EXPECT_FALSE(uploader.hasMobile);
        uploader.start();
        EXPECT_EQ(client.sent, QStringList({"create K", "upload plan.zip project", "list"}));
        EXPECT_FALSE(QFile::exists(uploader.archivePath));
    }
    {
        FakeClient client;
        client.createSucceeds = false;
        client.createStatus = 20;
        TProjectUploader uploader(&client, m_study, "plan", m_projects);
        ASSERT_TRUE(uploader.prepare());
        uploader.start();
        EXPECT_EQ(client.sent, QStringList({"create K"})) << "nothing is uploaded past the patient limit";
        EXPECT_FALSE(QFile::exists(uploader.archivePath));
        QString message;
        praxolite::test::AllowModalDialogs allow;
        ScopedModalResponder answer([&message](QDialog &dialog) {
            if (QLabel *label = dialog.findChild<QLabel *>("errorLbl"))
                message = label->text();
            dialog.accept();
        });
        ASSERT_TRUE(praxolite::test::WaitFor([&message] { return !message.isEmpty(); }));
        EXPECT_EQ(message, "Too many patients. Please delete some cloud patients before creating a new one.");
    }
}

TEST_F(ProjectUpload, ArchiverFailureIsReportedAsAFailure)
{
    EXPECT_TRUE(ZipProjectFiles("missing", m_projects).isEmpty()) << "no project files: no archive of anything else";

    // Without the archiver the packing fails and says so.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    const bool noArchiver = SevenZipProgram().isEmpty();
    FakeClient client;
    TProjectUploader uploader(&client, m_study, "plan", m_projects);
    QString message;
    bool prepared = true;
    {
        praxolite::test::AllowModalDialogs allow;
        ScopedModalResponder answer([&message](QDialog &dialog) {
            if (QLabel *label = dialog.findChild<QLabel *>("errorLbl"))
                message = label->text();
            dialog.accept();
        });
        prepared = uploader.prepare();
    }
    qputenv("PATH", path);
    if (!noArchiver)
        GTEST_SKIP() << "an archiver lies beside the program";
    EXPECT_FALSE(prepared);
    EXPECT_EQ(message, "Error zipping project plan at " + m_projects);
    EXPECT_TRUE(uploader.archivePath.isEmpty());
    EXPECT_TRUE(client.GetPendingRequestKinds().empty()) << "nothing is parked";
}

TEST_F(ProjectUpload, SeriesGoesUpAsADocumentUnlessThePatientLimitOrACancelStopsIt)
{
    const QString series = Storage("K/1.2.3");
    WriteFile(series + "/slice1.dcm", "slice");
    {
        FakeClient client;
        ruz::ClientEvent last;
        const TSeriesUploadResult started =
            StartSeriesUpload(&client, m_study, "1.2.3", series, [&](const ruz::ClientEvent &e) { last = e; });
        ASSERT_TRUE(started.started);
        EXPECT_EQ(started.remoteName, "series_1.2.3.zip");
        EXPECT_EQ(client.sent, QStringList({"create K", "upload series_1.2.3.zip document"}));
        EXPECT_TRUE(last.success);
        EXPECT_FALSE(QFile::exists(started.archivePath)) << "the archive is removed once uploaded";
    }
    {
        // Cancelled while the project is still being created: nothing is sent, nothing is left.
        struct Cancelling : FakeClient {
            void Transmit(const ruz::Request &request, const ruz::Completion &done) override
            {
                if (request.kind == ruz::Request::AddProjectKind)
                    CancelUpload("K", "series_1.2.3.zip");
                FakeClient::Transmit(request, done);
            }
        } client;
        const TSeriesUploadResult started = StartSeriesUpload(&client, m_study, "1.2.3", series);
        ASSERT_TRUE(started.started);
        EXPECT_EQ(client.sent, QStringList({"create K"}));
        EXPECT_FALSE(QFile::exists(started.archivePath));
    }
    {
        FakeClient client;
        client.createSucceeds = false;
        client.createStatus = 20;
        const TSeriesUploadResult started = StartSeriesUpload(&client, m_study, "1.2.3", series);
        EXPECT_EQ(client.sent, QStringList({"create K"}));
        EXPECT_FALSE(QFile::exists(started.archivePath));
        const QString message = NextPostedMessage();
        EXPECT_TRUE(message.startsWith("Too many patients."));
    }
    {
        // A failed upload says so; a missing folder is never packed.
        FakeClient client;
        client.uploadSucceeds = false;
        StartSeriesUpload(&client, m_study, "1.2.3", series);
        const QString message = NextPostedMessage();
        EXPECT_EQ(message, "Failed to upload DICOM series");
        EXPECT_FALSE(StartSeriesUpload(&client, m_study, "none", series + "/missing").started);
    }
}

TEST(CloudDates, IsoTextsNeedSixNumbers)
{
    const ruz::DateTime full = ruz::ParseIsoDateTime("2024-05-20T10:11:12Z");
    EXPECT_EQ(full.year, 2024);
    EXPECT_EQ(full.second, 12);
    EXPECT_EQ(ruz::ParseIsoDateTime("2024-05-20").year, 0);
}

} // namespace
