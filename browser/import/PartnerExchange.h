// TPartnerSession: a work session of the partner's scanner and patient programs, exchanged
// through INI files. readWorkSession reads the patient of the session INI in the input
// folder and picks a random output base name; createScannerPreviews renders a preview of
// each imported STL and, inside a session, records a JPEG result per scan (an update when
// the scan's ".phini" names an existing ".ph" and JPEG); writeWorkSessionResults writes,
// per new scan, an INI (the session INI plus section SOFTWARE), a ".ph" and a ".phini"
// beside the STL, and for an update only the ".ph".
//
// Each file is built in a temporary file beside its final place and renamed over it, so a
// reader never sees half a file and nothing is built under a fixed name in the shared
// temporary folder. Paths written for the partner use back-slashes (its own format).
// GUI thread only (logs and messages).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct TPartnerResult {
    QString index;    // "0", "1", ... for a new scan; "-1" for an update
    QString scanPath; // new: the STL's absolute path; update: its existing ".ph"
    QString jpgPath;
};

class TPartnerSession
{
public:
    QString partnerPatientName;
    QString partnerPatientId;
    QString partnerBirthDate;
    QString partnerOutputBase;
    QString partnerSessionIni;
    QList<TPartnerResult> partnerResults;

    // False (with the reason in error) when the input folder holds no "*.ini".
    bool readWorkSession(const QString &inputFolder, const QString &outputFolder, QString *error);

    // render(stl, png, width, height) makes the 500 x 500 preview "<stl>..png".
    using Renderer = std::function<bool(const QString &, const QString &, int, int)>;
    void createScannerPreviews(const QStringList &files, const Renderer &render);

    // Writes the results and clears the session; false when the session INI cannot be
    // copied (the remaining results are dropped; error says why).
    bool writeWorkSessionResults(const QString &device, const QString &productName, QString *error);
};
