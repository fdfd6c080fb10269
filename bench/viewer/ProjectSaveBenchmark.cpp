// Saving a 512 x 512 x 400 planning project (the ".mobile", ".prinfo", ".stlinfo", ".pr"
// set with the 3D screenshot) against its floor: one QSaveFile write of the same voxels
// plus the documents, and, compressed, against 7za packing the raw file alone. The save
// renders the 3D view once: run it on an X display (Xvfb).
#include "HeadPhantom.h"

#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/volume/TRawData.h"
#include "browser/archive/ExternalArchiver.h"
#include "common/CXml.h"
#include "common/ModalDialogRunner.h"
#include "common/Settings.h"
#include "common/UserDataFolder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTimer>
#include <QTemporaryDir>

#include <memory>

namespace {

struct Viewer {
    Viewer()
    {
        SetSettingsFolder(GetUserDataFolder());
        OpenOptionsIni();
        int dims[3] = {phantom.nx, phantom.ny, phantom.nz};
        xCreate(phantom.voxels.data(), dims, phantom.spacing, phantom.cosines, phantom.positions.data(), 1000, 4000,
                nullptr, 0, nullptr);
        form = ViewerMainForm();
        form->show();
        form->projectFolder = folder.path() + QLatin1Char('/');
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }
    HeadPhantom phantom{512, 512, 400, 0.3, 0.3, 0.3};
    QTemporaryDir folder;
    TMainForm *form = nullptr;
};

Viewer &Shared()
{
    static Viewer viewer;
    return viewer;
}

void SetCompression(int on)
{
    WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("USE_COMPRESSION_FOR_PROJECTS"), on);
}

// Overwrite questions and the packer's notice are answered with their first button.
ScopedModalResponder &Answers()
{
    static ScopedModalResponder responder([](QDialog &dialog) {
        if (!ClickDialogButton(dialog, QStringLiteral("okButton")))
            dialog.accept();
    });
    return responder;
}

void Save_Project(benchmark::State &state)
{
    Viewer &viewer = Shared();
    Answers();
    SetCompression(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(viewer.form->SaveProjectFile(QStringLiteral("bench")));
    SetCompression(0);
}

// The floor: the voxels through one save file, and the three documents.
void Save_QSaveFileAndDocuments(benchmark::State &state)
{
    Viewer &viewer = Shared();
    const TRawData &raw = *viewer.form->rawData();
    const QString base = viewer.form->projectFolder + QStringLiteral("floor");
    for (auto _ : state) {
        QSaveFile voxels(base + QStringLiteral(".prinfo"));
        voxels.open(QIODevice::WriteOnly);
        voxels.write(reinterpret_cast<const char *>(raw.voxels()), qint64(raw.voxelCount()) * 2);
        voxels.commit();
        for (const char *suffix : {".pr", ".stlinfo", ".mobile"}) {
            CXml document;
            raw.SaveProjectKeys(document, QString());
            document.SaveToFile(base + QLatin1String(suffix));
        }
    }
}

// The packer alone on the raw voxel file.
void Save_7zaOnTheRawFile(benchmark::State &state)
{
    Viewer &viewer = Shared();
    const TRawData &raw = *viewer.form->rawData();
    const QString rawPath = viewer.form->projectFolder + QStringLiteral("packed.prinfo.in");
    QFile file(rawPath);
    file.open(QIODevice::WriteOnly);
    file.write(reinterpret_cast<const char *>(raw.voxels()), qint64(raw.voxelCount()) * 2);
    file.close();
    const QString archive = viewer.form->projectFolder + QStringLiteral("packed.prinfo");
    for (auto _ : state) {
        QFile::remove(archive);
        benchmark::DoNotOptimize(ZipWith7za({rawPath}, archive));
    }
}

BENCHMARK(Save_Project)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Save_QSaveFileAndDocuments)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Save_7zaOnTheRawFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Settings and templates go to a home folder of the run, not the user's.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/praxolite-bench-XXXXXX"));
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/.local/share")));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The viewer's loop shows the window and runs until it is closed.
    if (TMainForm *form = ViewerMainForm()) {
        QTimer::singleShot(0, form, [form] { form->close(); });
        xExec();
    }
    return 0;
}
