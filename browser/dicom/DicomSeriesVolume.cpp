#include "browser/dicom/DicomSeriesVolume.h"

#include "browser/dicom/DicomReader.h"
#include "browser/dicom/TDicomImageData.h"
#include "browser/dicom/TMemoryStream.h"

bool ReadDicomSeriesVolume(const QStringList &files, TMemoryStream &volume, TDicomImageData *firstSlice, QString *error)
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
    // The first file gives the size of every slice and of the volume.
    if (!ReadDicomHeader(files[0], slice, errorText, -1))
        return fail(files[0] + QStringLiteral(": ") + QString::fromLatin1(errorText));
    const uint16_t columns = slice.columns, rows = slice.rows, frames = slice.frames;
    const uint64_t sliceBytes = uint64_t(columns) * rows * frames * 2;
    if (sliceBytes == 0)
        return fail(files[0] + QStringLiteral(": empty image"));
    if (slice.pixelBytes() < sliceBytes)
        return fail(files[0] + QStringLiteral(": fewer samples than its size"));
    if (!volume.SetSize(sliceBytes * uint64_t(files.size())))
        return fail(QStringLiteral("not enough memory for the volume"));
    if (volume.Write(slice.pixels, sliceBytes) != 0)
        return fail(files[0] + QStringLiteral(": does not fit the volume"));
    if (firstSlice) {
        *firstSlice = slice;
        firstSlice->clearPixels();
    }

    // The others are decoded in place, each into its part of the volume.
    for (int i = 1; i < files.size(); ++i) {
        char *destination = volume.mData + volume.mPosition;
        if (!ReadDicomHeaderInto(files[i], slice, errorText, destination, size_t(sliceBytes)))
            return fail(files[i] + QStringLiteral(": ") + QString::fromLatin1(errorText));
        if (slice.columns != columns || slice.rows != rows || slice.frames != frames)
            return fail(files[i] + QStringLiteral(": its size differs from the first image's"));
        volume.mPosition += sliceBytes; // what Write would have done
    }
    return true;
}
