// Reading single DICOM files for the browser (importer, series loader, previews) through
// GDCM.
//
// ReadDicomHeader reads one image file into a TDicomImageData: geometry, rescale and
// window values, identifying texts and the 16-bit samples, of the whole file or of one
// frame of a multi-frame file. Compressed transfer syntaxes are converted to explicit VR
// little endian; samples are rescaled in place (slope, then intercept; unsigned for
// modalities starting with "P", else signed; kept to their low 16 bits).
// ReadDicomTags reads only the identifying texts into the database records.
//
// Before GDCM reads a file, its element lengths are checked against its size
// (CheckDicomStructure), so a truncated or damaged file fails cleanly instead of making
// GDCM allocate gigabytes; an image whose decoded size is out of proportion to its file
// is refused likewise. The gravest failures are shown with ShowExceptionMessage (which
// also logs them); the others are written to the caller's error buffer (at least 40
// bytes). Both functions keep no state; GUI thread (their dialogs are modal), or any
// thread when no QApplication exists.
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>

class TDicomImageData;
class TStudy;
class TSeries;
struct TImageEntry;

// The size the error-text buffer of ReadDicomHeader must have.
constexpr size_t kDicomErrorTextSize = 40;

// frameIndex -1 reads every frame; an index from 0 reads only that frame of a multi-frame
// file (a single-frame file is read whole). True when the record was filled.
bool ReadDicomHeader(const QString &path, TDicomImageData &data, char *errorText, int frameIndex);

// As ReadDicomHeader with frame index -1, but the (rescaled) samples are decoded straight
// into destination, which holds capacity bytes: an image that needs more fails with
// "Dicom error: image size differs.". The record's pixel pointer is null afterwards and
// its pixel storage empty. Saves one copy of every slice when a volume is assembled.
bool ReadDicomHeaderInto(const QString &path, TDicomImageData &data, char *errorText, char *destination,
                         size_t capacity);

// Fills the study, series and image fields read from the file's elements.
bool ReadDicomTags(const QString &path, TStudy &study, TSeries &series, TImageEntry &image);

// While one lives on a thread, the readers' dialogs on that thread are not shown: their
// texts are kept here (and logged), for a caller that reports many files at once. Nests:
// an inner collector hands its texts on to the outer one.
class TDicomMessageCollector
{
public:
    TDicomMessageCollector();
    ~TDicomMessageCollector();
    TDicomMessageCollector(const TDicomMessageCollector &) = delete;
    TDicomMessageCollector &operator=(const TDicomMessageCollector &) = delete;

    // The texts kept since the last take, joined; empties the list.
    QString take();
    QStringList messages;

private:
    TDicomMessageCollector *m_outer;
};

// The same readers on a file that is already in memory; name stands for the path in
// messages.
bool ReadDicomHeaderFromMemory(const char *bytes, size_t size, const QString &name, TDicomImageData &data,
                               char *errorText, int frameIndex);
bool ReadDicomTagsFromMemory(const char *bytes, size_t size, const QString &name, TStudy &study, TSeries &series,
                             TImageEntry &image);
