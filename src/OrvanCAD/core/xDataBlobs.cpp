#include "OrvanCAD/core/xDataBlobs.h"

#include <vtkDataArray.h>
#include <vtkDataArrayRange.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkSMPTools.h>

#include <cstring>
#include <limits>

namespace {
namespace data_blob_detail {

constexpr int64_t kChunk = int64_t(1) << 22;

void ParallelCopy(char *target, const char *source, int64_t size)
{
    if (size <= 0)
        return;
    vtkSMPTools::For(0, (size + kChunk - 1) / kChunk, [&](vtkIdType first, vtkIdType last) {
        for (vtkIdType c = first; c < last; ++c) {
            const int64_t begin = c * kChunk;
            std::memcpy(target + begin, source + begin, static_cast<std::size_t>(std::min(kChunk, size - begin)));
        }
    });
}

// Size in bytes of one value of a scalar type, 0 for types without a fixed size.
int ScalarSize(int type)
{
    switch (type) {
    case VTK_CHAR:
    case VTK_SIGNED_CHAR:
    case VTK_UNSIGNED_CHAR:
        return 1;
    case VTK_SHORT:
    case VTK_UNSIGNED_SHORT:
        return 2;
    case VTK_INT:
    case VTK_UNSIGNED_INT:
    case VTK_FLOAT:
        return 4;
    case VTK_LONG:
    case VTK_UNSIGNED_LONG:
    case VTK_LONG_LONG:
    case VTK_UNSIGNED_LONG_LONG:
    case VTK_DOUBLE:
    case VTK_ID_TYPE:
        return 8;
    default:
        return 0;
    }
}

template <class T> void Put(char *&cursor, T value)
{
    std::memcpy(cursor, &value, sizeof(T));
    cursor += sizeof(T);
}

template <class T> T Take(const char *&cursor)
{
    T value;
    std::memcpy(&value, cursor, sizeof(T));
    cursor += sizeof(T);
    return value;
}

} // namespace data_blob_detail
} // namespace

int64_t DataArrayToBytes(QByteArray &bytes, vtkDataArray *array)
{
    using namespace data_blob_detail;
    const int type = array ? array->GetDataType() : 0;
    const int valueSize = array ? array->GetDataTypeSize() : 0;
    const int64_t tuples = array ? array->GetNumberOfTuples() : 0;
    const int components = array ? array->GetNumberOfComponents() : 0;
    const int64_t payload = tuples > 0 && components > 0 ? tuples * components * valueSize : 0;
    if (kDataArrayBlobHeaderSize + payload > std::numeric_limits<int>::max() - 8 ||
        tuples > std::numeric_limits<int32_t>::max()) {
        bytes.clear();
        return -1; // beyond what a blob can hold
    }
    bytes.resize(static_cast<int>(kDataArrayBlobHeaderSize + payload));
    char *cursor = bytes.data();
    Put<int32_t>(cursor, type);
    Put<int32_t>(cursor, valueSize);
    Put<int32_t>(cursor, static_cast<int32_t>(tuples));
    Put<int32_t>(cursor, components);
    if (payload > 0)
        ParallelCopy(cursor, static_cast<const char *>(array->GetVoidPointer(0)), payload);
    return kDataArrayBlobHeaderSize + payload;
}

bool BytesToDataArray(const char *bytes, int64_t size, vtkDataArray *array)
{
    using namespace data_blob_detail;
    if (!bytes || !array || size < kDataArrayBlobHeaderSize)
        return false;
    const char *cursor = bytes;
    const int type = Take<int32_t>(cursor), valueSize = Take<int32_t>(cursor);
    const int64_t tuples = Take<int32_t>(cursor), components = Take<int32_t>(cursor);
    if (type != array->GetDataType() || valueSize != ScalarSize(type) || valueSize != array->GetDataTypeSize() ||
        tuples < 0 || components < 0)
        return false;
    if (tuples == 0 || components == 0)
        return true; // an empty array: nothing to copy
    if (tuples * components > (size - kDataArrayBlobHeaderSize) / valueSize)
        return false;
    array->SetNumberOfComponents(static_cast<int>(components));
    array->SetNumberOfTuples(tuples);
    ParallelCopy(static_cast<char *>(array->GetVoidPointer(0)), cursor, tuples * components * valueSize);
    array->Modified();
    return true;
}

