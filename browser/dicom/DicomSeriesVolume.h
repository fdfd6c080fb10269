// ReadDicomSeriesVolume: the slices of a series, one file after the other, into one
// 16-bit volume block. Each file goes through ReadDicomHeader (rescaled samples); the
// block is sized once from the first file (its frames x the number of files) and every
// later file must have the same columns, rows and frames; those are decoded straight into
// their place in the block (ReadDicomHeaderInto). The memory is the volume plus about two
// slices (GDCM's copy of the file and, for compressed files, its decoded image). GUI thread (ReadDicomHeader's
// dialogs), or any thread without a QApplication.
#pragma once

#include <QString>
#include <QStringList>

class TDicomImageData;
class TMemoryStream;

// False with a reason when a file cannot be read or does not fit the first one; the first
// file's record (geometry and texts, pixels dropped) goes to firstSlice when given.
bool ReadDicomSeriesVolume(const QStringList &files, TMemoryStream &volume, TDicomImageData *firstSlice,
                           QString *error);
