// The planning chain driven through the step buttons as a user does: Next and Back with
// their checks and questions, the recovery copy written before each step, the tutorial
// button's import, and the design jobs that decide the CAD steps.
#include "HeadPhantom.h"
#include "ViewTestSupport.h"

#include "OrvanCAD/core/xDocument.h"
#include "OrvanView/cadfacade/xOrvanCAD.h"
#include "OrvanCAD/core/xReconstruction.h"
#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/objects/TCPRCurve.h"
#include "OrvanView/objects/TObject3D.h"
#include "OrvanView/panels/TBaseWizard.h"
#include "OrvanView/panels/TMainTabWidget.h"
#include "OrvanView/project/TPreemptiveProjectSaver.h"
#include "browser/archive/ExternalArchiver.h"
#include "common/ModalDialogRunner.h"
#include "common/UserDataFolder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers every styled question with Yes (okButton) or No, recording the texts.
class Answering
{
public:
    explicit Answering(bool yes)
        : m_responder([this, yes](QDialog &dialog) {
              auto *text = dialog.findChild<QLabel *>(QStringLiteral("errorLbl"));
              auto *box = qobject_cast<QMessageBox *>(&dialog);
              seen << (text ? text->text() : box ? box->text() : dialog.windowTitle());
              if (yes && ClickDialogButton(dialog, QStringLiteral("okButton")))
                  return;
              dialog.reject();
          })
    {
    }
    QStringList seen;

private:
    ScopedModalResponder m_responder;
};

class StepFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        form = view_test::OpenViewer(phantom);
        ASSERT_NE(form, nullptr);
        layout = form->layoutManager();
        items = form->items3D();
        form->projectFolder = dir.path() + QStringLiteral("/patient/plan/");
        QDir().mkpath(form->projectFolder);
        form->projectName = QStringLiteral("Plan 1");
        tabs = form->sideTabs();
    }
    void TearDown() override
    {
        if (form)
            view_test::CloseViewer();
    }
    void Next() { tabs->nextButton()->click(); }
    void Back() { tabs->prevButton()->click(); }
    TCPRCurve *Curve(bool maxilla, int points)
    {
        TCPRCurve *curve = items->CreateCPRCurve(maxilla ? QStringLiteral("Maxilla_CPR") : QStringLiteral("Mandible_CPR"));
        EXPECT_NE(curve, nullptr);
        curve->SetMaxillaMandible(maxilla ? 1 : -1);
        for (int i = 0; i < points; ++i)
            curve->AddPoint({20.0 + 10 * i, 30.0 + 3 * i, 10.0});
        items->SetCurrentCPRCurve(curve);
        return curve;
    }
    QString RecoveryFolder() const { return dir.path() + QStringLiteral("/patient/Recovery/Plan 1/"); }

    ModalBoxRecorder recorder;
    QTemporaryDir dir;
    HeadPhantom phantom{48, 48, 30, 0.5, 0.5, 0.5};
    TMainForm *form = nullptr;
    TLayoutManager *layout = nullptr;
    TItem3DCollection *items = nullptr;
    TMainTabWidget *tabs = nullptr;
};

TEST_F(StepFlowTest, NextWalksThePlanningChainWithARecoveryCopyBeforeEachStep)
{
    form->CreateProjectSaver();
    ASSERT_NE(form->projectSaver(), nullptr);
    EXPECT_TRUE(tabs->nextButton()->isVisible());
    ASSERT_EQ(layout->layoutType(), 12);
    QFile::remove(RecoveryFolder() + QStringLiteral("Plan 1.prinfo"));
    Next();
    EXPECT_EQ(layout->layoutType(), 13);
    // The copy was written before the step, and holds the volume.
    EXPECT_EQ(ReadAll(RecoveryFolder() + QStringLiteral("Plan 1.prinfo")).size(),
              int(phantom.voxels.size() * sizeof(int16_t)));
    Next();
    EXPECT_EQ(layout->layoutType(), 29);
    Next();
    EXPECT_EQ(layout->layoutType(), 15);
    // Without a drawn curve the button waits, and the step stays.
    EXPECT_FALSE(tabs->nextButton()->isEnabled());
    form->WizardNext();
    EXPECT_EQ(layout->layoutType(), 15);
    Curve(false, 2);
    form->WizardNext();
    EXPECT_EQ(layout->layoutType(), 16); // a mandible curve leads to the nerve
    QPointer<TObject3D> unfinished = items->AddObject(kNerveObject, 22);
    ASSERT_NE(unfinished, nullptr);
    unfinished->AddPoint({1, 2, 3});
    Next();
    EXPECT_EQ(layout->layoutType(), 17);
    EXPECT_TRUE(unfinished.isNull() || unfinished->IsDeleted()); // a nerve of one point is no nerve
    Next();
    EXPECT_EQ(layout->layoutType(), 8);
    Next();
    EXPECT_EQ(layout->layoutType(), 27);
    EXPECT_FALSE(tabs->nextButton()->isEnabled());

    // Closing the window normally leaves no copy behind.
    view_test::CloseViewer();
    form = nullptr;
    EXPECT_FALSE(QFileInfo::exists(RecoveryFolder()));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/patient/plan")));
}

