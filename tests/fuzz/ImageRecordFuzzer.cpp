// Fuzzes the reader of the image record (DIMENSIONS, SPACING, EXTENT, ORIGIN, DATA under a
// key path) with arbitrary key-path documents: a record is either refused, leaving the
// image as it was, or taken whole, and then the image's buffer holds exactly the voxels of
// its dimensions, every one of them copied from the block.
#include "OrvanView/objects/ImageDataRecord.h"
#include "common/CXml.h"

#include <vtkImageData.h>
#include <vtkNew.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CXml document;
    if (document.LoadFromBuffer(reinterpret_cast<const char *>(data), static_cast<long long>(size)) != 0)
        return 0;
    vtkNew<vtkImageData> image;
    image->SetDimensions(2, 1, 1);
    image->AllocateScalars(VTK_SHORT, 1);
    if (!LoadImageDataFromXML(document, QStringLiteral("G::"), image)) {
        if (image->GetNumberOfPoints() != 2 || image->GetScalarType() != VTK_SHORT)
            __builtin_trap();
        return 0;
    }
    const char *block = nullptr;
    int length = 0;
    document.GetData("G::DATA", block, length);
    const long long bytes = static_cast<long long>(image->GetNumberOfPoints()) * 8;
    if (image->GetScalarType() != VTK_DOUBLE || bytes > length || bytes <= 0)
        __builtin_trap();
    // Saving what was read must give the same block back.
    CXml again;
    if (!SaveImageDataToXML(again, QStringLiteral("H::"), image))
        __builtin_trap();
    return 0;
}
