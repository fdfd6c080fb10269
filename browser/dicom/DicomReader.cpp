#include "browser/dicom/DicomReader.h"

#include "browser/database/TSeries.h"
#include "browser/database/TStudy.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/dicom/DecoderProcess.h"
#include "browser/dicom/DicomStructureCheck.h"
#include "browser/dicom/MemoryInputStream.h"
#include "browser/dicom/TDicomImageData.h"
#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

#include <QDir>
#include <QFile>

#include <gdcmBoxRegion.h>
#include <gdcmImage.h>
#include <gdcmImageChangeTransferSyntax.h>
#include <gdcmImageHelper.h>
#include <gdcmImageReader.h>
#include <gdcmImageRegionReader.h>
#include <gdcmReader.h>
#include <gdcmSequenceOfItems.h>
#include <gdcmTrace.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace dicom_reader_detail {

using MemoryStream = TMemoryInputStream;

// Header reads stop at the pixel data without reading its value (GDCM would copy it).
const gdcm::Tag kPixelData(0x7FE0, 0x0010);
const std::set<gdcm::Tag> kSkipPixelData = {kPixelData};

thread_local TDicomMessageCollector *t_collector = nullptr;

// The reader's grave failures: shown in the exception dialog, or kept by the collector the
// calling thread has installed.
void ReportProblem(const QString &text)
{
    if (t_collector) {
        LogLine(QStringLiteral("DICOM reader: ") + text);
        t_collector->messages << text;
        return;
    }
    ShowExceptionMessage(text);
}

// Runs a GDCM call; false when it threw (GDCM reports some damage by exceptions). Files
// reach GDCM here only after the structure and header checks, uncompressed: what could
// stop GDCM on a failed assertion is refused before, and every codec runs in a decoder
// process.
bool RunCatching(const std::function<void()> &call)
{
    try {
        call();
        return true;
    } catch (...) {
        return false;
    }
}

void QuietGdcm()
{
    // GDCM's own warnings go to stderr; the reader reports what matters itself.
    static const bool once = [] {
        gdcm::Trace::SetWarning(false);
        gdcm::Trace::SetDebug(false);
        gdcm::Trace::SetError(false);
        return true;
    }();
    Q_UNUSED(once);
}

void WriteErrorText(char *errorText, const char *message)
{
    if (!errorText)
        return;
    std::strncpy(errorText, message, kDicomErrorTextSize - 1);
    errorText[kDicomErrorTextSize - 1] = '\0';
}

// The whole file; false when it cannot be opened or read.
bool ReadWholeFile(const QString &nativePath, std::vector<char> &bytes)
{
    const int fd = open(QFile::encodeName(nativePath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        try {
            bytes.resize(size_t(info.st_size)); // grows only: a reused buffer is not cleared
        } catch (const std::bad_alloc &) {
            ok = false;
        }
    }
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // the file became shorter: read what there is
        done += size_t(got);
    }
    bytes.resize(done);
    close(fd);
    return ok;
}

// A file read into the calling thread's buffer, which is kept for its next file (a series
// of slices costs one allocation per thread); a large file gets a buffer of its own.
class FileBytes
{
public:
    bool Read(const QString &nativePath)
    {
        thread_local std::vector<char> kept;
        m_bytes = &kept;
        if (!ReadWholeFile(nativePath, kept))
            return false;
        if (kept.capacity() > kKeptBytes) {
            m_own.swap(kept);
            std::vector<char>().swap(kept);
            m_bytes = &m_own;
        }
        return true;
    }
    const char *data() const { return m_bytes->data(); }
    size_t size() const { return m_bytes->size(); }

private:
    static constexpr size_t kKeptBytes = size_t(8) << 20;
    std::vector<char> *m_bytes = nullptr;
    std::vector<char> m_own;
};

// Checks the element structure; on failure logs the reason and shows "Could not read".
bool StructureHolds(std::istream &in, const QString &shownPath, TDicomStructure *facts = nullptr)
{
    const std::string reason = CheckDicomStructure(in, facts);
    if (reason.empty())
        return true;
    LogLine(QStringLiteral("DICOM file %1 refused: %2").arg(shownPath, QString::fromStdString(reason)));
    ReportProblem(QStringLiteral("Could not read: ") + shownPath);
    return false;
}

QString ElementText(const gdcm::DataSet &dataSet, uint16_t group, uint16_t element)
{
    const gdcm::Tag tag(group, element);
    if (!dataSet.FindDataElement(tag))
        return QString();
    const gdcm::DataElement &dataElement = dataSet.GetDataElement(tag);
    const gdcm::ByteValue *value = dataElement.IsEmpty() ? nullptr : dataElement.GetByteValue();
    if (!value || !value->GetPointer())
        return QString();
    size_t length = value->GetLength();
    const char *text = value->GetPointer();
    // Values are padded to an even length with a blank or, for UIDs, a zero byte.
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\0'))
        --length;
    return QString::fromUtf8(text, int(qMin<size_t>(length, size_t(INT32_MAX))));
}

// The backslash-separated decimal values of an element; parsing stops at the first value
// that is not a number.
QList<double> DecimalValues(const gdcm::DataSet &dataSet, uint16_t group, uint16_t element)
{
    QList<double> values;
    const QString text = ElementText(dataSet, group, element);
    if (text.isEmpty())
        return values;
    for (const QString &part : text.split(QLatin1Char('\\'))) {
        bool ok = false;
        const double value = part.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value))
            break;
        values << value;
    }
    return values;
}

