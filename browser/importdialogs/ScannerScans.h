// The scans an intraoral-scanner program leaves in its exchange folder, named
// "ProjectName-Jawname-ScanType.stl", and the names they get in the study's "Projects"
// folder: "[" + type + "]-" + jaw + ".stl". Stateless; any thread.
#pragma once

#include <QString>

// The type name of a scan type part (compared in lower case): "antagonist" "Antagonist",
// "model" "Model", "rxmarker" "Marker Scan", "marker" "Marker", "waxup" "Waxup", "gingiva"
// "Gingiva"; any other text as written.
QString ScanTypeName(const QString &part);

enum class ScanNameKind { Imported, TwoParts, OnePart };

// The stored name of a scan file (its name without a final ".stl", any case, split at every
// "-" keeping empty parts: jaw the second, type the third part). TwoParts and OnePart give
// no name.
ScanNameKind ScannerStoredName(const QString &fileName, QString &storedName);