TEST_F(StepFlowTest, AMaxillaCurveSkipsTheNerveAndBackRetracesTheChain)
{
    layout->SetLayoutType(15, 1, true);
    TCPRCurve *curve = Curve(true, 3);
    form->WizardNext();
    EXPECT_EQ(layout->layoutType(), 17);
    Back();
    EXPECT_EQ(layout->layoutType(), 15);
    {
        Answering no(false);
        Back(); // the curve would go: No stays
        EXPECT_EQ(no.seen.size(), 1);
    }
    EXPECT_EQ(layout->layoutType(), 15);
    EXPECT_FALSE(curve->IsDeleted());
    {
        Answering yes(true);
        Back();
    }
    EXPECT_EQ(layout->layoutType(), 29);
    EXPECT_TRUE(curve->IsDeleted());
    Back();
    EXPECT_EQ(layout->layoutType(), 13);
    Back();
    EXPECT_EQ(layout->layoutType(), 12);
    EXPECT_FALSE(tabs->prevButton()->isEnabled());
}

TEST_F(StepFlowTest, BackFromTheNerveAsksBeforeDeletingTheNerves)
{
    layout->SetLayoutType(15, 1, true);
    Curve(false, 2);
    layout->SetLayoutType(17, 1, true);
    Back();
    EXPECT_EQ(layout->layoutType(), 16); // a mandible curve: back to the nerve
    QPointer<TObject3D> nerve = items->AddObject(kNerveObject, 23);
    ASSERT_NE(nerve, nullptr);
    nerve->AddPoint({1, 2, 3});
    nerve->AddPoint({5, 2, 3});
    {
        Answering no(false);
        Back();
        ASSERT_EQ(no.seen.size(), 1);
        EXPECT_TRUE(no.seen.at(0).contains(QStringLiteral("the nerves")));
    }
    EXPECT_EQ(layout->layoutType(), 16);
    EXPECT_FALSE(nerve->IsDeleted());
    {
        Answering yes(true);
        Back();
    }
    EXPECT_EQ(layout->layoutType(), 15);
    EXPECT_TRUE(nerve.isNull() || nerve->IsDeleted());
}

TEST_F(StepFlowTest, NoCopyInsideTheCADModuleNorForAProjectFromARecoveryFolder)
{
    form->projectFolder = dir.path() + QStringLiteral("/patient/Recovery/old/");
    QDir().mkpath(form->projectFolder);
    form->CreateProjectSaver();
    EXPECT_EQ(form->projectSaver(), nullptr);

    // A folder named "recovery" in lower case is an ordinary folder.
    form->projectFolder = dir.path() + QStringLiteral("/recovery/plan/");
    QDir().mkpath(form->projectFolder);
    form->CreateProjectSaver();
    ASSERT_NE(form->projectSaver(), nullptr);
    const QString prinfo = form->projectSaver()->prinfoPath();
    // The same project again: the new saver keeps its folder (the old one goes first).
    form->CreateProjectSaver();
    ASSERT_NE(form->projectSaver(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(prinfo));

    layout->SetLayoutType(47, 1, true); // a design step of the CAD module
    ASSERT_TRUE(xOrvanCAD::Instance()->IsCADActive());
    QFile::remove(prinfo);
    form->WizardNext();
    EXPECT_FALSE(QFileInfo::exists(prinfo));
}

TEST_F(StepFlowTest, ARecoveryCopyWhoseObjectsCannotBeReadChangesNothing)
{
    form->CreateProjectSaver();
    ASSERT_NE(form->projectSaver(), nullptr);
    const QString pr = form->projectSaver()->prPath();
    WriteFile(form->projectSaver()->stlinfoPath(), "<COLLECTION_3D len=999999>broken");
    ASSERT_EQ(layout->AddBookmark(QStringLiteral("kept"), nullptr), 1);
    QPointer<TObject3D> nerve = items->AddObject(kNerveObject, 0);
    ASSERT_NE(nerve, nullptr);
    const int count = items->GetCount();
    EXPECT_EQ(form->LoadProjectFile(pr, QString()), 0);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Can not load project file!")));
    EXPECT_EQ(items->GetCount(), count);
    ASSERT_FALSE(nerve.isNull());
    EXPECT_FALSE(nerve->IsDeleted());
    EXPECT_EQ(layout->GetBookmarkCount(), 1);
}

// A design job of a given kind whose steps the test scripts.
class FakeJob : public xReconstruction
{
public:
    explicit FakeJob(int type) { SetReconstructionType(type); }
    QString GetElementName() const override { return QStringLiteral("FakeJob"); }
    bool Read(const QDomElement &, xLoadProject *) override { return true; }
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *) override
    {
        return parent.appendChild(document.createElement(GetElementName())).toElement();
    }
    bool IsLastStep(int) const override { return step == last; }
    bool CheckStepPrerequisites(QString &message, int) const override
    {
        message = QStringLiteral("Place the margin first.");
        return ready;
    }
    void NextStep(int) override { ++step; }
    bool CanGoBack() const override { return step > 0; }
    void PreviousStep() override { --step; }
    void OnFinish() override { finished = true; }
    int step = 0;
    int last = 2;
    bool ready = true;
    bool finished = false;
};