// "YYYY[MM[DD[HH[MM[SS]]]]]" (4 to 21 characters): year, month and day as written, a
// missing month or day counting as 1. False leaves the date alone.
bool ParseDicomDate(const QString &text, int32_t date[3])
{
    if (text.size() < 4 || text.size() > 21)
        return false;
    int parts[6] = {0, 1, 1, 0, 0, 0};
    int at = 0;
    for (int i = 0; i < 6; ++i) {
        const int width = i == 0 ? 4 : 2;
        if (at + width > text.size())
            break;
        bool ok = false;
        const int value = text.mid(at, width).toInt(&ok);
        if (!ok || text.mid(at, width).contains(QLatin1Char('-')) || text.mid(at, width).contains(QLatin1Char('+'))) {
            if (i == 0)
                return false;
            break; // fractions of seconds or a time zone follow
        }
        parts[i] = value;
        at += width;
    }
    if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31)
        return false;
    date[0] = parts[0];
    date[1] = parts[1];
    date[2] = parts[2];
    return true;
}

// The low 16 bits of a value truncated toward zero (0 for values that are not finite).
uint16_t Low16Bits(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double truncated = std::trunc(value);
    const double remainder = std::fmod(truncated, 65536.0); // exact, keeps the sign
    return uint16_t(int32_t(remainder));
}

uint16_t SamplesPerPixel(const gdcm::PhotometricInterpretation &interpretation)
{
    switch (interpretation) {
    case gdcm::PhotometricInterpretation::MONOCHROME1:
    case gdcm::PhotometricInterpretation::MONOCHROME2:
    case gdcm::PhotometricInterpretation::PALETTE_COLOR:
        return 1;
    case gdcm::PhotometricInterpretation::ARGB:
    case gdcm::PhotometricInterpretation::CMYK:
        return 4;
    case gdcm::PhotometricInterpretation::UNKNOWN:
    case gdcm::PhotometricInterpretation::PI_END:
        return 0;
    default:
        return 3;
    }
}

// Rescales the first count samples in place: v * slope (when the slope is not 0), then
// + intercept, each truncated toward zero and kept to 16 bits.
void RescaleSamples(int16_t *samples, size_t count, double slope, double intercept, bool asUnsigned)
{
    auto *raw = reinterpret_cast<uint16_t *>(samples);
    // The common CT case, slope 1 (or 0) and a whole intercept, in integers: the same
    // result, and the loop vectorises.
    if ((slope == 1 || slope == 0) && intercept == std::trunc(intercept) && std::fabs(intercept) < 65536) {
        const int32_t offset = int32_t(intercept);
        if (asUnsigned) {
            for (size_t i = 0; i < count; ++i)
                raw[i] = uint16_t(int32_t(raw[i]) + offset);
        } else {
            for (size_t i = 0; i < count; ++i)
                raw[i] = uint16_t(int32_t(int16_t(raw[i])) + offset);
        }
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        uint16_t bits = raw[i];
        if (slope != 0) {
            const double v = asUnsigned ? double(bits) : double(int16_t(bits));
            bits = Low16Bits(v * slope);
        }
        const double v = asUnsigned ? double(bits) : double(int16_t(bits));
        raw[i] = Low16Bits(v + intercept);
    }
}

// The value of an unsigned short element, or fallback. GDCM holds the values of a big-
// endian data set in little-endian order already.
uint16_t UnsignedShort(const gdcm::DataSet &ds, uint16_t group, uint16_t element, uint16_t fallback)
{
    const gdcm::Tag tag(group, element);
    if (!ds.FindDataElement(tag))
        return fallback;
    const gdcm::ByteValue *value = ds.GetDataElement(tag).GetByteValue();
    if (!value || value->GetLength() < 2 || !value->GetPointer())
        return fallback;
    const auto *bytes = reinterpret_cast<const unsigned char *>(value->GetPointer());
    return uint16_t(bytes[0] | bytes[1] << 8);
}

// What the reader needs of a GDCM image, gathered in one call.
struct ImageFacts {
    uint64_t bufferLength = 0;
    unsigned int dimensions[3] = {0, 0, 0};
    gdcm::PixelFormat::ScalarType scalarType = gdcm::PixelFormat::UNKNOWN;
    uint16_t bitsAllocated = 0;
    gdcm::PhotometricInterpretation::PIType photometric = gdcm::PhotometricInterpretation::UNKNOWN;
    gdcm::TransferSyntax::TSType transferSyntax = gdcm::TransferSyntax::TS_END;
    int64_t nativeLength = -1; // bytes of native (not encapsulated) pixel data, -1 for none
    double spacing[3] = {1, 1, 1};
    double cosines[6] = {1, 0, 0, 0, 1, 0};
    uint16_t bitsStored = 16; // direct copies only
    bool signedSamples = false;
};

bool InspectImage(const gdcm::Image &image, ImageFacts &facts)
{
    return RunCatching([&] {
        const unsigned int *dimensions = image.GetDimensions();
        for (int i = 0; i < 3; ++i)
            facts.dimensions[i] = dimensions ? dimensions[i] : 0;
        facts.bufferLength = image.GetBufferLength();
        facts.scalarType = image.GetPixelFormat().GetScalarType();
        facts.bitsAllocated = image.GetPixelFormat().GetBitsAllocated();
        facts.photometric = image.GetPhotometricInterpretation();
        facts.transferSyntax = image.GetTransferSyntax();
        const gdcm::ByteValue *native = image.GetDataElement().GetByteValue();
        facts.nativeLength = native ? int64_t(native->GetLength()) : -1;
        if (const double *spacing = image.GetSpacing())
            std::copy(spacing, spacing + 3, facts.spacing);
        if (const double *cosines = image.GetDirectionCosines())
            std::copy(cosines, cosines + 6, facts.cosines);
    });
}

