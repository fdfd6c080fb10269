// ViewerReport: the viewer's report document while a study is open: captured pictures
// gather in it as image sets, and its "INFO::" block carries the patient and study texts
// that report headers print. One instance lives with the main window and is reached
// through a process-wide pointer. Texts are stored as UTF-8, the program's 8-bit text form.
// GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class CXml;

class ViewerReport
{
public:
    ViewerReport();
    ~ViewerReport();
    ViewerReport(const ViewerReport &) = delete;
    ViewerReport &operator=(const ViewerReport &) = delete;

    static ViewerReport *Instance();
    static void SetInstance(ViewerReport *report);

    // The seven texts PATIENT_NAME, PATIENT_ID, PATIENT_DOB, STUDY_NAME, STUDY_DATE,
    // INSTITUTION_NAME, REF_PHYSICIAN of the "INFO::" block (absent keys give empty texts).
    QStringList GetInfo(int *commandLine = nullptr) const;
    void SetInfo(const QStringList &texts, int commandLine);
    // A fresh document that keeps only the seven texts of the patient block (not
    // "STUDY_ID") and the command-line flag; the prefixes are emptied. Pointers to the
    // previous document are no longer valid afterwards.
    void Reset();

    CXml &Document() { return *m_document; }
    // The prefixes of the image set being filled; the pictures go under "IMAGES::" and
    // "OBJECTS::" until the main window opens a set.
    QString ImagePrefix() const;
    QString ObjectPrefix() const;
    void SetPrefixes(const QString &images, const QString &objects);
    int CommandLineFlag() const { return m_commandLine; }

private:
    QString m_imagePrefix;
    QString m_objectPrefix;
    int m_commandLine = 0;
    std::unique_ptr<CXml> m_document;
};
