#include "DicomTranscode.h"

#include <gdcmImageChangeTransferSyntax.h>
#include <gdcmImageReader.h>
#include <gdcmImageWriter.h>

#include <istream>
#include <sstream>
#include <streambuf>

namespace dicom_transcode {
namespace {

class MemoryBuffer : public std::streambuf
{
public:
    MemoryBuffer(const char *bytes, size_t size)
    {
        char *begin = const_cast<char *>(bytes);
        setg(begin, begin, begin + size);
    }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override
    {
        char *target = direction == std::ios_base::beg   ? eback() + offset
                       : direction == std::ios_base::cur ? gptr() + offset
                                                         : egptr() + offset;
        if (target < eback() || target > egptr())
            return pos_type(off_type(-1));
        setg(eback(), target, egptr());
        return pos_type(target - eback());
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override
    {
        return seekoff(off_type(position), std::ios_base::beg, mode);
    }
};

} // namespace

Result TranscodeToNative(const char *bytes, size_t size, std::string &decoded, int &syntaxCode)
{
    MemoryBuffer buffer(bytes, size);
    std::istream in(&buffer);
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