int64_t ImageToBytes(QByteArray &bytes, vtkImageData *image)
{
    using namespace data_blob_detail;
    vtkDataArray *scalars = image ? image->GetPointData()->GetScalars() : nullptr;
    const int64_t points = image ? image->GetNumberOfPoints() : 0;
    const int components = scalars ? scalars->GetNumberOfComponents() : 0;
    const int valueSize = scalars ? scalars->GetDataTypeSize() : 0;
    const int64_t payload = scalars && points > 0 && components > 0 ? points * components * valueSize : 0;
    if (kImageBlobHeaderSize + payload > std::numeric_limits<int>::max() - 8 ||
        points > std::numeric_limits<int32_t>::max()) {
        bytes.clear();
        return -1; // beyond what a blob can hold
    }
    bytes.resize(static_cast<int>(kImageBlobHeaderSize + payload));
    char *cursor = bytes.data();
    double origin[3] = {0, 0, 0}, spacing[3] = {1, 1, 1};
    int dimensions[3] = {0, 0, 0};
    if (image) {
        image->GetOrigin(origin);
        image->GetSpacing(spacing);
        image->GetDimensions(dimensions);
    }
    for (double value : origin)
        Put<double>(cursor, value);
    for (double value : spacing)
        Put<double>(cursor, value);
    for (int value : dimensions)
        Put<int32_t>(cursor, value);
    Put<int32_t>(cursor, scalars ? scalars->GetDataType() : 0);
    Put<int32_t>(cursor, valueSize);
    Put<int32_t>(cursor, components);
    Put<int32_t>(cursor, static_cast<int32_t>(points));
    if (payload > 0)
        ParallelCopy(cursor, static_cast<const char *>(scalars->GetVoidPointer(0)), payload);
    return kImageBlobHeaderSize + payload;
}

bool BytesToImage(const char *bytes, int64_t size, vtkImageData *image)
{
    using namespace data_blob_detail;
    if (!bytes || !image || size < kImageBlobHeaderSize)
        return false;
    const char *cursor = bytes;
    double origin[3], spacing[3];
    int dimensions[3];
    for (double &value : origin)
        value = Take<double>(cursor);
    for (double &value : spacing)
        value = Take<double>(cursor);
    for (int &value : dimensions)
        value = Take<int32_t>(cursor);
    const int type = Take<int32_t>(cursor), valueSize = Take<int32_t>(cursor);
    const int64_t components = Take<int32_t>(cursor), points = Take<int32_t>(cursor);
    if (dimensions[0] < 0 || dimensions[1] < 0 || dimensions[2] < 0 || components < 0 || points < 0)
        return false;
    const bool hasValues = points > 0 && valueSize > 0 && components > 0;
    // The header must describe itself: the points its dimensions give, values of its type's
    // size, and all of them present.
    if (hasValues) {
        int64_t product = 1; // the dimensions' product, compared without overflowing
        for (int value : dimensions) {
            if (value == 0 || product > points / value)
                return false;
            product *= value;
        }
        if (product != points || valueSize != ScalarSize(type) || components > (size - kImageBlobHeaderSize) / valueSize ||
            points > (size - kImageBlobHeaderSize) / valueSize / components)
            return false;
    }
    image->SetDimensions(dimensions);
    image->SetSpacing(spacing);
    image->SetOrigin(origin);
    if (!hasValues)
        return true;
    image->AllocateScalars(type, static_cast<int>(components));
    ParallelCopy(static_cast<char *>(image->GetScalarPointer()), cursor, points * components * valueSize);
    image->Modified();
    return true;
}