// The image facts of a little-endian native file from its header alone, as GDCM's image
// reader would give them. False (the image reader is used then) for pixel data that needs
// more than a copy: bits other than 16 stored at the bottom.
bool InspectHeader(const gdcm::File &file, const TDicomStructure &structure, ImageFacts &facts)
{
    const gdcm::DataSet &ds = file.GetDataSet();
    const uint16_t bitsStored = UnsignedShort(ds, 0x0028, 0x0101, 16);
    if (UnsignedShort(ds, 0x0028, 0x0102, uint16_t(bitsStored - 1)) != bitsStored - 1)
        return false;
    facts.bitsStored = bitsStored;
    facts.signedSamples = UnsignedShort(ds, 0x0028, 0x0103, 0) == 1;
    return RunCatching([&] {
        const std::vector<unsigned int> dimensions = gdcm::ImageHelper::GetDimensionsValue(file);
        for (size_t i = 0; i < 3; ++i)
            facts.dimensions[i] = i < dimensions.size() ? dimensions[i] : 1;
        const gdcm::PixelFormat format = gdcm::ImageHelper::GetPixelFormatValue(file);
        facts.scalarType = format.GetScalarType();
        facts.bitsAllocated = format.GetBitsAllocated();
        facts.photometric = gdcm::ImageHelper::GetPhotometricInterpretationValue(file);
        facts.transferSyntax = gdcm::TransferSyntax::GetTSType(structure.transferSyntax.c_str());
        facts.bufferLength = uint64_t(facts.dimensions[0]) * facts.dimensions[1] * facts.dimensions[2] * 2;
        facts.nativeLength = int64_t(structure.pixelDataLength);
        const std::vector<double> spacing = gdcm::ImageHelper::GetSpacingValue(file);
        for (size_t i = 0; i < 3 && i < spacing.size(); ++i)
            facts.spacing[i] = spacing[i];
        const std::vector<double> cosines = gdcm::ImageHelper::GetDirectionCosinesValue(file);
        if (cosines.size() == 6)
            std::copy(cosines.begin(), cosines.end(), facts.cosines);
    });
}

// Bits above the stored ones (an overlay, or noise) are cleared, or filled with the sign
// for signed samples, as GDCM's image reader does.
void CleanUnusedBits(uint16_t *samples, size_t count, const ImageFacts &facts)
{
    if (facts.bitsStored >= 16 || facts.bitsStored < 1)
        return;
    const uint16_t mask = uint16_t((1u << facts.bitsStored) - 1);
    const uint16_t sign = uint16_t(1u << (facts.bitsStored - 1));
    for (size_t i = 0; i < count; ++i) {
        uint16_t value = samples[i] & mask;
        if (facts.signedSamples && (value & sign))
            value = uint16_t(value | ~mask);
        samples[i] = value;
    }
}

// Refuses images whose decoded size is out of proportion to the file (a small damaged
// header must not claim gigabytes) and native pixel data shorter than the image (GDCM
// would read past its end).
bool ImageSizeIsPlausible(const ImageFacts &facts, uint64_t fileSize, const QString &shownPath)
{
    const uint64_t limit = std::max<uint64_t>(uint64_t(1) << 30, fileSize * 64);
    if (facts.bufferLength > limit) {
        LogLine(QStringLiteral("DICOM file %1 refused: its header describes %2 bytes of pixels in a file of %3 bytes")
                    .arg(shownPath)
                    .arg(facts.bufferLength)
                    .arg(fileSize));
        return false;
    }
    const uint64_t nativeNeeded = facts.photometric == gdcm::PhotometricInterpretation::YBR_FULL_422
                                      ? facts.bufferLength / 3 * 2 // two samples less per pair of pixels
                                      : facts.bufferLength;
    if (facts.nativeLength >= 0 && uint64_t(facts.nativeLength) < nativeNeeded) {
        LogLine(QStringLiteral("DICOM file %1 refused: %2 bytes of pixel data for an image of %3 bytes")
                    .arg(shownPath)
                    .arg(facts.nativeLength)
                    .arg(facts.bufferLength));
        return false;
    }
    return true;
}

void ReadTexts(const gdcm::DataSet &ds, TDicomImageData &data)
{
    data.patientId = ElementText(ds, 0x0010, 0x0020);
    data.patientName = ElementText(ds, 0x0010, 0x0010);
    data.patientSex = ElementText(ds, 0x0010, 0x0040);
    data.patientWeight = ElementText(ds, 0x0010, 0x1030);
    data.patientBirthDate = ElementText(ds, 0x0010, 0x0030);
    data.accessionNumber = ElementText(ds, 0x0008, 0x0050);
    data.institutionName = ElementText(ds, 0x0008, 0x0080);
    data.referringPhysicianName = ElementText(ds, 0x0008, 0x0090);
    data.studyId = ElementText(ds, 0x0020, 0x0010);
    data.studyInstanceUid = ElementText(ds, 0x0020, 0x000D);
    data.studyDescription = ElementText(ds, 0x0008, 0x1030);
    data.studyDateText = ElementText(ds, 0x0008, 0x0020);
    data.studyTime = ElementText(ds, 0x0008, 0x0030);
    data.seriesDescription = ElementText(ds, 0x0008, 0x103E);
    data.seriesNumber = ElementText(ds, 0x0020, 0x0011);
    data.seriesInstanceUid = ElementText(ds, 0x0020, 0x000E);
    data.bodyPartExamined = ElementText(ds, 0x0018, 0x0015);
    data.protocolName = ElementText(ds, 0x0018, 0x1030);
    data.sliceThickness = ElementText(ds, 0x0018, 0x0050);
    data.spacingBetweenSlices = ElementText(ds, 0x0018, 0x0088);
    data.imageComments = ElementText(ds, 0x0020, 0x4000);
    data.instanceNumber = ElementText(ds, 0x0020, 0x0013);
    data.manufacturer = ElementText(ds, 0x0008, 0x0070);
    data.manufacturerModelName = ElementText(ds, 0x0008, 0x1090);
}

