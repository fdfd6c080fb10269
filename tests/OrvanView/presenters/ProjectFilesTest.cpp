// The project set written by the main window, read back by the browser's loader and the
// main window, with the bookmarks, filter settings, matrices and templates it carries.
#include "HeadPhantom.h"
#include "ViewTestSupport.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TNerve.h"
#include "OrvanView/objects/TObject3D.h"
#include "OrvanView/presenters/TPresenterWindow2D.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "browser/loader/TLoader.h"
#include "common/CXml.h"
#include "common/ModalDialogRunner.h"
#include "common/Settings.h"
#include "common/UserDataFolder.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void OpenProjectSettings()
{
    SetSettingsFolder(GetUserDataFolder());
    OpenOptionsIni();
}

void SetProjectSettings(int compression, int dicomFiles)
{
    WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("USE_COMPRESSION_FOR_PROJECTS"), compression);
    WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("USE_DICOM_FILES_FOR_PROJECTS"), dicomFiles);
}

const char16_t *U(const QString &text)
{
    return reinterpret_cast<const char16_t *>(text.utf16());
}

class ProjectFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OpenProjectSettings();
        SetProjectSettings(0, 0);
        ASSERT_TRUE(m_dir.isValid());
        folder = m_dir.path() + QLatin1Char('/');
        Open();
    }
    void TearDown() override
    {
        if (form)
            view_test::CloseViewer();
        SetProjectSettings(0, 0);
    }
    void Open()
    {
        form = view_test::OpenViewer(phantom);
        ASSERT_NE(form, nullptr);
        form->projectFolder = folder;
        layout = form->layoutManager();
    }
    void Reopen()
    {
        view_test::CloseViewer();
        Open();
    }
    // A planning state worth keeping: two bookmarks, a slab filter in window 0, a
    // registration matrix, the "Teeth" look and a nerve.
    void Plan()
    {
        ASSERT_EQ(layout->AddBookmark(QStringLiteral("A"), nullptr), 1);
        ASSERT_EQ(layout->AddBookmark(QStringLiteral("B"), nullptr), 1);
        static_cast<TPresenterWindow2D *>(layout->GetPresenters().at(0))->SetFilterMode(2, 6.5);
        layout->GetUserMatrix()->SetElement(0, 3, 7.25);
        layout->GetSTLOffset()[2] = -1.5;
        ASSERT_TRUE(layout->GetVolume()->LoadDefaultTemplate(QStringLiteral("Teeth")));
        auto *nerve = dynamic_cast<TNerve *>(form->items3D()->AddObject(kNerveObject, 0));
        ASSERT_NE(nerve, nullptr);
        nerve->SetName(QStringLiteral("Nerve L"));
        // A canal of two points: one with fewer is no nerve and is not kept.
        nerve->AddPoint({10, 10, 10});
        nerve->AddPoint({20, 12, 10});
        nerve->UpdateCurve();
    }
    // What Plan() set, seen in the running viewer.
    void ExpectPlan()
    {
        ASSERT_EQ(layout->GetBookmarkCount(), 2);
        EXPECT_EQ(layout->GetBookmarkName(0), QStringLiteral("A"));
        EXPECT_EQ(layout->GetBookmarkName(1), QStringLiteral("B"));
        EXPECT_EQ(layout->GetPresenters().at(0)->GetView(0)->GetRenderMode(), 2);
        EXPECT_DOUBLE_EQ(layout->GetUserMatrix()->GetElement(0, 3), 7.25);
        EXPECT_DOUBLE_EQ(layout->GetSTLOffset()[2], -1.5);
        EXPECT_EQ(layout->GetVolume()->GetCurrentTemplateName(), QStringLiteral("Teeth"));
        EXPECT_NE(form->items3D()->FindByName(QStringLiteral("Nerve L"), kNerveObject), nullptr);
        // No panoramic curve: the trim step in the compact view.
        EXPECT_EQ(layout->layoutType(), 12);
        EXPECT_EQ(layout->desktopView(), 3);
    }
    QString Path(const char *suffix) const { return folder + QStringLiteral("plan") + QLatin1String(suffix); }

    ModalBoxRecorder recorder;
    HeadPhantom phantom{48, 40, 24, 0.5, 0.5, 0.6};
    QTemporaryDir m_dir;
    QString folder;
    TMainForm *form = nullptr;
    TLayoutManager *layout = nullptr;
};

