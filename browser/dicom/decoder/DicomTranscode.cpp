#include "DicomTranscode.h"

#include "browser/dicom/MemoryInputStream.h"

#include <gdcmImageChangeTransferSyntax.h>
#include <gdcmImageReader.h>
#include <gdcmImageWriter.h>

#include <sstream>

namespace dicom_transcode {
Result TranscodeToNative(const char *bytes, size_t size, std::string &decoded, int &syntaxCode)
{
    TMemoryInputStream in(bytes, size);
    gdcm::ImageReader reader;
    reader.SetStream(in);
    if (!reader.Read())
        return Result::Unreadable;
    const gdcm::Image &image = reader.GetImage();
    gdcm::ImageChangeTransferSyntax change;
    change.SetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
    change.SetInput(image);
    if (!change.Change()) {
        syntaxCode = int(gdcm::TransferSyntax::TSType(image.GetTransferSyntax()));
        return Result::CannotChangeSyntax;
    }
    std::ostringstream out;
    gdcm::ImageWriter writer;
    writer.SetFile(reader.GetFile());
    writer.SetImage(change.GetOutput());
    writer.SetStream(out);
    if (!writer.Write())
        return Result::Unreadable;
    decoded = out.str();
    return Result::Decoded;
}

} // namespace dicom_transcode
