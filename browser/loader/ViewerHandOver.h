// The texts that TDllLoader::OpenViewer hands to the viewer's xSetStudy, built from the
// loader's study texts and the studies table's current row. Pure functions.
#pragma once

#include <QString>

class TLoader;

// The studies table's current row (all empty when there is none).
struct TStudyRowTexts {
    QString key;
    QString patientName;
    QString dateOfBirth;
};

// Markers of a double-scan series in its description (case-sensitive).
bool IsDoubleScanSeries(const QString &seriesDescription);
// The flags with bit value 16 set for a double-scan series without project, or when the
// browser's doublescan flag is set; cleared otherwise.
int WithDoubleScanBit(int flags, const TLoader &loader, bool browserDoublescan);

QString StudyPatientName(const TLoader &loader, const TStudyRowTexts &row);
// Thirteen "KEY=value" lines joined by "\n"; values escaped (ViewerHandOverText.h).
QString BuildStudyLines(const TLoader &loader, const TStudyRowTexts &row);
// Name, display ID (more than 20 characters: the 17 after the first, then "..."), date of
// birth and referring physician, one per line (line breaks inside a value become blanks).
QString BuildPatientBlock(const TLoader &loader, const TStudyRowTexts &row);
QString BuildSeriesBlock(const TLoader &loader, bool browserDoublescan);
// "[convert" with one "_" more while projectFolder + name + "].pr" exists; returns the
// project file text (name + "]") and sets convertedPath to projectFolder + name + "].pr".
QString MakeConversionName(const QString &projectFolder, QString &convertedPath);
// The project folder and project file texts for the loader's mode.
QString HandOverProjectFolder(const TLoader &loader, const TStudyRowTexts &row);
