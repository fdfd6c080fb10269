// Files in a study database's storage that no image row names: what an import leaves
// when it is stopped between writing slices and saving the tables.
//
// Each series folder (<database>/Storage/<study>/<series>/, not the study's Projects,
// Documents or SavedImages folders) is compared with the image rows. A file no row names
// is adopted when it is a whole DICOM image of its own identity: its image row, and the
// series and study rows when missing, are added from its header, under the folder names
// that hold it. Anything else there (a cut-off slice, a duplicate of a stored image, an
// unreadable file) is moved to <database>/Incomplete/<study>/<series>/, never deleted.
// Change files (".ini") stay where they are. Nothing is done when any table of the
// database could not be read. The caller saves. GUI thread (the database is not locked).
#pragma once

#include <QString>
#include <QStringList>

class TStudyDatabase;

struct TStorageAdoption {
    int adopted = 0;      // image rows added
    QStringList setAside; // where the files moved away now lie
    bool skipped = false; // a table was unreadable: nothing looked at
};

TStorageAdoption AdoptStorageOrphans(TStudyDatabase &database, const QString &databaseFolder);
