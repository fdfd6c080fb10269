// The study and series change files: "changesStudy.ini" and "changesSeries.ini", Qt INI
// files (keys in the general section) beside a series' image files that carry the user's
// edits of the study's patient data and of the series' data, so that the edits travel with
// the series through exports and imports. Stateless; GUI thread (QSettings on files).
#pragma once

#include <QString>

class TStudy;
class TSeries;
class TStudyDatabase;

// Applies the change files found in the series folder (either separator) to the study and
// series rows of the database (in memory; the caller saves). A missing key clears its
// attribute; absent files and unknown rows change nothing.
void ApplyChangeFiles(TStudyDatabase &database, const QString &seriesFolder, const QString &studyId,
                      const QString &seriesId);

// Writes "changesStudy.ini" with the seven study keys into the folder; the birth date is
// given as "d/M/yyyy" and stored as "yyyyMMdd" (empty when not a valid date).
bool WriteStudyChangeFile(const QString &seriesFolder, const TStudy &study, const QString &birthDateDMY);
// Writes "changesSeries.ini" with the five series keys into the folder.
bool WriteSeriesChangeFile(const QString &seriesFolder, const TSeries &series);
