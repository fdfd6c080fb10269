// Shared helpers of the import tests: generated slices with chosen identities, a fresh
// database folder, answering the DICOM reader's messages, and counting rows.
#pragma once

#include "DicomTestFiles.h"
#include "browser/database/TStudyDatabase.h"
#include "common/ModalDialogRunner.h"

#include <QDialog>
#include <QDir>
#include <QDomElement>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace import_test {

struct Identity {
    std::string patientName = "Doe^Jane";
    std::string patientId = "P1";
    std::string studyUid = "1.2.3.4";
    std::string seriesUid = "1.2.3.4.5";
    std::string seriesNumber = "1";
    std::string description = "CBCT";
    std::string instance = "1";
};

// One slice with the identity (an empty text leaves the element out).
inline bool WriteSlice(const QString &path, const Identity &id, unsigned frames = 1)
{
    dicom_test::ImageSpec spec;
    spec.frames = frames;
    spec.texts[{0x0010, 0x0010}] = id.patientName;
    spec.texts[{0x0010, 0x0020}] = id.patientId;
    spec.texts[{0x0020, 0x000D}] = id.studyUid;
    spec.texts[{0x0020, 0x000E}] = id.seriesUid;
    spec.texts[{0x0020, 0x0011}] = id.seriesNumber;
    spec.texts[{0x0008, 0x103E}] = id.description;
    spec.texts[{0x0020, 0x0013}] = id.instance;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return dicom_test::WriteImage(path, spec);
}

// Answers every modal dialog (the reader's messages) by closing it; counts them.
class DialogCounter
{
public:
    DialogCounter()
        : m_responder([this](QDialog &dialog) {
              ++count;
              dialog.reject();
          })
    {}
    int count = 0;

private:
    ScopedModalResponder m_responder;
};

inline int RowCount(const QDomDocument &document)
{
    int rows = 0;
    for (QDomElement row = document.documentElement()
                               .elementsByTagName(QStringLiteral("ROWDATA"))
                               .item(0)
                               .toElement()
                               .firstChildElement();
         !row.isNull(); row = row.nextSiblingElement())
        ++rows;
    return rows;
}

} // namespace import_test
