// The blocking project upload: a project the service refuses ends the wait as a failure,
// and one that cannot be packed is not waited for at all.
#include "browser/cloud/TSSCBlockUploaderDialog.h"
#include "browser/archive/ExternalArchiver.h"
#include "common/ModalDialogRunner.h"
#include "support/TestSupport.h"

#include "browser/window/TablesTestSupport.h"

#include <QDialog>
#include <QLabel>

using namespace tables_test;

namespace {

// Answers the create-project request with the patient limit; records what was sent.
class RefusingClient : public ruz::Client
{
public:
    QStringList sent;

protected:
    void Transmit(const ruz::Request &request, const ruz::Completion &done) override
    {
        sent << QString::number(request.kind) + " " + QString::fromStdString(request.fileName);
        ruz::ClientEvent event;
        event.success = request.kind != ruz::Request::AddProjectKind;
        event.status = request.kind == ruz::Request::AddProjectKind ? 20 : 0;
        done(event);
    }
};

class BlockUploader : public TablesFixture
{
};

TEST_F(BlockUploader, ARefusedProjectEndsTheWaitAndAnUnpackableOneIsNotWaitedFor)
{
    if (SevenZipProgram().isEmpty())
        GTEST_SKIP() << "no 7za on this machine";
    const QString projects = Storage("B/Projects");
    WriteFile(projects + "/plan.pr", "document");
    TStudy study;
    study.study_instance_UID = "B";
    RefusingClient client;
    int shown = 0;
    ScopedModalResponder answer([&](QDialog &dialog) {
        if (dialog.findChild<QLabel *>("errorLbl")) {
            dialog.accept(); // the patient limit's message
            return;
        }
        ++shown;
        EXPECT_EQ(dialog.findChild<QLabel *>("label")->text(), "Uploading cloned project");
        praxolite::test::WaitFor([&] { return !dialog.isVisible(); }, 60000);
    });
    TSSCBlockUploaderDialog refused(&client, "Uploading cloned project");
    EXPECT_FALSE(refused.uploadAndWait(study, "plan", projects));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(client.sent, QStringList{"4 "}) << "the archive is never sent";

    TSSCBlockUploaderDialog missing(&client, "Uploading cloned project");
    {
        ScopedModalResponder ok([](QDialog &dialog) { dialog.accept(); }); // the packing error
        EXPECT_FALSE(missing.uploadAndWait(study, "absent", Storage("B/Nothing")));
    }
    EXPECT_EQ(shown, 1) << "nothing to wait for";
}

} // namespace
