// ReadLoaderAcquisition: the acquisition values of a DICOM file, which the header reader
// does not take, read as a handful of selected elements.
#include "browser/loader/LoaderSlice.h"

#include <QFile>

#include <gdcmDataSet.h>
#include <gdcmReader.h>
#include <gdcmTag.h>

#include <set>

namespace {
namespace loader_acquisition_detail {

const gdcm::Tag kTubeVoltage(0x0018, 0x0060);     // KVP
const gdcm::Tag kExposureTime(0x0018, 0x1150);    // milliseconds
const gdcm::Tag kTubeCurrent(0x0018, 0x1151);     // mA
const gdcm::Tag kDoseAreaProduct(0x0018, 0x115E); // Image and Fluoroscopy Area Dose Product

QString ElementText(const gdcm::DataSet &dataSet, const gdcm::Tag &tag)
{
    if (!dataSet.FindDataElement(tag))
        return QString();
    const gdcm::DataElement &element = dataSet.GetDataElement(tag);
    const gdcm::ByteValue *value = element.GetByteValue();
    if (element.IsEmpty() || !value)
        return QString();
    return QString::fromLatin1(value->GetPointer(), int(value->GetLength())).trimmed();
}

} // namespace loader_acquisition_detail
} // namespace

bool ReadLoaderAcquisition(const QString &path, TLoaderSlice &slice)
{
    using namespace loader_acquisition_detail;
    gdcm::Reader reader;
    reader.SetFileName(QFile::encodeName(path).constData());
    const std::set<gdcm::Tag> tags{kTubeVoltage, kExposureTime, kTubeCurrent, kDoseAreaProduct};
    if (!reader.ReadSelectedTags(tags))
        return false;
    const gdcm::DataSet &dataSet = reader.GetFile().GetDataSet();
    bool isNumber = false;
    const double voltage = ElementText(dataSet, kTubeVoltage).toDouble(&isNumber);
    if (isNumber)
        slice.tubeVoltage = voltage;
    slice.tubeCurrent = ElementText(dataSet, kTubeCurrent);
    slice.exposureTime = ElementText(dataSet, kExposureTime);
    const double dose = ElementText(dataSet, kDoseAreaProduct).toDouble(&isNumber);
    if (isNumber)
        slice.doseAreaProduct = dose;
    return true;
}