// Reads the whole file; a failure shows "Could not read".
bool ReadImage(gdcm::ImageReader &reader, const QString &shownPath)
{
    bool read = false;
    if (!RunCatching([&] { read = reader.Read(); })) {
        LogLine(QStringLiteral("DICOM file %1: GDCM stopped on a damaged element").arg(shownPath));
        read = false;
    }
    if (!read)
        ReportProblem(QStringLiteral("Could not read: ") + shownPath);
    return read;
}

// Reads one frame through the region reader into a zero-filled frame buffer.
bool ReadOneFrame(const char *bytes, size_t size, const QString &shownPath, TDicomImageData &data, int frameIndex)
{
    MemoryStream stream(bytes, size);
    gdcm::ImageRegionReader regionReader;
    regionReader.SetStream(stream);
    bool informed = false;
    if (!RunCatching([&] { informed = regionReader.ReadInformation(); }) || !informed) {
        ReportProblem(QStringLiteral("Could not read: ") + shownPath);
        return false;
    }
    const std::vector<unsigned int> dimensions = gdcm::ImageHelper::GetDimensionsValue(regionReader.GetFile());
    const unsigned int columns = dimensions.size() > 0 ? dimensions[0] : 0;
    const unsigned int rows = dimensions.size() > 1 ? dimensions[1] : 0;
    const unsigned int frames = dimensions.size() > 2 ? dimensions[2] : 1;
    data.allocatePixels(size_t(columns) * rows * 2);
    bool read = false;
    if (columns > 0 && rows > 0 && unsigned(frameIndex) < frames) {
        gdcm::BoxRegion box;
        box.SetDomain(0, columns - 1, 0, rows - 1, unsigned(frameIndex), unsigned(frameIndex));
        regionReader.SetRegion(box);
        if (!RunCatching(
                [&] { read = regionReader.ReadIntoBuffer(data.pixelStorage.data(), data.pixelStorage.size()); }))
            std::fill(data.pixelStorage.begin(), data.pixelStorage.end(), '\0');
    }
    if (!read)
        ReportProblem(QStringLiteral("Can not read a frame!"));
    return true;
}

// A caller's buffer that the samples of a whole image are decoded into (volume assembly).
struct ExternalPixels {
    char *data = nullptr;
    size_t capacity = 0;
};

// Transfer syntaxes whose pixel data GDCM reads as it stands, without a codec.
bool IsNativeSyntax(const std::string &uid)
{
    return uid.empty() || uid == "1.2.840.10008.1.2" || uid == "1.2.840.10008.1.2.1" || uid == "1.2.840.10008.1.2.2";
}

enum class HeaderVerdict { Fine, WrongPixelFormat, Damaged };

// The first item's data set of a sequence element, or null.
const gdcm::DataSet *FirstItem(const gdcm::DataSet &ds, const gdcm::Tag &tag)
{
    if (!ds.FindDataElement(tag))
        return nullptr;
    const gdcm::SmartPointer<gdcm::SequenceOfItems> items = ds.GetDataElement(tag).GetValueAsSQ();
    if (!items || items->GetNumberOfItems() == 0)
        return nullptr;
    return &items->GetItem(1).GetNestedDataSet();
}

// The storage classes whose images GDCM describes from functional groups.
bool IsFunctionalGroupClass(const QString &sopClass)
{
    static const char *const classes[] = {
        "1.2.840.10008.5.1.4.1.1.2.1",    "1.2.840.10008.5.1.4.1.1.2.2",    "1.2.840.10008.5.1.4.1.1.4.1",
        "1.2.840.10008.5.1.4.1.1.4.3",    "1.2.840.10008.5.1.4.1.1.4.4",    "1.2.840.10008.5.1.4.1.1.128.1",
        "1.2.840.10008.5.1.4.1.1.130",    "1.2.840.10008.5.1.4.1.1.13.1.1", "1.2.840.10008.5.1.4.1.1.13.1.2",
        "1.2.840.10008.5.1.4.1.1.13.1.3", "1.2.840.10008.5.1.4.1.1.66.4",   "1.2.840.10008.5.1.4.1.1.14.1",
        "1.2.840.10008.5.1.4.1.1.14.2",   "1.2.840.10008.5.1.4.1.1.6.2",
    };
    for (const char *known : classes)
        if (sopClass == QLatin1String(known))
            return true;
    return false;
}

