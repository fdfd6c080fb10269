#include "browser/startup/CommandLine.h"

#include "OrvanView/ModalBoxRecorder.h"

#include "browser/loader/TLoader.h"
#include "browser/TOrvanViewImpl.h"
#include "common/CXml.h"
#include "common/ModalDialogRunner.h"
#include "common/ProgressSplash.h"
#include "common/UserDataFolder.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The progress splashes that exist (shown or not).
QList<TProgressSplash *> Splashes()
{
    QList<TProgressSplash *> found;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *splash = qobject_cast<TProgressSplash *>(widget))
            found << splash;
    return found;
}

class CommandLineBatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Touch("existing.PR");
        Touch("list.txt");
        QDir().mkpath(Path("folder"));
    }
    void Touch(const QString &name)
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString Path(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }
    BatchBranch Branch(QStringList arguments) const
    {
        arguments.prepend(QStringLiteral("Praxolite"));
        return ChooseBatchBranch(ParseCommandLine(arguments));
    }

    QTemporaryDir m_dir;
};

TEST_F(CommandLineBatch, BranchFollowsOptionsSuffixesAndFileFacts)
{
    const struct {
        QStringList arguments;
        BatchBranch branch;
    } cases[] = {
        {{"-burn", Path("list.txt")}, BatchBranch::Burn},
        {{"--burn", Path("list.txt")}, BatchBranch::Burn},
        {{"-burntofolder", Path("folder"), Path("list.txt")}, BatchBranch::BurnToFolder},
        {{Path("study.tar.pr")}, BatchBranch::Project}, // need not exist
        {{Path("scan.stl")}, BatchBranch::Mesh},
        {{Path("existing.PR")}, BatchBranch::Files}, // suffix test is case-sensitive
        {{Path("missing.PR")}, BatchBranch::None},
        {{Path("folder")}, BatchBranch::Files},
        {{Path("folder"), "-start_work_session"}, BatchBranch::Files},
        {{"-start_work_session"}, BatchBranch::WorkSession},
        {{"-no_such_option", Path("folder")}, BatchBranch::Files},
        {{}, BatchBranch::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Branch(c.arguments), c.branch) << c.arguments.join(' ').toStdString();
}

TEST_F(CommandLineBatch, ProjectSourceOpensItsBaseNameThroughTheLoader)
{
    // "study.tar.pr" names the project "study" (the name up to its first ".").
    CXml document;
    document.SetInt("DIM_0", 2);
    document.SetInt("DIM_1", 2);
    document.SetInt("DIM_2", 2);
    ASSERT_EQ(document.SaveToFile(Path("study.pr")), 1);
    QFile side(Path("study.prinfo"));
    ASSERT_TRUE(side.open(QIODevice::WriteOnly));
    side.write(QByteArray(16, '\1'));
    side.close();

    // The window asks once about screens other than 1920 x 1080: answered before.
    QSettings options(GetUserDataFolder() + "options.ini", QSettings::IniFormat);
    options.setValue("MainSettings/AskedForResolutionAdjust", 1);
    options.sync();
    TOrvanViewImpl browser;
    SetBrowserWindow(&browser);
    TLoader *loader = browser.loader();
    ASSERT_EQ(ProcessLoader(), loader);
    int opened = 0;
    int splashProgress = -1;
    loader->openViewer = [&](QWidget *, int) {
        ++opened;
        // The load's progress went to the splash, which its last value (100) hid.
        if (Splashes().size() == 1)
            splashProgress = Splashes().first()->progress();
    };
    QSettings settings(Path("options.ini"), QSettings::IniFormat);
    settings.setValue("Custom/dicomAPPOption", "stale");

    ApplyCommandLine(browser, settings, {"Praxolite", Path("study.tar.pr"), Path("folder"), "-output_path", "/out"});
    SetBrowserWindow(nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(splashProgress, 100);
    EXPECT_TRUE(Splashes().isEmpty());
    EXPECT_EQ(loader->projectPath, Path("study.pr"));
    EXPECT_EQ(loader->isCommandLine, 1);
    EXPECT_EQ(loader->studyFolder, Path("folder") + QLatin1Char('/'));
    EXPECT_TRUE(browser.quitAfterRequest);
    EXPECT_TRUE(g_batchModeSticky);
    EXPECT_EQ(settings.value("Custom/CP_OUTPUT_FOLDER").toString(), QStringLiteral("/out"));
    EXPECT_EQ(settings.value("Custom/dicomAPPOption").toString(), QString());
}

TEST_F(CommandLineBatch, FileListThatCannotBeWrittenIsReportedAndReadsNothing)
{
    QSettings options(GetUserDataFolder() + "options.ini", QSettings::IniFormat);
    options.setValue("MainSettings/AskedForResolutionAdjust", 1);
    options.sync();
    // "filelst.txt" in the export folder cannot be written: a folder has that name.
    QDir().mkpath(Path("out/filelst.txt"));
    TOrvanViewImpl browser;
    SetBrowserWindow(&browser);
    int opened = 0;
    browser.loader()->openViewer = [&](QWidget *, int) { ++opened; };
    QStringList messages;
    ModalBoxRecorder boxes; // the loader's own boxes: the list read nothing
    {
        ScopedModalResponder answer([&](QDialog &dialog) {
            for (QLabel *label : dialog.findChildren<QLabel *>())
                messages << label->text();
            dialog.reject();
        });
        QSettings settings(Path("options.ini"), QSettings::IniFormat);
        ApplyCommandLine(browser, settings, {"Praxolite", Path("folder"), Path("out")});
    }
    SetBrowserWindow(nullptr);
    EXPECT_FALSE(messages.filter("Error writing to file:" + Path("out") + "/filelst.txt").isEmpty())
        << messages.join(" | ").toStdString();
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(boxes.Contains(QStringLiteral("The series holds no images!")));
    EXPECT_TRUE(browser.commandLineFiles.isEmpty());
    EXPECT_TRUE(Splashes().isEmpty());
}

} // namespace
