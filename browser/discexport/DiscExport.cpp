#include "browser/discexport/DiscExport.h"

#include "browser/database/FileNameUtilities.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/import/ChangeFiles.h"
#include "browser/import/DicomImporter.h"
#include "cloud/widgets/ProjectSTLLibraries.h"
#include "common/CXml.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSettings>

#include <set>

namespace {
namespace disc_export_detail {

QString Tr(const char *text)
{
    return QObject::tr(text);
}

bool WriteWhole(const QString &path, const QByteArray &bytes, bool executable)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    if (executable)
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup |
                                        QFile::ExeOther);
    return true;
}

// A library name read from a project names a folder below "stldb": one path segment only.
bool IsPlainFolderName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

bool StartsWithReport(const QString &name)
{
    return name.startsWith(QLatin1String("report"), Qt::CaseInsensitive);
}

// The storage keeps a slice's own file name, with or without ".dcm": every file that is not
// one of the study's other kinds is offered to the importer, which files only DICOM images.
bool MayBeSlice(const QString &lowerSuffix)
{
    static const QStringList others{QStringLiteral("stl"),     QStringLiteral("pdf"),    QStringLiteral("pr"),
                                    QStringLiteral("prinfo"),  QStringLiteral("stlinfo"), QStringLiteral("mobile"),
                                    QStringLiteral("png"),     QStringLiteral("bmp"),    QStringLiteral("jpg"),
                                    QStringLiteral("jpeg"),    QStringLiteral("zip"),    QStringLiteral("ini"),
                                    QStringLiteral("txt"),     QStringLiteral("xml"),    QStringLiteral("replaced")};
    return !others.contains(lowerSuffix);
}

} // namespace disc_export_detail
} // namespace

using namespace disc_export_detail;

QString TDiscExport::FolderName(const TStudy &study)
{
    QString name = study.study_description.isEmpty()
                       ? study.patient_name + QLatin1Char('_') + study.study_instance_UID
                       : study.study_description + QLatin1Char('_') + study.patient_name + QLatin1Char('_') +
                             study.study_instance_UID;
    // Latin-1 bytes read back as UTF-8: what the name has always been on the discs written.
    name = QString::fromUtf8(name.toLatin1()).simplified().trimmed();
    for (const char *c : {"/", "\\", " ", ".", "|", "\"", ":", ";", ">", "<"})
        name.replace(QLatin1String(c), QStringLiteral("-"));
    name.replace(QLatin1Char('?'), QStringLiteral("__"));
    name.replace(QLatin1Char('*'), QStringLiteral("__"));
    if (name.isEmpty())
        name = study.study_instance_UID;
    return name;
}

