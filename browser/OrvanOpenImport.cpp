// The browser's import flows: DICOM files, folder trees (all or axial slices), ZIP archives
// of series or projects and the command line's folder import and file ordering. Each flow
// reloads the study database, imports through TDicomImporter / TFolderImport, saves the
// database and reports the result. GUI thread only.
#include "browser/archive/ArchiveExtraction.h"
#include "browser/OrvanOpen.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/import/ChangeFiles.h"
#include "browser/import/DicomImporter.h"
#include "browser/import/FolderImport.h"
#include "browser/import/InputFileOrder.h"
#include "browser/import/StorageAdoption.h"
#include "browser/importdialogs/TAddFiles.h"
#include "browser/importdialogs/TDoubleScan.h"
#include "browser/window/TFileTable.h"
#include "browser/window/TOrvanOpenToolbar.h"
#include "browser/window/TSeriesTable.h"
#include "browser/window/TStudiesTable.h"
#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

namespace {
namespace orvan_open_import_detail {

const char kImportFolderKey[] = "Import/ImportFile";

class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace orvan_open_import_detail
} // namespace

using namespace orvan_open_import_detail;

bool OrvanOpen::reopenStudyDatabase(bool forImport)
{
    if (studyDatabase()->Open(DatabaseFolder())) {
        // Slices an earlier import wrote but could not name (it was stopped) are named now;
        // unfinished files are set aside.
        m_adoption = AdoptStorageOrphans(*studyDatabase(), DatabaseFolder());
        if (m_adoption.adopted > 0 || !m_adoption.setAside.isEmpty())
            studyDatabase()->Save(DatabaseFolder());
        return true;
    }
    m_adoption = TStorageAdoption();
    const QString files = studyDatabase()->unreadableFiles().join(QStringLiteral(", "));
    ShowExceptionMessage(
        forImport ? tr("The study database could not be read (%1 in %2). Its files are kept as they are; nothing is "
                       "imported until they can be read.")
                        .arg(files, QDir::toNativeSeparators(DatabaseFolder()))
                  : tr("The study database could not be read (%1 in %2). Its files are kept as they are; the studies "
                       "they list are not shown and nothing can be imported until they can be read.")
                        .arg(files, QDir::toNativeSeparators(DatabaseFolder())));
    return false;
}

TDicomImporter &OrvanOpen::importer()
{
    if (!m_importer) {
        m_importer = std::make_shared<TDicomImporter>(studyDatabase(), DatabaseFolder());
        m_importer->selectedStudy = [this](TStudy &study) {
            if (!studiesTable || studiesTable->currentRow() < 0 ||
                !qobject_cast<TStudiesTableItem *>(studiesTable->cellWidget(studiesTable->currentRow(), 1)))
                return false;
            study = qobject_cast<TStudiesTableItem *>(studiesTable->cellWidget(studiesTable->currentRow(), 1))->study();
            return true;
        };
    }
    // The database folder can change while the window lives (settings dialog).
    m_importer->database = studyDatabase();
    m_importer->databaseFolder = DatabaseFolder();
    m_importer->commandLineMode = commandLineMode;
    m_importer->currentStudyId = currentStudyId;
    return *m_importer;
}

bool OrvanOpen::addDicomFile(const QString &path, int seriesSuffix, bool saveAndRefresh, TStudyDatabase *target,
                             bool copyIntoStorage, bool axialOnly, const QString &storageRoot)
{
    TDicomImporter &dicom = importer();
    const bool added = dicom.addDicomFile(path, seriesSuffix, target, copyIntoStorage, axialOnly, storageRoot);
    if (saveAndRefresh) {
        TStudyDatabase *db = target ? target : studyDatabase();
        db->Save(DatabaseFolder());
        setStudiesStatus();
        if (seriesTable && !dicom.lastImportStudyId.isEmpty())
            seriesTable->fillForStudy(dicom.lastImportStudyId);
    }
    return added;
}

int OrvanOpen::importFiles(const QStringList &files)
{
    if (files.isEmpty())
        return 0;
    // A disc's index file stands for the folder it describes.
    if (files.size() == 1 &&
        QFileInfo(files.first()).fileName().compare(QLatin1String("DICOMDIR"), Qt::CaseInsensitive) == 0) {
        importDirectory(QFileInfo(files.first()).absolutePath(), false);
        return 0;
    }
    if (!reopenStudyDatabase(true))
        return 0;
    openOpenIni()->setValue(QLatin1String(kImportFolderKey), QFileInfo(files.first()).absolutePath());
    WaitCursor cursor;
    int added = 0;
    const int n = files.size();
    TDicomImporter &dicom = importer();
    dicom.refusals.clear();
    dicom.collectRefusals = true;
    {
        TDicomImporter::ImportBatch batch(dicom);
        for (int i = 0; i < n; ++i) {
            if (addDicomFile(files.at(i), 0, false))
                ++added;
            QCoreApplication::processEvents();
        }
    }
    dicom.collectRefusals = false;
    studyDatabase()->Save(DatabaseFolder());
    setStudiesStatus();
    refreshAfterImport();
    return added;
}

QString OrvanOpen::importSummary(int added, int projects) const
{
    QStringList lines;
    const QList<TDicomImporter::Refusal> refused = m_importer ? m_importer->refusals : QList<TDicomImporter::Refusal>();
    if (projects > 0 && added == 0 && refused.isEmpty())
        lines << QString::number(projects) + tr(" project(s) imported!");
    else
        lines << tr("%1 file(s) imported, %2 skipped").arg(added).arg(refused.size());
    if (projects > 0 && (added > 0 || !refused.isEmpty()))
        lines << QString::number(projects) + tr(" project(s) imported!");
    if (!m_adoption.setAside.isEmpty())
        lines << tr("%1 unfinished file(s) of an earlier import were moved to %2")
                     .arg(m_adoption.setAside.size())
                     .arg(QDir::toNativeSeparators(DatabaseFolder() + QStringLiteral("Incomplete")));
    constexpr int kListed = 20;
    for (int i = 0; i < refused.size() && i < kListed; ++i)
        lines << QFileInfo(refused.at(i).path).fileName() + QStringLiteral(": ") + refused.at(i).reason;
    if (refused.size() > kListed)
        lines << tr("... and %1 more (see the log)").arg(refused.size() - kListed);
    for (const TDicomImporter::Refusal &refusal : refused)
        LogLine(QStringLiteral("Import: skipped ") + refusal.path + QStringLiteral(": ") + refusal.reason);
    return lines.join(QLatin1Char('\n'));
}

void OrvanOpen::showImportSummary(int added, int projects)
{
    const QString text = importSummary(added, projects);
    LogLine(QStringLiteral("Import finished: ") + text.section(QLatin1Char('\n'), 0, 0));
    if (!commandLineMode)
        ShowQuestionDialog(text, tr("Import finished!"), false, this, false, true);
}

void OrvanOpen::refreshAfterImport()
{
    // New patients and series show at once.
    if (studiesTable) {
        studiesTable->fillFromDatabase();
        setStudiesStatus();
    }
    if (!currentStudyId.isEmpty() && seriesTable)
        seriesTable->updateTbl(currentStudyId);
}

void OrvanOpen::importFolderFiles(const QString &folder, double &filesDone, double filesTotal, int &projects,
                                  bool axialOnly)
{
    TDicomImporter &dicom = importer();
    // Numbers for patients without identity continue after those already stored (all
    // studies count, not only those the list currently shows).
    QList<TStudy> studies;
    studyDatabase()->GetStudies(QStringLiteral("*"), studies, false);
    int unknown = 0;
    for (const TStudy &study : studies)
        if (study.study_instance_UID.contains(tr("unknown")))
            ++unknown;
    dicom.unknownPatientCounter = 1 + unknown;

    TFolderImport::Hooks hooks;
    hooks.progress = [](double) { QCoreApplication::processEvents(); };
    hooks.askExistingProject = [this](const QString &base) {
        const int choice = ShowButtonsDialog(
            tr("Warning!"), tr("Project ") + base + tr(" already exists. Overwrite existing or rename the project?"),
            {{0, tr("Overwrite")}, {1, tr("Rename")}, {2, tr("Skip")}}, this);
        return choice == 0 ? TFolderImport::Overwrite : choice == 1 ? TFolderImport::Rename : TFolderImport::Skip;
    };
    hooks.askNewProjectName = [this](const QString &proposal) {
        bool ok = false;
        const QString name =
            ShowTextInputDialog(this, tr("New project name"), tr("Please enter new project name"), proposal, &ok);
        return ok ? name : QString();
    };
    TFolderImport(dicom, hooks).importFolderFiles(folder, filesDone, filesTotal, projects, axialOnly);
}

void OrvanOpen::importDirectory(const QString &folderArgument, bool axialOnly)
{
    QString folder = folderArgument;
    if (folder.isEmpty()) {
        const QString start = openOpenIni()->value(QLatin1String(kImportFolderKey), QStringLiteral(".")).toString();
        folder = QFileDialog::getExistingDirectory(this, tr("Open Directory"), start,
                                                   QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
        if (folder.isEmpty())
            return;
    }
    if (!reopenStudyDatabase(true))
        return;
    const double total = CountFilesBelow(folder);
    double done = 0;
    int projects = 0;
    TDicomImporter &dicom = importer();
    dicom.refusals.clear();
    dicom.collectRefusals = true;
    {
        WaitCursor cursor;
        importFolderFiles(folder, done, total, projects, axialOnly);
        studyDatabase()->Save(DatabaseFolder());
        refreshAfterImport();
    }
    dicom.collectRefusals = false;
    LogLine(QStringLiteral("Import of ") + folder);
    showImportSummary(int(done), projects);
}

void OrvanOpen::importZip(const QString &archiveArgument)
{
    QString archive = archiveArgument;
    if (archive.isEmpty()) {
        const QString start = openOpenIni()->value(QLatin1String(kImportFolderKey), QStringLiteral(".")).toString();
        archive = QFileDialog::getOpenFileName(this, tr("Open ZIP archive"), start, tr("Zip Files (*.zip)"));
        if (archive.isEmpty())
            return;
    }
    openOpenIni()->setValue(QLatin1String(kImportFolderKey), QFileInfo(archive).absolutePath());
    // A private folder made atomically (mode 0700), never a guessable name in the shared
    // temporary folder; it is removed with everything unpacked into it.
    QDir().mkpath(QDir::tempPath() + QStringLiteral("/TMPSTORE"));
    QTemporaryDir unpack(QDir::tempPath() + QStringLiteral("/TMPSTORE/XXXXXX"));
    if (!unpack.isValid()) {
        ShowExceptionMessage(tr("Unzipping failed: ") + unpack.errorString());
        return;
    }
    QString problem;
    {
        WaitCursor cursor;
        problem = ExtractArchiveSafely(archive, unpack.path(), !commandLineMode);
    }
    if (!problem.isEmpty()) {
        LogLine(QStringLiteral("ZIP import refused: ") + archive + QStringLiteral(": ") + problem);
        ShowExceptionMessage(tr("The archive could not be imported: ") + QDir::toNativeSeparators(archive) +
                             QStringLiteral("\n") + problem);
        return;
    }
    importDirectory(unpack.path(), false);
}

void OrvanOpen::applyChangeFiles(TStudyDatabase &database, const QString &seriesFolder, const QString &studyId,
                                 const QString &seriesId)
{
    ApplyChangeFiles(database, seriesFolder, studyId, seriesId);
}

void OrvanOpen::orderInputFiles()
{
    OrderDicomFilesByInstanceNumber(commandLineFiles);
}

void OrvanOpen::ImportFolder(const QString &folder, int flag)
{
    importDirectory(folder, flag != 0);
}

QMenu *OrvanOpen::importMenu()
{
    if (!m_importMenu) {
        if (toolbar && toolbar->importMenu()) {
            // The toolbar holds the window's import menu (the double scan is offered by the
            // add-files dialog, for one patient).
            m_importMenu = toolbar->importMenu();
        } else {
            m_importMenu = new QMenu(this);
            m_importMenu->setObjectName(QStringLiteral("importMenu"));
            auto add = [this](const QString &text, const char *key) {
                m_importMenu->addAction(text)->setData(QLatin1String(key));
            };
            add(tr("Import DICOM file(s)"), "import_file");
            add(tr("Import series/project ZIP"), "import_zip");
            m_importMenu->addSeparator();
            add(tr("Import directory"), "import_directory");
            add(tr("Import directory (only AXIAL)"), "import_directory_axial");
            m_importMenu->addSeparator();
            add(tr("Double scan"), "double_scan");
        }
        connect(m_importMenu, &QMenu::triggered, this, &OrvanOpen::importMenuPressed);
    }
    return m_importMenu;
}

void OrvanOpen::importMenuPressed(QAction *action)
{
    if (!action)
        return;
    QString key = action->data().toString();
    QStringList files;
    if (key == QLatin1String("import_file") || key == QLatin1String("import_zip")) {
        const QString start = openOpenIni()->value(QLatin1String(kImportFolderKey), QStringLiteral(".")).toString();
        files = QFileDialog::getOpenFileNames(this, tr("Open Dicom file"), start, tr("All files (*)"));
        if (files.size() == 1 && QFileInfo(files.first()).suffix().toLower() == QLatin1String("zip"))
            key = QStringLiteral("import_zip");
    }
    if (key == QLatin1String("import_file")) {
        const bool indexOfAFolder =
            files.size() == 1 &&
            QFileInfo(files.first()).fileName().compare(QLatin1String("DICOMDIR"), Qt::CaseInsensitive) == 0;
        if (m_importer)
            m_importer->refusals.clear();
        const int n = importFiles(files);
        if (!indexOfAFolder) // the folder import has told its own result
            showImportSummary(n, 0);
    } else if (key == QLatin1String("import_zip")) {
        if (!files.isEmpty())
            importZip(files.first());
    } else if (key == QLatin1String("import_directory") || key == QLatin1String("import_directory_axial")) {
        importer().doubleScanText.clear();
        importer().doubleScanFlag = false;
        importDirectory(QString(), key == QLatin1String("import_directory_axial"));
    } else if (key == QLatin1String("double_scan")) {
        runDoubleScanImport(addFiles && addFiles->isVisible() ? static_cast<QWidget *>(addFiles) : this);
    }
}

void OrvanOpen::runDoubleScanImport(QWidget *parent)
{
    TDicomImporter &dicom = importer();
    dicom.doubleScanText.clear();
    dicom.doubleScanFlag = false;
    TStudy study = studiesTable ? studiesTable->studyRecord(currentStudyId) : TStudy();
    if (study.study_instance_UID.isEmpty())
        study.study_instance_UID = currentStudyId;
    TDoubleScan dialog(parent ? parent : this);
    TDoubleScanChoice choice;
    const QString name = dialog.execForStudy(study, choice);
    const bool importFolder = choice.importFolder;
    if (!name.isEmpty()) {
        dicom.doubleScanText = name;
        dicom.doubleScanFlag = importFolder;
        if (importFolder) {
            importDirectory(QString(), false);
        } else {
            const QString start = openOpenIni()->value(QLatin1String(kImportFolderKey), QStringLiteral(".")).toString();
            const QStringList files = doubleScanFiles ? doubleScanFiles()
                                                      : QFileDialog::getOpenFileNames(this, tr("Open Dicom file"),
                                                                                      start, tr("All files (*)"));
            if (files.size() == 1 && QFileInfo(files.first()).suffix().toLower() == QLatin1String("zip")) {
                importZip(files.first());
            } else {
                const int added = importFiles(files);
                if (m_importer && !m_importer->refusals.isEmpty()) // what did not come in is told
                    showImportSummary(added, 0);
            }
        }
        if (!currentStudyId.isEmpty())
            updateTables(currentStudyId);
    }
    dicom.doubleScanText.clear();
    dicom.doubleScanFlag = false;
}

void OrvanOpen::ConnectImportActions()
{
    if (toolbar) {
        auto *button = new QToolButton(toolbar);
        button->setObjectName(QStringLiteral("importButton"));
        button->setText(tr("Import"));
        button->setToolTip(tr("Import DICOM files, folders or ZIP archives"));
        button->setMenu(importMenu());
        button->setPopupMode(QToolButton::InstantPopup);
        toolbar->addWidget(button);
    }
    if (studiesTable)
        connect(studiesTable, &TStudiesTable::importRequested, this,
                [this](QPoint where) { importMenu()->popup(where); });
    if (studiesTable)
        connect(studiesTable, &TStudiesTable::deleteSignal, this,
                [this](QString study, bool dontAsk) { deleteStdPressed(study, dontAsk); });
    if (seriesTable) {
        connect(seriesTable, &TSeriesTable::deleteSeriesSignal, this,
                [this](QString study, QString series) { deleteSerPressed(study, series, false); });
        connect(seriesTable, &TSeriesTable::deleteSeriesSignalNoAsk, this, &OrvanOpen::deleteSerPressedNoAsk);
        connect(seriesTable, &TSeriesTable::btnExportSignal, this, &OrvanOpen::openZipExpPressed);
    }
    for (TFileTable *table : {objectsTable, imagesTable, documentsTable})
        if (table)
            connect(table, &TFileTable::deleteClicked, this, &OrvanOpen::removeFilePressed);
}
