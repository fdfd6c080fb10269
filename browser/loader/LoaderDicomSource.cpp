// ReadLoaderSlice: the loader's view of one DICOM file, read by the browser's DICOM reader.
#include "browser/loader/LoaderSlice.h"

#include "browser/dicom/DicomReader.h"
#include "browser/dicom/TDicomImageData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

bool ReadLoaderSlice(const QString &path, TLoaderSlice &slice, QString &errorText, const TLoaderSliceTarget &target)
{
    auto record = std::make_shared<TDicomImageData>();
    char error[kDicomErrorTextSize + 1] = {};
    bool inTarget = false;
    if (target.data) {
        // Decoded straight into its place; an image larger than the place is read on
        // its own below (the loader then sees its other size).
        inTarget = ReadDicomHeaderInto(path, *record, error, static_cast<char *>(target.data), target.bytes);
        if (!inTarget && std::strcmp(error, "Dicom error: image size differs.") != 0) {
            errorText = QString::fromLatin1(error);
            return false;
        }
    }
    if (!inTarget && !ReadDicomHeader(path, *record, error, -1)) {
        errorText = QString::fromLatin1(error);
        return false;
    }
    slice = TLoaderSlice();
    if (inTarget) {
        slice.pixels = target.data;
        slice.pixelBytes =
            std::min(target.bytes, std::size_t(record->columns) * record->rows * std::max<int>(1, record->frames) * 2);
    } else {
        slice.pixels = record->pixels;
        slice.pixelBytes = record->pixelBytes();
    }
    slice.bitsAllocated = record->bitsAllocated;
    slice.windowCentre = record->windowCenter;
    slice.windowWidth = record->windowWidth;
    std::copy(record->position, record->position + 3, slice.position);
    std::copy(record->directionCosines, record->directionCosines + 3, slice.rowCosines);
    std::copy(record->directionCosines + 3, record->directionCosines + 6, slice.columnCosines);
    slice.columns = record->columns;
    slice.rows = record->rows;
    slice.frames = record->frames;
    slice.pixelSpacing[0] = record->spacing[0];
    slice.pixelSpacing[1] = record->spacing[1];
    // Without positions the slices lie along this spacing: Spacing Between Slices when the
    // file states it, else what GDCM reports.
    bool stated = false;
    const double between = record->spacingBetweenSlices.trimmed().toDouble(&stated);
    slice.sliceSpacing = stated && between > 0 && std::isfinite(between) ? between : record->spacing[2];
    slice.patientName = record->patientName;
    slice.patientID = record->patientId;
    slice.studyInstanceUID = record->studyInstanceUid;
    slice.studyDescription = record->studyDescription;
    slice.seriesDescription = record->seriesDescription;
    slice.modality = record->modality;
    slice.institutionName = record->institutionName;
    slice.referringPhysician = record->referringPhysicianName;
    std::copy(record->seriesDate, record->seriesDate + 3, slice.seriesDate);
    // The reader does not take the acquisition values (tube voltage, current, exposure
    // time, dose-area product): the slice reports them as absent.
    slice.owner = record;
    return true;
}