class RecordingPanel : public TBaseWizard
{
public:
    void UpdateFromScene() override { ++updates; }
    int updates = 0;
};

TEST_F(StepFlowTest, TheSelectedDesignJobDecidesTheCADSteps)
{
    layout->SetLayoutType(47, 1, true); // crown and bridge
    ASSERT_TRUE(xOrvanCAD::Instance()->IsCADActive());
    auto *panel = new RecordingPanel;
    tabs->AddWizardPage(panel, 47);
    tabs->wizardChanged(47);
    // The facade's own document, the one the step flow asks while the module runs.
    xDocument &document = *xOrvanCAD::Instance()->GetDocument();
    auto owned = std::make_unique<FakeJob>(0);
    FakeJob *job = owned.get();
    document.AddReconstruction(std::move(owned), false);
    xReconstructionsSelection selection;
    selection.Append(job);
    document.SetReconstructionsSelection(selection, nullptr, false);

    job->ready = false;
    {
        Answering answers(false);
        Next();
        ASSERT_EQ(answers.seen.size(), 1);
        EXPECT_EQ(answers.seen.at(0), QStringLiteral("Place the margin first."));
    }
    EXPECT_EQ(job->step, 0);
    job->ready = true;
    Next(); // the job's next step keeps the panel: it refreshes instead of switching
    EXPECT_EQ(job->step, 1);
    EXPECT_EQ(layout->layoutType(), 47);
    EXPECT_EQ(panel->updates, 1);
    EXPECT_EQ(document.GetRenderState(), 1);
    Back();
    EXPECT_EQ(job->step, 0);
    job->step = job->last;
    Next(); // the last step finishes the job and opens the project set-up
    EXPECT_TRUE(job->finished);
    EXPECT_EQ(layout->layoutType(), 44);
}

TEST_F(StepFlowTest, TutorialsThatFailToImportKeepTheOldVideos)
{
    const QString folder = TLayoutManager::TutorialFolder();
    QDir(folder).removeRecursively();
    EXPECT_EQ(TLayoutManager::TutorialFile(17), TLayoutManager::TutorialFile(18));
    EXPECT_TRUE(TLayoutManager::TutorialFile(17).endsWith(QStringLiteral("/tutorials/Wizard6.mp4")));
    EXPECT_TRUE(TLayoutManager::TutorialFile(8).isEmpty());
    WriteFile(folder + QStringLiteral("Wizard1.mp4"), "old video");
    const QString bogus = dir.path() + QStringLiteral("/broken.zip");
    WriteFile(bogus, "this is no archive");
    QStringList warnings;
    {
        ScopedModalResponder responder([&](QDialog &dialog) {
            if (auto *files = qobject_cast<QFileDialog *>(&dialog)) {
                files->selectFile(bogus);
                static_cast<QDialog *>(files)->accept();
                return;
            }
            if (auto *box = qobject_cast<QMessageBox *>(&dialog))
                warnings << box->text();
            dialog.reject();
        });
        EXPECT_FALSE(form->ImportTutorials(form));
    }
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.at(0).contains(QStringLiteral("could not be imported")));
    EXPECT_EQ(ReadAll(folder + QStringLiteral("Wizard1.mp4")), QByteArray("old video"));

    // A good archive replaces the old videos.
    const QString staging = dir.path() + QStringLiteral("/staging/");
    WriteFile(staging + QStringLiteral("Wizard2.mp4"), "new video");
    const QString archive = dir.path() + QStringLiteral("/tutorials.zip");
    ASSERT_EQ(ZipWith7za({staging + QStringLiteral("Wizard2.mp4")}, archive), kSevenZipDone);
    {
        ScopedModalResponder responder([&](QDialog &dialog) {
            if (auto *files = qobject_cast<QFileDialog *>(&dialog)) {
                files->selectFile(archive);
                static_cast<QDialog *>(files)->accept();
                return;
            }
            dialog.reject();
        });
        EXPECT_TRUE(form->ImportTutorials(form));
    }
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Wizard1.mp4")));
    EXPECT_EQ(ReadAll(folder + QStringLiteral("Wizard2.mp4")), QByteArray("new video"));
    QDir(folder).removeRecursively();
}

} // namespace