// The loader hands the voxels to the real viewer entry, which opens the project: what the
// browser does when the user opens a saved project.
struct LoaderRun {
    explicit LoaderRun(const QString &projectBase) { loader.projectPath = projectBase; }
    bool Run(const std::function<void(TMainForm *)> &check)
    {
        SetProcessLoader(&loader);
        loader.openViewer = [&](QWidget *, int flags) {
            voxels.assign(loader.voxels, loader.voxels + std::size_t(loader.dims[0]) * loader.dims[1] * loader.dims[2]);
            ASSERT_EQ(xCreate(loader.voxels, loader.dims, loader.spacing, loader.orientation,
                              loader.slicePositions.data(), loader.windowLevel, loader.windowWidth, nullptr, flags,
                              nullptr),
                      1);
            const QString projectFile = loader.projectPath;
            xSetStudy(U(QString()), U(QString()), U(QFileInfo(projectFile).absolutePath()), U(QString()),
                      U(projectFile), U(QString()));
            ViewerMainForm()->show();
            check(ViewerMainForm());
            view_test::CloseViewer();
        };
        const bool loaded = loader.Load();
        SetProcessLoader(nullptr);
        return loaded;
    }
    TLoader loader;
    std::vector<int16_t> voxels;
};

TEST_F(ProjectFilesTest, SavedSetReopensThroughTheLoaderRawAndCompressed)
{
    for (const int compressed : {0, 1}) {
        SCOPED_TRACE(compressed);
        SetProjectSettings(compressed, 0);
        Plan();
        ASSERT_EQ(form->SaveProjectFile(QStringLiteral("plan")), 1);
        EXPECT_EQ(form->projectName, QStringLiteral("plan"));
        EXPECT_FALSE(form->items3D()->IsModified());
        for (const char *suffix : {".pr", ".prinfo", ".stlinfo", ".mobile"})
            EXPECT_TRUE(QFileInfo::exists(Path(suffix))) << suffix;
        // Nothing but the set stays behind: no raw ".in" file, no temporaries.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 4) << QDir(folder).entryList().join(' ').toStdString();
        const QByteArray info = ReadAll(Path(".prinfo"));
        if (compressed) {
            EXPECT_TRUE(info.startsWith("7z\xBC\xAF\x27\x1C")); // 7za's own format for an unknown suffix
            EXPECT_TRUE(recorder.Contains(QStringLiteral("Compression succesfull:")));
        } else {
            EXPECT_EQ(info.size(), qint64(phantom.voxels.size()) * 2);
        }
        // The browser's project list shows the ".mobile" screenshot.
        CXml mobile;
        ASSERT_EQ(mobile.LoadFromFile(Path(".mobile")), 0);
        const char *jpeg = nullptr;
        int length = 0;
        ASSERT_EQ(mobile.GetData("PROJECT_SCREENSHOT", jpeg, length), 0);
        QImage screenshot;
        ASSERT_TRUE(screenshot.loadFromData(reinterpret_cast<const uchar *>(jpeg), length, "JPG"));
        EXPECT_EQ(screenshot.height(), 720);
        EXPECT_GT(view_test::GreySpread(screenshot), 8.0); // the rendered head, not a blank frame
        int dim = 0;
        EXPECT_EQ(mobile.GetInt("DIM_2", dim), 0);
        EXPECT_EQ(dim, phantom.nz);
        view_test::CloseViewer();
        form = nullptr;

        LoaderRun run(Path(""));
        bool checked = false;
        ASSERT_TRUE(run.Run([&](TMainForm *opened) {
            form = opened;
            layout = opened->layoutManager();
            ExpectPlan();
            checked = true;
            form = nullptr;
        }));
        EXPECT_TRUE(checked);
        EXPECT_EQ(run.voxels, phantom.voxels);
        EXPECT_FALSE(QFileInfo::exists(Path(".prinfo.in")));
        for (const QString &file : QDir(folder).entryList(QDir::Files))
            QFile::remove(folder + file);
        Open();
    }
}

TEST_F(ProjectFilesTest, SeriesReferenceWritesNoVoxelsUntilTheVolumeChanged)
{
    SetProjectSettings(0, 1);
    WriteAll(Path(".prinfo"), "stale");
    ASSERT_EQ(form->SaveProjectFile(QStringLiteral("plan")), 1);
    EXPECT_FALSE(QFileInfo::exists(Path(".prinfo")));
    // A flipped volume no longer matches its series: its voxels are written.
    form->rawData()->FlipColumns();
    form->RefreshVolume(0);
    ScopedModalResponder yes([](QDialog &dialog) { ClickDialogButton(dialog, QStringLiteral("okButton")); });
    ASSERT_EQ(form->SaveProjectFile(QStringLiteral("plan")), 1);
    EXPECT_EQ(QFileInfo(Path(".prinfo")).size(), qint64(phantom.voxels.size()) * 2);
}

