// TDicomImageData: one decoded DICOM image as the browser reads it: geometry, window and
// rescale values, identifying texts and the pixel samples (ReadDicomHeader fills it).
//
// A copy owns its own pixel storage with the same bytes; its pixel pointer points at the
// same offset of its own storage (null stays null). Not shared between threads.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// Every field of the record but the pixels, copied as they are.
struct TDicomImageFields {
    uint16_t bitsAllocated = 0;
    uint16_t samplesPerPixel = 0;
    double rescaleIntercept = 0;
    double rescaleSlope = 1;
    double windowCenter = 1000;
    double windowWidth = 4000;
    double position[3] = {-10000, -10000, -10000};
    double directionCosines[6] = {1, 0, 0, 0, 1, 0}; // row x, y, z, then column x, y, z
    uint16_t columns = 0;
    uint16_t rows = 0;
    uint16_t frames = 0;
    double spacing[3] = {1, 1, 1};

    // Kept for the series loader; the reader leaves them alone.
    int64_t loaderValue1 = 0;
    QString loaderText1;
    int64_t loaderValue2 = 0;
    QString loaderText2;
    double loaderValue3 = 0;

    QString patientId;
    QString patientName;
    QString patientSex;
    QString patientWeight;
    QString patientBirthDate;
    QString accessionNumber;
    QString institutionName;
    QString referringPhysicianName;
    QString studyId;
    QString studyInstanceUid;
    QString studyDescription;
    int32_t studyDate[3] = {0, 0, 0}; // year, month, day
    QString studyDateText;
    QString studyTime;
    QString seriesDescription;
    QString seriesNumber;
    int32_t seriesDate[3] = {0, 0, 0};
    QString seriesInstanceUid;
    QString bodyPartExamined;
    QString protocolName;
    QString furtherText; // not used by the reader
    QString sliceThickness;
    QString spacingBetweenSlices;
    QString imageComments;
    QString modality = QStringLiteral("CT");
    QString instanceNumber;
    QByteArray userBlock = QByteArray(48000, '\0'); // not used by the reader
    int32_t userValue = 0;                          // set to 0 by the reader
    QString manufacturer;
    QString manufacturerModelName;
};

class TDicomImageData : public TDicomImageFields
{
public:
    TDicomImageData() = default;
    TDicomImageData(const TDicomImageData &other);
    TDicomImageData(TDicomImageData &&other) noexcept;
    TDicomImageData &operator=(const TDicomImageData &other);
    TDicomImageData &operator=(TDicomImageData &&other) noexcept;
    ~TDicomImageData() = default;

    // Sizes the pixel storage to byteCount zero bytes and points pixels at it.
    void allocatePixels(size_t byteCount);
    // Drops the pixels (the pointer becomes null); the storage keeps its capacity for reuse.
    void clearPixels();
    // Bytes of pixel storage from the pixel pointer on (0 when pixels is null).
    size_t pixelBytes() const;

    std::vector<char> pixelStorage;
    int16_t *pixels = nullptr; // null: no pixel data

private:
    void copyPixelsFrom(const TDicomImageData &other);
};
