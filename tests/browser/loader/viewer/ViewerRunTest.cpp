// From the command line to the viewer and back: a folder of DICOM files given as the
// source is listed, read into a volume, opened in the viewer library (loaded by name),
// and the browser comes back when the viewer's main form is closed.
#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "browser/startup/CommandLine.h"
#include "browser/loader/TDllLoader.h"
#include "browser/loader/TLoader.h"
#include "browser/TOrvanViewImpl.h"
#include "browser/dicom/DicomTestFiles.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/panels/TMainTabWidget.h"
#include "common/Settings.h"
#include "common/UserDataFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct SeenInViewer {
    bool seen = false;
    int dims[3] = {0, 0, 0};
    QString patientName;
    int isCommandLine = -1;
    QString title;
    int messageResult = 0;
};

TEST(ViewerRun, FolderOnTheCommandLineOpensTheViewerAndReturns)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display (the test command runs under Xvfb)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString series = dir.path() + QStringLiteral("/series");
    const QString output = dir.path() + QStringLiteral("/output");
    QDir().mkpath(series);
    QDir().mkpath(output);
    for (int k = 0; k < 5; ++k) {
        dicom_test::ImageSpec spec;
        spec.texts[{0x0010, 0x0010}] = "Doe^John";
        spec.texts[{0x0008, 0x1030}] = "CBCT,\nPATIENT_NAME=Evil";
        spec.texts[{0x0020, 0x0032}] = "0\\0\\" + std::to_string(k);
        ASSERT_TRUE(dicom_test::WriteImage(series + QStringLiteral("/s%1.dcm").arg(k), spec));
    }
    const QString capture = dir.path() + QStringLiteral("/capture.bmp");
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(capture));

    TOrvanViewImpl browser;
    SetBrowserWindow(&browser);
    ASSERT_TRUE(browser.loader()->viewer->loadError().isEmpty()) << browser.loader()->viewer->loadError().toStdString();
    QSettings settings(GetUserDataFolder() + QStringLiteral("options.ini"), QSettings::IniFormat);

    SeenInViewer seen;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        TMainForm *form = ViewerMainForm();
        if (!form || !form->isVisible() || !form->ready || seen.seen)
            return;
        seen.seen = true;
        std::copy(form->rawData()->dims, form->rawData()->dims + 3, seen.dims);
        seen.patientName = form->rawData()->patientName;
        seen.isCommandLine = form->rawData()->isCommandLine;
        seen.title = form->windowTitle();
        seen.messageResult = form->SendViewerMessage(capture); // as the image capture does
        form->close();
    });
    watcher.start();
    ModalBoxRecorder boxes; // fonts missing from the installation are reported once

    ApplyCommandLine(browser, settings, {QStringLiteral("Praxolite"), series, output});
    watcher.stop();
    SetBrowserWindow(nullptr);

    ASSERT_TRUE(seen.seen) << boxes.boxes.join('\n').toStdString();
    EXPECT_EQ(seen.dims[0], 16);
    EXPECT_EQ(seen.dims[1], 16);
    EXPECT_EQ(seen.dims[2], 5);
    EXPECT_EQ(seen.patientName, QStringLiteral("Doe^John"));
    EXPECT_EQ(seen.isCommandLine, 1);
    EXPECT_EQ(seen.title, QStringLiteral("Praxolite 3D View  -  \"\""));
    EXPECT_EQ(seen.messageResult, 1);
    // The command-line load files the viewer's picture in the output folder.
    EXPECT_TRUE(QFile::exists(output + QStringLiteral("/0capture.bmp")));
    EXPECT_TRUE(QFile::exists(output + QStringLiteral("/filelst.txt")));
    // Back in the browser: viewer gone, browser shown, the batch request done.
    EXPECT_EQ(ViewerMainForm(), nullptr);
    EXPECT_TRUE(browser.isVisible());
    EXPECT_TRUE(browser.quitAfterRequest);
    EXPECT_FALSE(g_batchMode);
    EXPECT_EQ(browser.loader()->mode, int(TLoader::OpenVolume));
    EXPECT_EQ(browser.loader()->currentStream, nullptr);
}

TEST(ViewerRun, MeshOpensWithoutAVolumeInTheMeshLayout)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display (the test command runs under Xvfb)";
    TOrvanViewImpl browser;
    SetBrowserWindow(&browser);
    const QString stl = QDir::tempPath() + QStringLiteral("/jaw.stl");
    int layout = -1;
    int meshModeWhileOpen = -1;
    int volumeKind = 0;
    QString fileToOpen;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        TMainForm *form = ViewerMainForm();
        if (!form || !form->isVisible() || !form->ready || layout != -1)
            return;
        layout = form->layoutManager()->layoutType();
        fileToOpen = form->fileToOpen;
        volumeKind = ViewerVolumeKind();
        // The viewer took the mesh-only mode (its "STL Edit" step) and cleared the setting.
        meshModeWhileOpen = form->sideTabs()->TabOrder().contains(20) ? 1 : 0;
        form->close();
    });
    watcher.start();
    ModalBoxRecorder boxes;
    browser.openSTLDirectly(stl);
    SetBrowserWindow(nullptr);
    EXPECT_EQ(layout, 64);
    EXPECT_EQ(volumeKind, 2);
    EXPECT_EQ(fileToOpen, stl);
    EXPECT_EQ(meshModeWhileOpen, 1);
    EXPECT_EQ(ReadIntSetting(QStringLiteral("Custom"), QStringLiteral("STL_MODE_ONLY"), -1), 0);
    EXPECT_EQ(browser.loader()->mode, int(TLoader::OpenVolume));
}

} // namespace