// An enhanced multi-frame image (functional groups) must state its plane orientation in the
// shared groups or the first frame's: GDCM stops on a failed assertion when it computes the
// spacing between frames without one.
bool FunctionalGroupsHaveOrientation(const gdcm::DataSet &ds)
{
    const gdcm::Tag perFrame(0x5200, 0x9230), shared(0x5200, 0x9229), planeOrientation(0x0020, 0x9116);
    if (!ds.FindDataElement(perFrame) && !ds.FindDataElement(shared) &&
        !IsFunctionalGroupClass(ElementText(ds, 0x0008, 0x0016)))
        return true;
    for (const gdcm::Tag &groups : {shared, perFrame}) {
        const gdcm::DataSet *group = FirstItem(ds, groups);
        const gdcm::DataSet *orientation = group ? FirstItem(*group, planeOrientation) : nullptr;
        if (orientation && DecimalValues(*orientation, 0x0020, 0x0037).size() >= 6)
            return true;
    }
    return false;
}

// What the header (read up to the pixel data, no image built) says of the image: this
// reader takes 16-bit grey images only, and GDCM stops on failed assertions when it builds
// an image from values out of their range. decodedBytes: the samples the image holds.
HeaderVerdict CheckImageHeader(const gdcm::DataSet &ds, uint64_t &decodedBytes)
{
    const QString photometric = ElementText(ds, 0x0028, 0x0004).trimmed();
    if (UnsignedShort(ds, 0x0028, 0x0100, 0) != 16 || UnsignedShort(ds, 0x0028, 0x0002, 1) != 1 ||
        (!photometric.isEmpty() && photometric != QLatin1String("MONOCHROME1") &&
         photometric != QLatin1String("MONOCHROME2")))
        return HeaderVerdict::WrongPixelFormat;
    const uint16_t bitsStored = UnsignedShort(ds, 0x0028, 0x0101, 16);
    const uint16_t highBit = UnsignedShort(ds, 0x0028, 0x0102, uint16_t(bitsStored - 1));
    const uint16_t representation = UnsignedShort(ds, 0x0028, 0x0103, 0);
    if (bitsStored < 1 || bitsStored > 16 || highBit > 15 || representation > 1)
        return HeaderVerdict::Damaged;
    const uint64_t rows = UnsignedShort(ds, 0x0028, 0x0010, 0);
    const uint64_t columns = UnsignedShort(ds, 0x0028, 0x0011, 0);
    uint64_t frames = 1;
    if (ds.FindDataElement(gdcm::Tag(0x0028, 0x0008))) {
        bool isNumber = false;
        const long long stated = ElementText(ds, 0x0028, 0x0008).trimmed().toLongLong(&isNumber);
        if (!isNumber || stated < 1 || stated > 65535)
            return HeaderVerdict::Damaged;
        frames = uint64_t(stated);
    } else if (ds.FindDataElement(gdcm::Tag(0x0028, 0x0009))) {
        // Frames stepped through the Grid Frame Offset Vector without a number of frames:
        // GDCM stops on a failed assertion.
        const gdcm::ByteValue *pointer = ds.GetDataElement(gdcm::Tag(0x0028, 0x0009)).GetByteValue();
        const size_t length = pointer && pointer->GetPointer() ? size_t(pointer->GetLength()) : 0;
        for (size_t at = 0; at + 4 <= length; at += 4) {
            const auto *tag = reinterpret_cast<const unsigned char *>(pointer->GetPointer()) + at;
            if ((tag[0] | tag[1] << 8) == 0x3004 && (tag[2] | tag[3] << 8) == 0x000C)
                return HeaderVerdict::Damaged;
        }
    }
    if (rows == 0 || columns == 0 || !FunctionalGroupsHaveOrientation(ds))
        return HeaderVerdict::Damaged;
    decodedBytes = rows * columns * 2 * frames;
    return HeaderVerdict::Fine;
}

// Reads the header and judges it; false after the refusal was reported.
bool HeaderAllowsImage(gdcm::Reader &header, size_t size, const QString &shownPath, char *errorText,
                       uint64_t &decodedBytes)
{
    bool read = false;
    if (!RunCatching([&] { read = header.ReadUpToTag(kPixelData, kSkipPixelData); }) || !read) {
        ReportProblem(QStringLiteral("Could not read: ") + shownPath);
        return false;
    }
    switch (CheckImageHeader(header.GetFile().GetDataSet(), decodedBytes)) {
    case HeaderVerdict::Fine:
        break;
    case HeaderVerdict::WrongPixelFormat:
        WriteErrorText(errorText, "Dicom error: wrong pixel format.");
        return false;
    case HeaderVerdict::Damaged:
        LogLine(QStringLiteral("DICOM file %1 refused: its image description is out of range").arg(shownPath));
        ReportProblem(QStringLiteral("Could not read: ") + shownPath);
        return false;
    }
    const uint64_t limit = std::max<uint64_t>(uint64_t(1) << 30, uint64_t(size) * 64);
    if (decodedBytes > limit) {
        LogLine(QStringLiteral("DICOM file %1 refused: its header describes %2 bytes of pixels in a file of %3 bytes")
                    .arg(shownPath)
                    .arg(decodedBytes)
                    .arg(size));
        WriteErrorText(errorText, "Dicom error: damaged file.");
        return false;
    }
    return true;
}

// The time a decoder may take: generous for what the header says the image holds.
int DecodeTimeLimitMs(uint64_t decodedBytes)
{
    const uint64_t perSecond = uint64_t(4) << 20;
    return int(std::min<uint64_t>(10000 + decodedBytes / perSecond * 1000, 600000));
}

bool ReadHeader(const char *bytes, size_t size, const QString &shownPath, TDicomImageData &data, char *errorText,
                int frameIndex, const ExternalPixels &external, bool decoded);

