#include "DicomTestFiles.h"

#include <QDir>
#include <QFile>

#include <gdcmAnonymizer.h>
#include <gdcmImageChangeTransferSyntax.h>
#include <gdcmImageWriter.h>
#include <gdcmReader.h>
#include <gdcmWriter.h>

#include <gtest/gtest.h>

namespace dicom_test {

std::vector<int16_t> ExpectedSamples(const ImageSpec &spec)
{
    std::vector<int16_t> samples;
    for (unsigned f = 0; f < spec.frames; ++f)
        for (unsigned y = 0; y < spec.rows; ++y)
            for (unsigned x = 0; x < spec.columns; ++x)
                samples.push_back(int16_t(spec.sample(x, y, f)));
    return samples;
}

bool WriteImage(const QString &path, const ImageSpec &spec)
{
    const std::string file = QFile::encodeName(path).toStdString();
    {
        gdcm::ImageWriter writer;
        gdcm::Image &image = writer.GetImage();
        image.SetNumberOfDimensions(spec.frames > 1 ? 3 : 2);
        const unsigned dimensions[3] = {spec.columns, spec.rows, spec.frames};
        image.SetDimensions(dimensions);
        image.SetPixelFormat(spec.bitsAllocated == 8
                                 ? (spec.isSigned ? gdcm::PixelFormat::INT8 : gdcm::PixelFormat::UINT8)
                                 : (spec.isSigned ? gdcm::PixelFormat::INT16 : gdcm::PixelFormat::UINT16));
        image.SetPhotometricInterpretation(gdcm::PhotometricInterpretation::MONOCHROME2);
        image.SetOrigin(spec.position);
        const double spacing[3] = {0.25, 0.5, 1.5};
        image.SetSpacing(spacing);

        std::vector<char> bytes;
        for (const int16_t value : ExpectedSamples(spec)) {
            if (spec.bitsAllocated == 8) {
                bytes.push_back(char(value));
            } else {
                bytes.push_back(char(value & 0xFF));
                bytes.push_back(char((value >> 8) & 0xFF));
            }
        }
        gdcm::DataElement pixels(gdcm::Tag(0x7FE0, 0x0010));
        pixels.SetByteValue(bytes.data(), uint32_t(bytes.size()));
        image.SetDataElement(pixels);
        image.SetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);

        gdcm::DataSet &ds = writer.GetFile().GetDataSet();
        gdcm::Anonymizer edit;
        edit.SetFile(writer.GetFile());
        edit.Replace(gdcm::Tag(0x0008, 0x0060), "CT");
        edit.Replace(gdcm::Tag(0x0008, 0x0016), "1.2.840.10008.5.1.4.1.1.2"); // CT Image Storage
        Q_UNUSED(ds);

        if (!spec.transferSyntax.empty() && spec.transferSyntax != "1.2.840.10008.1.2.1.99") {
            gdcm::ImageChangeTransferSyntax change;
            change.SetTransferSyntax(gdcm::TransferSyntax::GetTSType(spec.transferSyntax.c_str()));
            change.SetInput(image);
            if (!change.Change()) {
                ADD_FAILURE() << "GDCM cannot write transfer syntax " << spec.transferSyntax;
                return false;
            }
            image = change.GetOutput();
        }
        writer.SetFileName(file.c_str());
        if (!writer.Write()) {
            ADD_FAILURE() << "GDCM cannot write " << file;
            return false;
        }
    }

    // Second pass: the element edits the image writer would overrule.
    gdcm::Reader reader;
    reader.SetFileName(file.c_str());
    if (!reader.Read()) {
        ADD_FAILURE() << "GDCM cannot read back " << file;
        return false;
    }
    gdcm::File &dicom = reader.GetFile();
    gdcm::Anonymizer edit;
    edit.SetFile(dicom);
    if (!spec.withPosition)
        edit.Remove(gdcm::Tag(0x0020, 0x0032));
    for (const auto &[tag, value] : spec.texts) {
        if (value.empty())
            edit.Remove(gdcm::Tag(tag.first, tag.second));
        else
            edit.Replace(gdcm::Tag(tag.first, tag.second), value.c_str());
    }
    if (spec.transferSyntax == "1.2.840.10008.1.2.1.99") {
        gdcm::FileMetaInformation &meta = dicom.GetHeader();
        meta.SetDataSetTransferSyntax(gdcm::TransferSyntax::DeflatedExplicitVRLittleEndian);
    }
    gdcm::Writer writer;
    writer.SetFile(dicom);
    writer.SetFileName(file.c_str());
    if (!writer.Write()) {
        ADD_FAILURE() << "GDCM cannot rewrite " << file;
        return false;
    }
    return true;
}

QString PydicomTestFolder()
{
    const QString folder = QStringLiteral("/usr/lib/python3/dist-packages/pydicom/data/test_files");
    return QDir(folder).exists() ? folder : QString();
}

} // namespace dicom_test