TEST_F(ProjectFilesTest, NamesTheDialogAndTheOverwriteQuestion)
{
    // Forbidden characters become "_".
    ASSERT_EQ(form->SaveProjectFile(QStringLiteral("a/b:c")), 1);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("a_b_c.pr")));
    EXPECT_EQ(form->projectName, QStringLiteral("a_b_c"));

    // Without a name the dialog proposes "project1"; cancelling writes nothing.
    form->projectName.clear();
    QString proposed;
    {
        ScopedModalResponder responder([&](QDialog &dialog) {
            if (auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("projectNameEdit")))
                proposed = edit->text();
            dialog.reject();
        });
        EXPECT_EQ(form->SaveProjectFile(), 0);
    }
    EXPECT_EQ(proposed, QStringLiteral("project1"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("project1.pr")));

    // A declined overwrite leaves the old files and the old project name.
    ASSERT_EQ(form->SaveProjectFile(QStringLiteral("plan")), 1);
    const QByteArray before = ReadAll(Path(".pr"));
    form->projectName = QStringLiteral("other");
    form->items3D()->AddObject(kNerveObject, 0);
    EXPECT_EQ(form->SaveProjectFile(QStringLiteral("plan")), 0); // the recorder answers No
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Do you want to overwrite old Project file?")));
    EXPECT_EQ(ReadAll(Path(".pr")), before);
    EXPECT_EQ(form->projectName, QStringLiteral("other"));
}

TEST_F(ProjectFilesTest, AFailedWriteKeepsTheOldSetAndTheUnsavedState)
{
    ASSERT_EQ(form->SaveProjectFile(QStringLiteral("plan")), 1);
    QMap<QString, QByteArray> before;
    for (const char *suffix : {".pr", ".prinfo", ".stlinfo", ".mobile"})
        before.insert(QLatin1String(suffix), ReadAll(Path(suffix)));
    form->items3D()->AddObject(kNerveObject, 0);
    form->items3D()->SetModified(1);
    // A read-only folder (and, for a process that may write anyway, a folder in the way
    // of the ".pr").
    ASSERT_TRUE(QDir().mkpath(Path(".pr.saving")));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        ScopedModalResponder responder([&](QDialog &dialog) {
            for (QLabel *label : dialog.findChildren<QLabel *>())
                recorder.boxes << label->text();
            if (!ClickDialogButton(dialog, QStringLiteral("okButton")))
                dialog.accept();
        });
        EXPECT_EQ(form->SaveProjectFile(QStringLiteral("plan")), 0);
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Please check disk space or user rights.")) ||
                recorder.Contains(QStringLiteral("Can not open project file")));
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_EQ(ReadAll(Path(it.key().toLatin1().constData())), it.value()) << it.key().toStdString();
    EXPECT_TRUE(form->items3D()->IsModified());
    QDir(Path(".pr.saving")).removeRecursively();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 4);
}

TEST_F(ProjectFilesTest, APackerFailureKeepsTheRawVoxels)
{
    SetProjectSettings(1, 0);
    ASSERT_TRUE(QDir().mkpath(Path(".prinfo.packing"))); // 7za cannot write its archive there
    ASSERT_EQ(form->SaveProjectFile(QStringLiteral("plan")), 1);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Error copressing project file:")));
    EXPECT_EQ(QFileInfo(Path(".prinfo")).size(), qint64(phantom.voxels.size()) * 2);
    EXPECT_FALSE(QFileInfo::exists(Path(".prinfo.in")));
    CXml pr;
    ASSERT_EQ(pr.LoadFromFile(Path(".pr")), 0);
    int compressed = -1;
    pr.GetInt("COMPRESSED_PROJECT", compressed);
    EXPECT_EQ(compressed, 0);
}

