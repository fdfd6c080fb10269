// "reports.ini": the report editor's settings between runs (layout defaults, header line
// switches, logo, page format, print range, the last template and report).
//
// Every read and write opens the file anew through its own QSettings object and closes it
// at once (QSettings replaces the file as a whole when it writes). Flags are stored as the
// integers 1 and 0, colours as their names. Integer keys read a hand-written "true" as 0;
// "UseManualSettings" is read as a boolean. Plain functions, GUI thread (the editor's).
#pragma once

#include <QColor>
#include <QString>

namespace report_settings {

struct Values {
    bool showImageInfo = true;
    bool show2D = true;
    bool show3D = true;
    bool showTeethNumbers = true;
    bool show2DLibrary = true;
    bool show3DLibrary = true;
    int scoutDensity = 5;
    QColor backColor = Qt::black;       // written, not read
    QColor borderColor = Qt::red;       // written, not read
    QColor fontColor = Qt::white;       // written, not read
    QColor crossLabelColor = Qt::yellow; // written, not read
    int fontSize = 10;
    int gridSize = 10;
    QColor object2DColor = Qt::green;     // written, not read
    QColor object3DColor = Qt::darkGreen; // written, not read
    // Header line switches: name, date of birth, referring physician, institution, study
    // date, study, study id.
    bool showHeaderName = true;
    bool showHeaderDOB = true;
    bool showHeaderRefPhy = true;
    bool showHeaderInstitution = true;
    bool showHeaderStudyDate = true;
    bool showHeaderStudy = true;
    bool showHeaderStudyID = true;
    bool useManualSettings = false;
    QString manualPaperHeight = QStringLiteral("297");
    QString manualPaperWidth = QStringLiteral("210");
    QString manualDPI = QStringLiteral("300");
    QString printerPaperHeight = QStringLiteral("297");
    QString printerPaperWidth = QStringLiteral("210");
    QString printerDPI = QStringLiteral("300");
    int printerName = 0; // an index into the printer list
    QString pageSizeName; // written, not read
    int pageOrientation = 0;
    QString logoImage;
    bool printAll = true;
    int printRangeFrom = 1;
    int printRangeTo = 1;
};

// "<user data folder>/reports.ini".
QString FilePath();

Values Read(const QString &path);
// Writes every key of Values in its order. False when the file could not be written.
bool Write(const QString &path, const Values &values);

QString ReadText(const QString &path, const char *key, const QString &missing = QString());
bool WriteText(const QString &path, const char *key, const QString &value);
int ReadInteger(const QString &path, const char *key, int missing);
bool WriteInteger(const QString &path, const char *key, int value);

} // namespace report_settings