// A compressed (or deflated) file: its header says whether it is an image this reader
// takes at all; only then does a decoder process decode it, and the decoded file is read
// like any native one.
bool ReadCompressed(const char *bytes, size_t size, const std::string &syntax, const QString &shownPath,
                    TDicomImageData &data, char *errorText, int frameIndex, const ExternalPixels &external)
{
    uint64_t decodedBytes = 0;
    // Colour and anything but 16-bit samples is refused before any decoding. (A deflated
    // data set is itself what the decoder inflates.)
    if (syntax != "1.2.840.10008.1.2.1.99") {
        MemoryStream in(bytes, size);
        gdcm::Reader header;
        header.SetStream(in);
        if (!HeaderAllowsImage(header, size, shownPath, errorText, decodedBytes))
            return false;
    }
    const TDecodeResult result = DecodeInDecoderProcess(bytes, size, DecodeTimeLimitMs(decodedBytes));
    switch (result.outcome) {
    case TDecodeOutcome::Decoded:
        return ReadHeader(result.file.data(), result.file.size(), shownPath, data, errorText, frameIndex, external,
                          true);
    case TDecodeOutcome::Unreadable:
        ReportProblem(QStringLiteral("Could not read: ") + shownPath);
        return false;
    case TDecodeOutcome::CannotChangeSyntax:
        ReportProblem(QStringLiteral("Could not change the Transfer Syntax:") + QString::number(result.syntaxCode));
        return false;
    case TDecodeOutcome::NoDecoder:
        LogLine(QStringLiteral("DICOM file %1: the decoder program %2 cannot be started")
                    .arg(shownPath, QString::fromStdString(DecoderProgram())));
        WriteErrorText(errorText, "Dicom error: no decoder program.");
        return false;
    case TDecodeOutcome::Damaged:
        break;
    }
    LogLine(QStringLiteral("DICOM file %1 refused: its decoder crashed or ran out of time").arg(shownPath));
    WriteErrorText(errorText, "Dicom error: damaged file.");
    return false;
}

