#include "browser/dicom/DicomSeriesVolume.h"

#include "browser/dicom/DicomReader.h"
#include "browser/dicom/TDicomImageData.h"
#include "browser/dicom/TMemoryStream.h"

bool ReadDicomSeriesVolume(const QStringList &files, TMemoryStream &volume, TDicomImageData *firstSlice,
                           QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (files.isEmpty())
        return fail(QStringLiteral("no files"));

    TDicomImageData slice;
    char errorText[kDicomErrorTextSize] = {};
    uint16_t columns = 0, rows = 0, frames = 0;
    uint64_t sliceBytes = 0;
    for (int i = 0; i < files.size(); ++i) {
        if (!ReadDicomHeader(files[i], slice, errorText, -1))
            return fail(files[i] + QStringLiteral(": ") + QString::fromLatin1(errorText));
        if (i == 0) {
            columns = slice.columns;
            rows = slice.rows;
            frames = slice.frames;
            sliceBytes = uint64_t(columns) * rows * frames * 2;
            if (sliceBytes == 0)
                return fail(files[i] + QStringLiteral(": empty image"));
            if (!volume.SetSize(sliceBytes * uint64_t(files.size())))
                return fail(QStringLiteral("not enough memory for the volume"));
            if (firstSlice) {
                *firstSlice = slice;
                firstSlice->clearPixels();
            }
        } else if (slice.columns != columns || slice.rows != rows || slice.frames != frames) {
            return fail(files[i] + QStringLiteral(": its size differs from the first image's"));
        }
        if (slice.pixelBytes() < sliceBytes)
            return fail(files[i] + QStringLiteral(": fewer samples than its size"));
        if (volume.Write(slice.pixels, sliceBytes) != 0)
            return fail(files[i] + QStringLiteral(": does not fit the volume"));
    }
    return true;
}
