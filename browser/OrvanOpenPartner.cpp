// The partner's work session as the command line drives it: read the session INI, make
// sure its patient exists in the study database, render previews of scanner results and
// write the result files. GUI thread only.
#include "browser/OrvanOpen.h"
#include "browser/loader/TDllLoader.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/import/DicomImporter.h"
#include "browser/import/PartnerExchange.h"
#include "browser/importdialogs/TAddFiles.h"
#include "browser/window/StudyFiles.h"
#include "browser/window/TStudiesTable.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"
#include "common/SimpleLogger.h"

#include <QDir>
#include <QFile>

TPartnerSession &OrvanOpen::partnerSession()
{
    if (!m_partner)
        m_partner = std::make_shared<TPartnerSession>();
    return *m_partner;
}

bool OrvanOpen::ReadWorkSessionIni(const QString &inputFolder, const QString &outputFolder)
{
    QString error;
    if (partnerSession().readWorkSession(inputFolder, outputFolder, &error))
        return true;
    ShowExceptionMessage(error);
    return false;
}

void OrvanOpen::ImportFromScanner()
{
    syncPartnerPatient();
}

void OrvanOpen::syncPartnerPatient()
{
    TPartnerSession &session = partnerSession();
    session.partnerResults.clear();
    LogLine(QStringLiteral("Veltra: dealing with user with id ") + session.partnerPatientId);
    if (studiesTable)
        studiesTable->fillFromDatabase();
    // The patient ID names the study's storage folder: it passes the safe-name rule.
    const QString studyId = SafeStudyFolderName(session.partnerPatientId);
    if (!studyDatabase()->StudyExists(studyId)) {
        LogLine(QStringLiteral("Veltra: adding user with id ") + session.partnerPatientId);
        TRowValues values;
        AddFieldValue(QStringLiteral("study_instance_UID"), studyId, values);
        AddFieldValue(QStringLiteral("patient_name"), session.partnerPatientName, values);
        AddFieldValue(QStringLiteral("patient_id_num"), session.partnerPatientId, values);
        AddFieldValue(QStringLiteral("patient_dob"), session.partnerBirthDate, values);
        AddFieldValue(QStringLiteral("images_count"), QStringLiteral("0"), values);
        studyDatabase()->AddStudyRow(values);
        studyDatabase()->Save(DatabaseFolder());
        if (studiesTable)
            studiesTable->fillFromDatabase();
    } else {
        LogLine(QStringLiteral("Veltra: modifying user with id ") + session.partnerPatientId);
    }
    LogLine(QStringLiteral("Veltra: start importing from scanner"));
    // The add-files dialog's scanner import runs for the session's patient; the scans it
    // brings get their previews and become the session's results.
    if (addFiles) {
        TStudy study;
        study.study_instance_UID = studyId;
        study.patient_name = session.partnerPatientName;
        addFiles->setStudy(study);
        const QDir projects(StudyStorageFolder(DatabaseFolder(), studyId) + QStringLiteral("Projects"));
        const QStringList filter{QStringLiteral("*.stl")};
        const QStringList before = projects.entryList(filter, QDir::Files);
        addFiles->importFromScanner();
        QStringList imported;
        for (const QString &name : projects.entryList(filter, QDir::Files))
            if (!before.contains(name))
                imported << projects.filePath(name);
        createScannerPreviews(imported);
    }
    LogLine(QStringLiteral("Veltra: end importing from scanner"));
}

void OrvanOpen::createScannerPreviews(const QStringList &files)
{
    partnerSession().createScannerPreviews(
        files, [](const QString &mesh, const QString &picture, int width, int height) {
            return g_renderSTLPreview && g_renderSTLPreview(QFile::encodeName(mesh).constData(),
                                                            QFile::encodeName(picture).constData(), width, height) != 0;
        });
}

void OrvanOpen::WriteWorkSessionIni(const QString &device)
{
    QString error;
    const QString product =
        ReadStringSetting(QStringLiteral("Custom"), QStringLiteral("SCANNER_PRODUCT_NAME"), QStringLiteral("Scanner"));
    if (!partnerSession().writeWorkSessionResults(device, product, &error))
        ShowExceptionMessage(error);
}