QString TDiscExport::UniqueFolder(const QString &path)
{
    if (!QFileInfo::exists(path))
        return path;
    for (int i = 2;; ++i) {
        const QString candidate = path + QLatin1Char('_') + QString::number(i);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QByteArray TDiscExport::LaunchScript()
{
    return QByteArrayLiteral(
        "#!/bin/sh\n"
        "# Opens the study of this folder (or disc) in Praxolite, which must be installed on this\n"
        "# computer. PRAXOLITE_PROGRAM may name the program; otherwise it is looked for on the PATH\n"
        "# and in /opt/praxolite/bin.\n"
        "here=$(cd \"$(dirname \"$0\")\" && pwd)\n"
        "program=${PRAXOLITE_PROGRAM:-}\n"
        "[ -n \"$program\" ] || program=$(command -v Praxolite 2>/dev/null || true)\n"
        "[ -n \"$program\" ] || { [ -x /opt/praxolite/bin/Praxolite ] && program=/opt/praxolite/bin/Praxolite; }\n"
        "if [ -z \"$program\" ] || [ ! -x \"$program\" ]; then\n"
        "  echo \"Praxolite is not installed on this computer. Install it, then run this script again.\" >&2\n"
        "  exit 1\n"
        "fi\n"
        "PRAXOLITE_DISC_FOLDER=\"$here/bin\" exec \"$program\" \"$@\"\n");
}

QByteArray TDiscExport::Readme()
{
    return QByteArrayLiteral(
        "This folder holds one patient's study for Praxolite: its images, projects, scans,\n"
        "pictures and documents (in bin/Storage) with a study list of its own.\n"
        "Praxolite must be installed on this computer: open the study with start.sh.\n");
}

void TDiscExport::report(const QString &text, int percent)
{
    if (progress)
        progress(text, percent);
}

void TDiscExport::writeLine(const QString &line)
{
    if (log)
        log(line);
}

int TDiscExport::build(const TDiscExportRequest &request, QString &target)
{
    errorText.clear();
    const TStudy &study = request.study;
    const QString studyId = study.study_instance_UID;
    if (target.isEmpty() || !QFileInfo(target).isDir()) {
        target.clear();
        return -1;
    }
    QString path;
    switch (request.naming) {
    case TDiscExportRequest::Naming::CommandLineBurn:
        path = target + QStringLiteral("/cdDest");
        break;
    case TDiscExportRequest::Naming::CommandLine:
        path = target + QLatin1Char('/') + SafeStudyFolderName(studyId);
        writeLine(QStringLiteral("CD folder - folder will be created with name ") + path);
        break;
    case TDiscExportRequest::Naming::Interactive:
        path = target + QLatin1Char('/') + FolderName(study);
        break;
    }
    report(Tr("Preparing folders"), 0);
    if (request.naming == TDiscExportRequest::Naming::CommandLineBurn && QFileInfo::exists(path))
        RemoveFileChecked(path, QString());
    path = UniqueFolder(path);
    target = path;
    report(Tr("Preparing folders"), 20);

    const QString bin = path + QStringLiteral("/bin/");
    for (const QString &folder : {bin, bin + QStringLiteral("Sleeves/"), bin + QStringLiteral("3D_Templates/")}) {
        if (!QDir().mkpath(folder)) {
            errorText = QStringLiteral("Operation mkpath ") + folder + QStringLiteral(" failed");
            return -1;
        }
    }
    if (!WriteWhole(path + QStringLiteral("/start.sh"), LaunchScript(), true) ||
        !WriteWhole(path + QStringLiteral("/README.txt"), Readme(), false)) {
        errorText = Tr("The launch script could not be written into ") + path;
        return -1;
    }
    report(Tr("Preparing folders"), 50);
    if (QFileInfo(request.userDataFolder + QStringLiteral("3D_Templates")).isDir())
        CopyFolder(request.userDataFolder + QStringLiteral("3D_Templates"), bin + QStringLiteral("3D_Templates"));
    copyUserFiles(request, bin);
    copyComponentLibraries(request, bin);

    TStudyDatabase database(TStudyDatabase::DiscDatabase);
    database.Open(bin);
    report(Tr("Preparing folders"), 100);

    QDir().mkpath(bin + QStringLiteral("Storage/") + SafeStudyFolderName(studyId));
    report(Tr("Copying files"), 10);
    writeLine(QStringLiteral("CD folder - start copying files of study ") + studyId);
    copyStudy(request.studySource, bin, database, studyId);
    report(Tr("Copying files"), 100);

    writeLine(QStringLiteral("CD folder - creating new user with id ") + studyId + QStringLiteral(", name ") +
              study.patient_name);
    QString rowId = studyId;
    QDomElement row = database.FindStudyRow(rowId);
    if (row.isNull() && !lastImportStudyId.isEmpty()) {
        rowId = lastImportStudyId;
        row = database.FindStudyRow(rowId);
        writeLine(QStringLiteral("CD folder - trying to get study dom"));
    }
    const QString code = QString::number(QRandomGenerator::global()->bounded(1, 1 << 30));
    if (row.isNull()) {
        TRowValues values;
        AddFieldValue(QStringLiteral("study_instance_UID"), rowId, values);
        AddFieldValue(QStringLiteral("study_description"), study.study_description, values);
        AddFieldValue(QStringLiteral("patient_id_num"), study.patient_id_num, values);
        AddFieldValue(QStringLiteral("patient_name"), study.patient_name, values);
        AddFieldValue(QStringLiteral("study_accession_no"), study.study_accession_no, values);
        AddFieldValue(QStringLiteral("study_modalities"), study.study_modalities, values);
        AddFieldValue(QStringLiteral("study_ref_phy_name"), study.study_ref_phy_name, values);
        AddFieldValue(QStringLiteral("patient_dob"), study.patient_dob, values);
        AddFieldValue(QStringLiteral("study_code"), code, values);
        AddFieldValue(QStringLiteral("study_datetime"), study.study_datetime, values);
        database.AddStudyRow(values);
        lastImportStudyId = rowId;
        writeLine(QStringLiteral("CD folder - there was no study dom, set new one with name ") + study.patient_name +
                  QStringLiteral(" and ID ") + rowId);
    } else if (row.attribute(QStringLiteral("study_code")).isEmpty()) {
        // The disc is recognised by the study code of its first study: it must never be empty.
        row.setAttribute(QStringLiteral("study_code"), code);
        database.UpdateStudyRow(rowId, row);
    }
    database.Save(bin);

    if (request.includeLogs)
        for (const char *name : {"logOpen.txt", "log.txt", "logCAD.txt"})
            QFile::copy(request.userDataFolder + QLatin1String(name), bin + QLatin1String(name));
    return 1;
}

void TDiscExport::copyUserFiles(const TDiscExportRequest &request, const QString &bin)
{
    const QString &user = request.userDataFolder;
    for (const char *name : {"sleeves.imp", "sleeves.pin", "models.imp", "models.pin", "guides.imp", "guides.pin",
                             "OrvanOpen.ini", "languages.ini"})
        QFile::copy(user + QLatin1String(name), bin + QLatin1String(name));
    // Only the colour scheme of the user's settings travels.
    {
        const QSettings source(user + QStringLiteral("options.ini"), QSettings::IniFormat);
        QSettings copy(bin + QStringLiteral("options.ini"), QSettings::IniFormat);
        for (const QString &key : source.allKeys())
            if (key.startsWith(QLatin1String("ColorScheme/")))
                copy.setValue(key, source.value(key));
        copy.sync();
    }
    QFile::copy(request.settingsFolder + QStringLiteral("icon.png"), bin + QStringLiteral("icon.png"));
}

void TDiscExport::copyComponentLibraries(const TDiscExportRequest &request, const QString &bin)
{
    std::set<QString> names{QStringLiteral("Pins")};
    QDirIterator projects(request.studySource, {QStringLiteral("*.pr")}, QDir::Files, QDirIterator::Subdirectories);
    while (projects.hasNext()) {
        CXml document;
        if (document.LoadFromFile(projects.next()) != 0)
            continue;
        for (const ProjectImplantInfo &implant : ReadProjectImplants(document)) {
            const QString name = QString::fromLatin1(implant.implantManufacturer.data(),
                                                     int(implant.implantManufacturer.size()));
            if (IsPlainFolderName(name))
                names.insert(name);
        }
    }
    if (names.size() == 1)
        names.insert(QStringLiteral("Vonlark"));
    const QString libraries = QDir(request.settingsFolder + QStringLiteral("stldb/")).absolutePath();
    for (const QString &name : names) {
        const QString destination = bin + QStringLiteral("stldb/") + name;
        QDir().mkpath(destination);
        if (QFileInfo(libraries + QLatin1Char('/') + name).isDir())
            CopyFolder(libraries + QLatin1Char('/') + name, destination);
    }
}

bool TDiscExport::copyStudy(const QString &sourceArgument, const QString &targetBinArgument, TStudyDatabase &database,
                            const QString &studyId)
{
    QString source = sourceArgument;
    source.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString targetBin = targetBinArgument;
    targetBin.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!targetBin.endsWith(QLatin1Char('/')))
        targetBin += QLatin1Char('/');

    // 1. The slices, filed anew into the export's database (every one joins the study).
    TDicomImporter importer(&database, targetBin);
    importer.commandLineMode = true;
    importer.currentStudyId = studyId;
    importer.collectRefusals = true;
    importer.saveAfterEachSeries = false;
    QStringList slices;
    QList<int> seriesSuffixes;
    {
        int folders = 0;
        QDirIterator walk(source, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            walk.next();
            const QFileInfo info = walk.fileInfo();
            if (info.isDir()) {
                ++folders;
                continue;
            }
            if (!StartsWithReport(info.fileName()) && MayBeSlice(info.suffix().toLower())) {
                slices << info.absoluteFilePath();
                seriesSuffixes << folders;
            }
        }
    }
    {
        TDicomImporter::ImportBatch batch(importer);
        importer.readAhead(slices, false);
        QString previousStudy, previousSeries;
        for (int i = 0; i < slices.size(); ++i) {
            if (!importer.addDicomFile(slices.at(i), seriesSuffixes.at(i), nullptr, true, false, targetBin))
                continue;
            if (importer.lastImportStudyId != previousStudy || importer.lastImportSeriesId != previousSeries) {
                const QString series = importer.lastImportSeriesId;
                const QString to = targetBin + QStringLiteral("Storage/") + importer.lastImportStudyId +
                                   QLatin1Char('/') + series + QLatin1Char('/');
                const QString from = QFileInfo(slices.at(i)).absolutePath() + QLatin1Char('/');
                for (const char *change : {"changesStudy.ini", "changesSeries.ini"})
                    QFile::copy(from + QLatin1String(change), to + QLatin1String(change));
                ApplyChangeFiles(database, to, importer.lastImportStudyId, series);
            }
            previousStudy = importer.lastImportStudyId;
            previousSeries = importer.lastImportSeriesId;
        }
    }
    sliceReadNs = importer.timings.readNs;
    sliceCopyNs = importer.timings.copyNs;
    sliceDatabaseNs = importer.timings.databaseNs;
    if (!importer.lastImportStudyId.isEmpty()) {
        lastImportStudyId = importer.lastImportStudyId;
        lastImportSeriesId = importer.lastImportSeriesId;
    }
    for (const TDicomImporter::Refusal &refusal : importer.refusals)
        writeLine(QStringLiteral("CD folder - not filed: ") + refusal.path + QStringLiteral(": ") + refusal.reason);
    if (studyId.isEmpty())
        return false;

    // 2. Projects, scans, pictures and documents.
    const QString study = targetBin + QStringLiteral("Storage/") + SafeStudyFolderName(studyId) + QLatin1Char('/');
    for (const char *folder : {"Projects/", "SavedImages/", "Documents/"})
        QDir().mkpath(study + QLatin1String(folder));
    QDirIterator files(source, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo info(files.next());
        const QString name = info.fileName();
        const QString suffix = info.suffix();
        const QString lower = suffix.toLower();
        const QString parent = info.dir().dirName();
        QString to;
        if (parent == QLatin1String("SavedImages") && !(lower == QLatin1String("bmp") && !StartsWithReport(name))) {
            // Pictures added to the patient keep their folder whatever their kind.
            if (lower == QLatin1String("png") || lower == QLatin1String("jpg") || lower == QLatin1String("jpeg") ||
                lower == QLatin1String("bmp"))
                to = study + QStringLiteral("SavedImages/");
        } else if (parent == QLatin1String("Documents") &&
                   (lower == QLatin1String("pdf") || lower == QLatin1String("zip"))) {
            to = study + QStringLiteral("Documents/");
        } else if (!StartsWithReport(name) && suffix == QLatin1String("bmp")) {
            if (addSavedImage)
                addSavedImage(info.absoluteFilePath(), studyId, database, targetBin);
            else
                to = study + QStringLiteral("SavedImages/");
        } else if (StartsWithReport(name) && suffix == QLatin1String("bmp")) {
            to = study + QStringLiteral("SavedImages/");
        } else if (lower == QLatin1String("stl")) {
            to = study + QStringLiteral("Projects/");
        } else if (lower == QLatin1String("pdf")) {
            to = study + QStringLiteral("Documents/");
        } else if (suffix == QLatin1String("pr") || suffix == QLatin1String("stlinfo") ||
                   suffix == QLatin1String("prinfo") || suffix == QLatin1String("mobile") ||
                   suffix == QLatin1String("png")) {
            to = study + QStringLiteral("Projects/");
        }
        if (!to.isEmpty())
            QFile::copy(info.absoluteFilePath(), to + name);
    }
    return true;
}