// Damaged or hostile projects: a clear message, nothing written outside the project and
// template folders, counts bounded by the records present.
TEST_F(ProjectFilesTest, DamagedProjectsAreRefusedOrBounded)
{
    Plan();
    ASSERT_EQ(form->SaveProjectFile(QStringLiteral("plan")), 1);
    const QByteArray pr = ReadAll(Path(".pr"));
    const QByteArray stl = ReadAll(Path(".stlinfo"));
    const QString teethPath = xVolumeVTK::TemplateFolder() + QStringLiteral("Teeth.3dv");
    const QString outside = QFileInfo(folder + QStringLiteral("../x.3dv")).absoluteFilePath();

    struct Case {
        const char *name;
        std::function<void()> damage;
        int result;
        const char *message;
        int nerves;
    };
    auto edit = [&](const std::function<void(CXml &)> &change) {
        CXml document;
        ASSERT_EQ(document.LoadFromBuffer(pr.constData(), pr.size()), 0);
        change(document);
        ASSERT_EQ(document.SaveToFile(Path(".pr")), 1);
    };
    const Case cases[] = {
        {"garbage pr", [&] { WriteAll(Path(".pr"), QByteArray(300, '\x7f')); }, 0, "Can not load project file!", 0},
        {"truncated pr", [&] { WriteAll(Path(".pr"), pr.left(pr.size() / 2)); }, 0, "Can not load project file!", 0},
        // Objects that cannot be read: nothing of the project is taken.
        {"garbage stlinfo", [&] { WriteAll(Path(".stlinfo"), "<COLLECTION_3D><OBJECTS_COUNT len=99>1"); }, 0,
         "Can not load project file!", 0},
        {"non-template under a template key",
         [&] { edit([](CXml &d) { d.SetData("Teeth::FileStream", "not a template", 14); }); }, 1,
         "Incompatible Project File", 1},
        {"template name with a folder part",
         [&] {
             edit([&](CXml &d) {
                 d.SetString("PROJECT_3D_TEMPLATE", "../x");
                 d.SetString("X-Ray::FileName", outside.toLocal8Bit().constData());
             });
         },
         1, nullptr, 1},
        {"huge counts",
         [&] {
             edit([](CXml &d) {
                 d.SetInt("BOOKMARKS::LAYOUT::BOOKMARKS_COUNT", 2000000000);
                 d.SetInt("BOOKMARKS::WINDOWS::WINDOWS_COUNT", 2000000000);
             });
         },
         1, nullptr, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(Path(".pr"), pr);
        WriteAll(Path(".stlinfo"), stl);
        c.damage();
        Reopen();
        const QByteArray teeth = "marker";
        WriteAll(teethPath, teeth);
        recorder.boxes.clear();
        EXPECT_EQ(form->LoadProjectFile(Path(".pr"), QString()), c.result);
        if (c.message) {
            EXPECT_TRUE(recorder.Contains(QLatin1String(c.message))) << recorder.boxes.join('|').toStdString();
        }
        int nerves = 0;
        for (int i = 0; i < form->items3D()->GetCount(); ++i)
            nerves += form->items3D()->GetItem(i)->GetObjectType() == kNerveObject;
        EXPECT_EQ(nerves, c.nerves);
        if (c.result == 0 || QLatin1String(c.name).startsWith(QLatin1String("non-template"))) {
            EXPECT_EQ(ReadAll(teethPath), teeth); // templates untouched
        }
        EXPECT_LE(layout->GetBookmarkCount(), 2);
        EXPECT_FALSE(QFileInfo::exists(outside));
        EXPECT_TRUE(layout->GetVolume()->GetDefaultTemplatePath().startsWith(xVolumeVTK::TemplateFolder()));
    }
    QFile::remove(teethPath);
}

// ---------------------------------------------------------------- bookmarks

TEST_F(ProjectFilesTest, BookmarksOverwriteAndTheWindowCount)
{
    ASSERT_EQ(layout->AddBookmark(QStringLiteral("A"), nullptr), 1);
    ASSERT_EQ(layout->AddBookmark(QStringLiteral("B"), nullptr), 1);
    const int idA = layout->FindBookmarkId(QStringLiteral("A"));
    EXPECT_EQ(layout->AddBookmark(QStringLiteral("A"), nullptr), 0); // the recorder answers No
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Do you want to overwrite the existing bookmark?")));
    EXPECT_EQ(layout->GetBookmarkName(0), QStringLiteral("A"));
    {
        ScopedModalResponder yes([](QDialog &dialog) { ClickDialogButton(dialog, QStringLiteral("okButton")); });
        EXPECT_EQ(layout->AddBookmark(QStringLiteral("A"), nullptr), 1);
    }
    EXPECT_EQ(layout->GetBookmarkName(1), QStringLiteral("A")); // moved to the end
    EXPECT_EQ(layout->FindBookmarkId(QStringLiteral("A")), idA);
    EXPECT_EQ(layout->FindBookmarkPosition(QStringLiteral("none")), 2);
    EXPECT_EQ(layout->FindBookmarkId(QStringLiteral("none")), -1);

    CXml document;
    layout->SaveLayouts(document, QStringLiteral("BOOKMARKS::"));
    int count = 0;
    document.GetInt("BOOKMARKS::LAYOUT::BOOKMARKS_COUNT", count);
    EXPECT_EQ(count, 2);
    QString name;
    document.GetString("BOOKMARKS::LAYOUT::BOOKMARK_1::STATEID", name);
    EXPECT_EQ(name, QStringLiteral("A"));
    layout->RemoveBookmark(QStringLiteral("B"));
    EXPECT_EQ(layout->GetBookmarkCount(), 1);

    // Nine windows in the file make the TMJ set before their states are read; five do not.
    for (const int windows : {5, 9}) {
        Reopen();
        CXml stored;
        stored.SetInt("BOOKMARKS::WINDOWS::WINDOWS_COUNT", windows);
        for (int i = 0; i < windows; ++i)
            stored.SetInt(QStringLiteral("BOOKMARKS::WINDOWS::WINDOW_%1::PRESENTER_WINDOW::BOOKMARKS_COUNT").arg(i),
                          0);
        form->layoutManager()->LoadLayouts(stored, QStringLiteral("BOOKMARKS::"));
        EXPECT_EQ(form->layoutManager()->GetPresenters().size(), windows) << windows;
    }
}

// ---------------------------------------------------------------- template files

TEST_F(ProjectFilesTest, TemplateFilesKeepWhatTheyDoNotRewrite)
{
    xVolumeVTK *volume = layout->GetVolume();
    ASSERT_NE(volume, nullptr);
    const QString path = folder + QStringLiteral("look.3dv");
    // A template with six points, an unknown key and a picture.
    CXml look;
    look.SetData("THUMBNAIL::DATA", "picture", 7);
    look.SetString("OTHER::KEY", "kept");
    look.SetInt("DATA::POINT_COUNT", 6);
    for (int i = 0; i < 6; ++i) {
        const QByteArray p = "DATA::POINT_" + QByteArray::number(i) + "::";
        look.SetInt((p + "intensity").constData(), i * 100);
        if (i != 3 && i != 0)
            look.SetDouble((p + "alpha").constData(), i * 0.1);
        look.SetDouble((p + "red").constData(), 1);
        look.SetDouble((p + "green").constData(), 1);
        look.SetDouble((p + "blue").constData(), 1);
    }
    look.SetInt("CUDADATA::light_colorCLRED", 10); // a colour missing three parts
    look.SetDouble("CUDADATA::glossiness", 0.25);
    ASSERT_EQ(look.SaveToFile(path), 1);
    ASSERT_TRUE(volume->LoadTemplate(path));
    const auto &points = volume->GetTransferFunctionPoints();
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points[0].alpha, 0.0);              // a missing key of point 0 reads 0
    EXPECT_DOUBLE_EQ(points[3].alpha, 0.2);       // point 3 takes point 2's alpha
    EXPECT_EQ(volume->tracer.lightColor, QColor(255, 255, 255, 255));
    EXPECT_DOUBLE_EQ(volume->tracer.glossiness, 0.25);

    // Saving fewer points over the current template keeps the surplus keys, the picture
    // and the unknown key; the count governs reading.
    volume->SetTransferFunctionPoints({points[0], points[1], points[2]});
    ASSERT_EQ(volume->SaveTemplate(path), 1);
    CXml saved;
    ASSERT_EQ(saved.LoadFromFile(path), 0);
    EXPECT_TRUE(saved.TagExists("DATA::POINT_5::intensity"));
    EXPECT_TRUE(saved.TagExists("OTHER::KEY"));
    const char *picture = nullptr;
    int length = 0;
    ASSERT_EQ(saved.GetData("THUMBNAIL::DATA", picture, length), 0);
    EXPECT_EQ(QByteArray(picture, length), QByteArray("picture"));
    ASSERT_TRUE(volume->LoadTemplate(path));
    EXPECT_EQ(volume->GetTransferFunctionPoints().size(), 3u);

    // Under a new name a fresh picture of the view is made.
    const QString other = folder + QStringLiteral("other.3dv");
    ASSERT_EQ(volume->SaveTemplate(other), 1);
    CXml fresh;
    ASSERT_EQ(fresh.LoadFromFile(other), 0);
    EXPECT_EQ(xVolumeVTK::GetTemplateThumbnail(fresh).width(), 300);
    EXPECT_EQ(volume->SaveTemplate(QString()), 0);

    // Unreadable files change nothing; an unknown name falls back to "Bones".
    recorder.boxes.clear();
    EXPECT_FALSE(volume->LoadTemplate(folder + QStringLiteral("missing.3dv")));
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Can not open template file:")));
    EXPECT_EQ(volume->GetCurrentTemplatePath(), path);
    EXPECT_TRUE(volume->LoadDefaultTemplate(QStringLiteral("Anatomy")));
    EXPECT_EQ(volume->GetCurrentTemplateName(), QStringLiteral("Bones"));
    EXPECT_FALSE(IsTemplateData("junk", 4));
}

} // namespace

