#include "browser/BrowserTableLinks.h"

#include "browser/OrvanOpen.h"
#include "browser/TOrvanViewImpl.h"
#include "browser/importdialogs/TAddFiles.h"
#include "browser/importdialogs/TAddPatient.h"
#include "cloud/CloudClient.h"
#include "browser/loader/TLoader.h"
#include "browser/loader/ViewerCallbacks.h"
#include "browser/window/BrowserTables.h"
#include "browser/window/TOrvanOpenToolbar.h"
#include "browser/window/TSeriesTable.h"
#include "browser/window/TStudiesTable.h"
#include "common/SimpleLogger.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace {
namespace table_links_detail {

void FileSavedImage(const QString &file, const QString &studyKey)
{
    if (TStudiesTable *studies = BrowserTables().studies)
        studies->addSavedImage(file, studyKey, QStringLiteral("SavedImages"), nullptr, true, true, QString());
}

} // namespace table_links_detail
} // namespace

void InstallBrowserTableHooks(OrvanOpen *window)
{
    TBrowserTableHooks &hooks = BrowserTableHooks();
    hooks = TBrowserTableHooks();
    hooks.isCloudSessionOpen = [window] { return window->hasCloudSession(); };
    hooks.isDiscMode = [window] { return window->isCDMode(); };
    hooks.databaseFolder = [] { return DatabaseFolder(); };
    hooks.currentStudyKey = [window] { return window->currentStudyId; };
    hooks.cloudMode = [window] { return window->cloudMode(); };
    hooks.window = [window]() -> QWidget * { return window; };
    hooks.browserSettings = [window] { return window->openOpenIni(); };
    hooks.setToolbarTitle = [window](const QString &title) {
        if (window->toolbar)
            window->toolbar->setTitle(title);
    };
    hooks.openPathInExplorer = [](const QString &folder) {
        QString path = folder;
        path.replace(QLatin1String("//"), QLatin1String("/"));
        QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::toNativeSeparators(path)));
    };
    hooks.openExplorerSeries = [hooks](const QString &study, const QString &) {
        hooks.openPathInExplorer(DatabaseFolder() + QStringLiteral("/Storage/") + study + QLatin1Char('/'));
    };
    hooks.openZipSeries = [window](const QString &study, const QString &series) {
        window->openZipSerPressed(study, series);
    };
    hooks.patientArchive = [window](const QString &study) { window->patientArchivePressed(study); };
    hooks.cdMenuPressed = [window](const QString &action, TStudy *study) { window->cdMenuPressed(action, study); };
    hooks.addFilesForStudy = [window](const TStudy &study) {
        if (window->addFiles)
            window->addFiles->execForStudy(study);
    };
    hooks.log = [](const QString &line) { LogLine(line); };
    hooks.setCurrentStudyKey = [window](const QString &key) { window->currentStudyId = key; };
    hooks.positionSmallFormatBtn = [window](int tab) {
        if (auto *impl = qobject_cast<TOrvanViewImpl *>(window))
            impl->positionSmallFormatBtn(tab);
    };
    hooks.newPatientForm = [window](QString &name, QString &surname, QString &dateOfBirth, QString &notes) {
        TAddPatient form(window);
        return form.execNewPatient(name, surname, dateOfBirth, notes) == QDialog::Accepted;
    };
    hooks.pendingRequestKinds = [window]() {
        return window->cloudClient() ? window->cloudClient()->GetPendingRequestKinds() : std::vector<int>();
    };

    hooks.loaderExists = [] { return ProcessLoader() != nullptr; };
    hooks.loadMode = [] { return ProcessLoader() ? ProcessLoader()->slot : 1; };
    hooks.setLoadMode = [](int mode) {
        if (TLoader *loader = ProcessLoader())
            loader->slot = mode;
    };
    hooks.setProjectFolder = [](const QString &folder) {
        if (TLoader *loader = ProcessLoader()) {
            loader->studyFolder = folder;
            QDir().mkpath(folder);
        }
    };
    hooks.clearFileList = [] {
        if (TLoader *loader = ProcessLoader())
            loader->files.clear();
    };
    hooks.loadFiles = [](const QStringList &files) {
        TLoader *loader = ProcessLoader();
        if (!loader)
            return;
        loader->files = files;
        loader->projectPath.clear();
        loader->projectSourceText.clear();
        loader->mode = TLoader::OpenVolume;
        loader->readOnly = 0;
        loader->isCommandLine = 0;
        loader->Load();
    };
    hooks.requestAbort = [] {
        if (TLoader *loader = ProcessLoader())
            loader->abortRequested = 1;
    };

    if (window->seriesTable && window->studiesTable)
        window->seriesTable->setStudiesTable(window->studiesTable);
    LoaderTableLinks().openedSeriesText = [] {
        TSeriesTable *series = BrowserTables().series;
        return series && series->currentSeries() ? series->currentSeries()->series_description : QString();
    };
    SetSavedImageHandler(&table_links_detail::FileSavedImage);
}