bool ReadHeader(const char *bytes, size_t size, const QString &shownPath, TDicomImageData &data, char *errorText,
                int frameIndex, const ExternalPixels &external, bool decoded)
{
    QuietGdcm();
    TDicomStructure structure;
    {
        MemoryStream check(bytes, size);
        if (!StructureHolds(check, shownPath, &structure))
            return false;
    }
    if (!structure.hasPixelData) {
        WriteErrorText(errorText, "Dicom error: no image data");
        return false;
    }
    // Zero padding after the data set is left out (GDCM would take it for an element).
    size = size_t(std::min<uint64_t>(size, structure.contentEnd));
    if (!IsNativeSyntax(structure.transferSyntax) || structure.encapsulatedPixels) {
        if (decoded) {
            // The decoder's answer must be native: anything else is no answer.
            WriteErrorText(errorText, "Dicom error: damaged file.");
            return false;
        }
        return ReadCompressed(bytes, size, structure.transferSyntax, shownPath, data, errorText, frameIndex,
                              external);
    }
    const uint64_t fileSize = size;
    uint64_t imageBytes = 0;
    MemoryStream headerStream(bytes, size);
    gdcm::Reader header;
    header.SetStream(headerStream);
    if (!HeaderAllowsImage(header, size, shownPath, errorText, imageBytes))
        return false;

    // A little-endian image wanted whole: its samples are copied straight from the file
    // (the header alone describes it). Anything else goes through GDCM's image reader.
    const bool littleEndian = structure.transferSyntax == "1.2.840.10008.1.2" ||
                              structure.transferSyntax == "1.2.840.10008.1.2.1";
    MemoryStream in(bytes, size);
    gdcm::ImageReader reader;
    const gdcm::DataSet *dataSet = &header.GetFile().GetDataSet();
    const gdcm::Image *image = nullptr;
    gdcm::ImageChangeTransferSyntax change;
    ImageFacts facts;
    const bool direct = littleEndian && structure.pixelDataLength > 0 &&
                        InspectHeader(header.GetFile(), structure, facts) &&
                        (frameIndex < 0 || facts.dimensions[2] <= 1);
    if (!direct) {
        reader.SetStream(in);
        if (!ReadImage(reader, shownPath))
            return false;
        dataSet = &reader.GetFile().GetDataSet();
        // GDCM filters take their input by smart pointer: hand them objects GDCM owns,
        // never a copy on the stack (the filter would delete it).
        image = &reader.GetImage();
        if (!InspectImage(*image, facts)) {
            WriteErrorText(errorText, "Dicom error: damaged file.");
            return false;
        }
    }
    const gdcm::DataSet &ds = *dataSet;
    if (!ImageSizeIsPlausible(facts, fileSize, shownPath)) {
        WriteErrorText(errorText, "Dicom error: damaged file.");
        return false;
    }

    const gdcm::TransferSyntax::TSType syntax = facts.transferSyntax;
    if (!direct && syntax != gdcm::TransferSyntax::ImplicitVRLittleEndian &&
        syntax != gdcm::TransferSyntax::ExplicitVRLittleEndian) {
        change.SetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
        change.SetInput(reader.GetImage());
        bool changed = false;
        if (!RunCatching([&] { changed = change.Change(); }) || !changed) {
            ReportProblem(QStringLiteral("Could not change the Transfer Syntax:") +
                                 QString::number(int(syntax)));
            return false;
        }
        image = &change.GetOutput();
        if (!InspectImage(*image, facts)) {
            WriteErrorText(errorText, "Dicom error: damaged file.");
            return false;
        }
    }

    // 16-bit grey images only: colour is refused too (its samples would be read as grey).
    if ((facts.scalarType != gdcm::PixelFormat::INT16 && facts.scalarType != gdcm::PixelFormat::UINT16) ||
        SamplesPerPixel(gdcm::PhotometricInterpretation(facts.photometric)) != 1) {
        WriteErrorText(errorText, "Dicom error: wrong pixel format.");
        return false;
    }

    const unsigned int *dimensions = facts.dimensions;
    const unsigned long bufferLength = facts.bufferLength;
    const bool oneFrame = dimensions[2] > 1 && frameIndex >= 0;
    if (oneFrame) {
        if (!ReadOneFrame(bytes, size, shownPath, data, frameIndex))
            return false;
    } else if (bufferLength > 0) {
        char *target = nullptr;
        if (external.data) {
            if (bufferLength > external.capacity) {
                WriteErrorText(errorText, "Dicom error: image size differs.");
                return false;
            }
            target = external.data;
        } else {
            data.pixelStorage.resize(bufferLength);
            target = data.pixelStorage.data();
        }
        data.pixels = reinterpret_cast<int16_t *>(target);
        bool copied = false;
        if (direct) {
            std::memcpy(target, bytes + structure.pixelDataOffset, bufferLength);
            CleanUnusedBits(reinterpret_cast<uint16_t *>(target), bufferLength / 2, facts);
            copied = true;
        } else if (!RunCatching([&] { copied = image->GetBuffer(target); }) || !copied) {
            // GDCM could not produce the samples (a damaged or missing pixel stream).
            data.clearPixels();
        }
    }
    if (!data.pixels) {
        WriteErrorText(errorText, "Dicom error: no image data");
        return false;
    }

    for (int i = 0; i < 3; ++i) {
        data.spacing[i] = facts.spacing[i];
        data.position[i] = -10000;
    }
    data.columns = uint16_t(dimensions[0]);
    data.rows = uint16_t(dimensions[1]);
    data.frames = uint16_t(dimensions[2]);

    const QList<double> position = DecimalValues(ds, 0x0020, 0x0032);
    if (position.size() >= 3) {
        for (int i = 0; i < 3; ++i)
            data.position[i] = position[i];
    } else if (ds.FindDataElement(gdcm::Tag(0x0020, 0x0032))) {
        LogLine(QStringLiteral("DICOM file %1: Image Position (Patient) is not three numbers").arg(shownPath));
    }
    // Pixel Spacing holds the row spacing (between rows: y) first, then the column spacing
    // (between columns: x).
    const QList<double> pixelSpacing = DecimalValues(ds, 0x0028, 0x0030);
    if (pixelSpacing.size() > 1) {
        data.spacing[0] = pixelSpacing[1];
        data.spacing[1] = pixelSpacing[0];
    } else if (!pixelSpacing.isEmpty()) {
        data.spacing[0] = data.spacing[1] = pixelSpacing[0];
    }

    data.rescaleIntercept = 0;
    data.rescaleSlope = 1;
    const QList<double> slope = DecimalValues(ds, 0x0028, 0x1053);
    if (!slope.isEmpty())
        data.rescaleSlope = slope[0];
    const QList<double> intercept = DecimalValues(ds, 0x0028, 0x1052);
    if (!intercept.isEmpty())
        data.rescaleIntercept = intercept[0];

    std::copy(facts.cosines, facts.cosines + 6, data.directionCosines);

    data.modality = ElementText(ds, 0x0008, 0x0060);
    data.bitsAllocated = facts.bitsAllocated;
    data.samplesPerPixel = SamplesPerPixel(gdcm::PhotometricInterpretation(facts.photometric));

    if (data.bitsAllocated == 16 &&
        ((data.rescaleSlope != 1 && data.rescaleSlope != 0) || data.rescaleIntercept != 0)) {
        size_t count = size_t(data.columns) * data.rows;
        if (frameIndex == -1)
            count *= data.frames;
        // The samples rescaled must lie in the buffer the pixel pointer has (a single
        // frame holds columns x rows samples).
        const size_t available = external.data ? size_t(bufferLength) : data.pixelBytes();
        if (bufferLength < 2 * count || available < 2 * count) {
            WriteErrorText(errorText, "Error: data element to small");
            return false;
        }
        const bool asUnsigned = data.modality.startsWith(QLatin1Char('P'), Qt::CaseInsensitive);
        RescaleSamples(data.pixels, count, data.rescaleSlope, data.rescaleIntercept, asUnsigned);
    }

    const QList<double> width = DecimalValues(ds, 0x0028, 0x1051);
    if (!width.isEmpty())
        data.windowWidth = width[0];
    const QList<double> center = DecimalValues(ds, 0x0028, 0x1050);
    if (!center.isEmpty())
        data.windowCenter = center[0];

    ParseDicomDate(ElementText(ds, 0x0008, 0x0021), data.seriesDate);
    ParseDicomDate(ElementText(ds, 0x0008, 0x0020), data.studyDate);
    ReadTexts(ds, data);
    return true;
}