// ---------------------------------------------------------------- closing

TEST_F(ProjectFilesTest, ClosingAsksOnlyAboutChangesAndKeepsTheWindowUntilSaved)
{
    form->SetWindowTitle(QStringLiteral("plan"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Praxolite 3D View  -  \"plan\""));

    // Each press of the dialog's buttons, and whether the window went.
    auto closeWith = [&](const char *button) {
        QStringList asked;
        ScopedModalResponder responder([&](QDialog &dialog) {
            asked << dialog.objectName();
            if (dialog.objectName() == QLatin1String("saveProjectDialog"))
                ClickDialogButton(dialog, QLatin1String(button));
            else if (dialog.objectName() == QLatin1String("saveProjectNameDialog"))
                ClickDialogButton(dialog, QStringLiteral("okButton")); // keeps the proposed name
            else
                dialog.reject();
        });
        const bool closed = form->close();
        return std::make_pair(closed, asked);
    };
    TObject3D *nerve = form->items3D()->AddObject(kNerveObject, 0);
    ASSERT_NE(nerve, nullptr);
    nerve->SetModified(1);
    for (const char *button : {"cancelButton", "cancelXButton"}) {
        const auto [closed, asked] = closeWith(button);
        EXPECT_FALSE(closed) << button;
        EXPECT_EQ(asked, QStringList{QStringLiteral("saveProjectDialog")}) << button;
    }
    // Yes with a save that cannot be written keeps the window, and the next close asks again.
    form->projectName = QStringLiteral("plan");
    ASSERT_TRUE(QDir().mkpath(Path(".pr.saving")));
    {
        const auto [closed, asked] = closeWith("yesButton");
        EXPECT_FALSE(closed);
        EXPECT_TRUE(form->HasUnsavedChanges());
    }
    QDir(Path(".pr.saving")).removeRecursively();
    // Yes with a save that succeeds closes it.
    {
        const auto [closed, asked] = closeWith("yesButton");
        EXPECT_TRUE(closed);
        EXPECT_TRUE(QFileInfo::exists(Path(".pr")));
    }
    view_test::CloseViewer(); // the closed window goes through the viewer's loop
    form = nullptr;

    // Nothing changed: no question, even with objects present.
    Open();
    form->items3D()->AddObject(kNerveObject, 0);
    form->items3D()->SetModified(0);
    const auto [closed, asked] = closeWith("noButton");
    EXPECT_TRUE(closed);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(ProjectFilesTest, DefaultTemplatesResetFromTheirFactoryCopies)
{
    const QString factory = GetUserDataFolder() + QStringLiteral("3D_Templates/Wizard_Template_3.3dv");
    const QString working = xVolumeVTK::TemplateFolder() + QStringLiteral("Teeth.3dv");
    CXml look;
    look.SetInt("DATA::POINT_COUNT", 0);
    look.SetInt("DATA::MIP", 1);
    ASSERT_EQ(look.SaveToFile(factory), 1);
    WriteAll(working, "edited");
    form->ResetDefaultTemplate(3);
    EXPECT_EQ(ReadAll(working), ReadAll(factory));
    // A missing or damaged factory copy keeps the working copy.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("not a template")}) {
        QFile::remove(factory);
        if (!bytes.isEmpty())
            WriteAll(factory, bytes);
        WriteAll(working, "edited");
        form->ResetDefaultTemplate(3);
        EXPECT_EQ(ReadAll(working), QByteArray("edited"));
    }
    QFile::remove(factory);
    QFile::remove(working);
}
