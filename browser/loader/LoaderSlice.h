// TLoaderSlice: what the loader takes from one DICOM file's header record: geometry,
// window, acquisition values, study texts and the pixel samples (kept alive by owner).
// Filled by ReadLoaderSlice from the DICOM reader's record; tests may supply their own.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

struct TLoaderSlice {
    std::shared_ptr<const void> owner; // keeps the pixel samples alive
    const void *pixels = nullptr;      // signed 16-bit, or unsigned 8-bit samples
    std::size_t pixelBytes = 0;
    int bitsAllocated = 0;
    double windowCentre = 0;
    double windowWidth = 0;
    double position[3] = {-10000, -10000, -10000}; // Image Position (Patient); -10000 when absent
    double rowCosines[3] = {1, 0, 0};
    double columnCosines[3] = {0, 1, 0};
    int columns = 0;
    int rows = 0;
    int frames = 0;
    double pixelSpacing[2] = {0, 0};
    double sliceSpacing = 0;
    double tubeVoltage = -1; // kV; negative when absent
    QString tubeCurrent;     // mA text
    QString exposureTime;    // milliseconds text
    double doseAreaProduct = -1;
    QString patientName;
    QString patientID;
    QString studyInstanceUID;
    QString studyDescription;
    QString seriesDescription;
    QString modality;
    QString institutionName;
    QString referringPhysician;
    int seriesDate[3] = {0, 0, 0}; // year, month, day
};

// A place a reader may decode a slice's samples straight to, exactly bytes long. A reader
// uses it only for an image of exactly that size (slice.pixels then points there); any
// other image keeps samples of its own.
struct TLoaderSliceTarget {
    void *data = nullptr;
    std::size_t bytes = 0;
};

// Reads one file into a slice record; false with the reader's error text on failure.
// Readers may run on several threads at once, each on its own file and target.
using TLoaderSliceReader =
    std::function<bool(const QString &path, TLoaderSlice &slice, QString &errorText, const TLoaderSliceTarget &target)>;

// The DICOM reader behind the loader (GDCM, all frames).
bool ReadLoaderSlice(const QString &path, TLoaderSlice &slice, QString &errorText,
                     const TLoaderSliceTarget &target = TLoaderSliceTarget());

// Adds the acquisition values (tube voltage, tube current, exposure time, dose-area
// product) of a DICOM file that the header reader has already read; false when they
// cannot be read (the slice is left as it was).
bool ReadLoaderAcquisition(const QString &path, TLoaderSlice &slice);