bool ReadTags(const char *bytes, size_t size, const QString &shownPath, TStudy &study, TSeries &series,
              TImageEntry &image)
{
    QuietGdcm();
    TDicomStructure structure;
    {
        MemoryStream check(bytes, size);
        if (!StructureHolds(check, shownPath, &structure))
            return false;
    }
    // Zero padding after the data set is left out (GDCM would take it for an element).
    size = size_t(std::min<uint64_t>(size, structure.contentEnd));
    // The texts lie before the pixel data: it is neither read nor decoded.
    MemoryStream in(bytes, size);
    gdcm::Reader reader;
    reader.SetStream(in);
    bool read = false;
    if (!RunCatching([&] { read = reader.ReadUpToTag(kPixelData, kSkipPixelData); }) || !read) {
        ReportProblem(QStringLiteral("Could not read: ") + shownPath);
        return false;
    }
    const gdcm::DataSet &ds = reader.GetFile().GetDataSet();
    study.patient_id_num = ElementText(ds, 0x0010, 0x0020);
    study.patient_name = ElementText(ds, 0x0010, 0x0010);
    study.patient_sex = ElementText(ds, 0x0010, 0x0040);
    study.patient_dob = ElementText(ds, 0x0010, 0x0030);
    study.study_instance_UID = ElementText(ds, 0x0020, 0x000D);
    study.study_instance_UID_real = ElementText(ds, 0x0020, 0x0010);
    study.study_description = ElementText(ds, 0x0008, 0x1030);
    study.study_modalities = ElementText(ds, 0x0008, 0x0060);
    study.study_inst_name = ElementText(ds, 0x0008, 0x0080);
    study.study_ref_phy_name = ElementText(ds, 0x0008, 0x0090);
    study.study_datetime = ElementText(ds, 0x0008, 0x0020);
    series.series_description = ElementText(ds, 0x0008, 0x103E);
    series.series_modality = ElementText(ds, 0x0008, 0x0060);
    series.series_instance_UID = ElementText(ds, 0x0020, 0x000E) + ElementText(ds, 0x0020, 0x0011);
    series.series_datetime = ElementText(ds, 0x0008, 0x0021);
    series.series_spacing = ElementText(ds, 0x0018, 0x0088);
    series.series_thickness = ElementText(ds, 0x0018, 0x0050);
    series.framesCount = ElementText(ds, 0x0028, 0x0008);
    image.image_instance_number = ElementText(ds, 0x0020, 0x0013);
    image.image_comment = ElementText(ds, 0x0020, 0x4000);
    image.sop_instance_UID = ElementText(ds, 0x0008, 0x0018);
    return true;
}

void ResetRecord(TDicomImageData &data)
{
    data.userValue = 0;
    data.clearPixels();
    data.modality = QStringLiteral("CT");
    data.windowWidth = 4000;
    data.windowCenter = 1000;
}

} // namespace dicom_reader_detail
} // namespace

using namespace dicom_reader_detail;

bool ReadDicomHeader(const QString &path, TDicomImageData &data, char *errorText, int frameIndex)
{
    ResetRecord(data);
    if (path.isEmpty()) {
        WriteErrorText(errorText, "Error: invalid filename: <empty string>");
        return false;
    }
    const QString nativePath = QDir::toNativeSeparators(path);
    FileBytes bytes;
    if (!bytes.Read(nativePath)) {
        ReportProblem(QStringLiteral("Stream error:") + nativePath);
        return false;
    }
    return ReadHeader(bytes.data(), bytes.size(), nativePath, data, errorText, frameIndex, ExternalPixels(), false);
}

bool ReadDicomHeaderInto(const QString &path, TDicomImageData &data, char *errorText, char *destination,
                         size_t capacity)
{
    ResetRecord(data);
    if (path.isEmpty()) {
        WriteErrorText(errorText, "Error: invalid filename: <empty string>");
        return false;
    }
    const QString nativePath = QDir::toNativeSeparators(path);
    FileBytes bytes;
    if (!bytes.Read(nativePath)) {
        ReportProblem(QStringLiteral("Stream error:") + nativePath);
        return false;
    }
    const bool read = ReadHeader(bytes.data(), bytes.size(), nativePath, data, errorText, -1,
                                 ExternalPixels{destination, destination ? capacity : 0}, false);
    if (!destination)
        return read;
    data.pixels = nullptr; // the samples are the caller's
    return read;
}

bool ReadDicomTags(const QString &path, TStudy &study, TSeries &series, TImageEntry &image)
{
    const QString nativePath = QDir::toNativeSeparators(path);
    FileBytes bytes;
    if (path.isEmpty() || !bytes.Read(nativePath)) {
        ReportProblem(QStringLiteral("Stream error:") + nativePath);
        return false;
    }
    return ReadTags(bytes.data(), bytes.size(), nativePath, study, series, image);
}

bool ReadDicomHeaderFromMemory(const char *bytes, size_t size, const QString &name, TDicomImageData &data,
                               char *errorText, int frameIndex)
{
    ResetRecord(data);
    return ReadHeader(bytes, size, name, data, errorText, frameIndex, ExternalPixels(), false);
}

bool ReadDicomTagsFromMemory(const char *bytes, size_t size, const QString &name, TStudy &study, TSeries &series,
                             TImageEntry &image)
{
    return ReadTags(bytes, size, name, study, series, image);
}

TDicomMessageCollector::TDicomMessageCollector() : m_outer(t_collector)
{
    t_collector = this;
}

TDicomMessageCollector::~TDicomMessageCollector()
{
    t_collector = m_outer;
    if (m_outer)
        m_outer->messages << messages;
}

QString TDicomMessageCollector::take()
{
    const QString last = messages.isEmpty() ? QString() : messages.join(QLatin1Char(' '));
    messages.clear();
    return last;
}
