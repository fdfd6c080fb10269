#include "OrvanView/objects/ImageDataRecord.h"

#include "common/CXml.h"
#include "common/MessageDialogs.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkSMPTools.h>
#include <vtkType.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {
namespace image_record_detail {

// Runs call(T *) with the array's values typed by its VTK scalar type; false for a type
// outside the eleven handled.
template <class Call> bool WithTyped(int type, void *data, Call call)
{
    switch (type) {
    case VTK_CHAR: call(static_cast<char *>(data)); return true;
    case VTK_SIGNED_CHAR: call(static_cast<signed char *>(data)); return true;
    case VTK_UNSIGNED_CHAR: call(static_cast<unsigned char *>(data)); return true;
    case VTK_SHORT: call(static_cast<short *>(data)); return true;
    case VTK_UNSIGNED_SHORT: call(static_cast<unsigned short *>(data)); return true;
    case VTK_INT: call(static_cast<int *>(data)); return true;
    case VTK_UNSIGNED_INT: call(static_cast<unsigned int *>(data)); return true;
    case VTK_LONG: call(static_cast<long *>(data)); return true;
    case VTK_UNSIGNED_LONG: call(static_cast<unsigned long *>(data)); return true;
    case VTK_FLOAT: call(static_cast<float *>(data)); return true;
    case VTK_DOUBLE: call(static_cast<double *>(data)); return true;
    default: return false;
    }
}

bool Handled(int type)
{
    return WithTyped(type, nullptr, [](auto *) {});
}

// destination[i] = source[i * stride] for i in [0, n), in parallel.
template <class S, class D> void ConvertValues(const S *source, vtkIdType stride, D *destination, vtkIdType n)
{
    vtkSMPTools::For(0, n, [&](vtkIdType begin, vtkIdType end) {
        for (vtkIdType i = begin; i < end; ++i)
            destination[i] = static_cast<D>(source[i * stride]);
    });
}

QByteArray RecordKey(const QString &group, const char *key)
{
    return (group + QLatin1String(key)).toLatin1();
}

} // namespace image_record_detail
} // namespace

using namespace image_record_detail;

bool CopyImageValues(vtkImageData *source, vtkImageData *destination)
{
    if (!source || !destination || !source->GetPointData()->GetScalars() ||
        !destination->GetPointData()->GetScalars())
        return false;
    vtkDataArray *from = source->GetPointData()->GetScalars();
    vtkDataArray *to = destination->GetPointData()->GetScalars();
    const vtkIdType n = source->GetNumberOfPoints();
    if (n != destination->GetNumberOfPoints() || from->GetNumberOfTuples() < n || to->GetNumberOfTuples() < n ||
        !Handled(from->GetDataType()) || !Handled(to->GetDataType()))
        return false;
    const vtkIdType fromStride = from->GetNumberOfComponents(), toStride = to->GetNumberOfComponents();
    WithTyped(from->GetDataType(), from->GetVoidPointer(0), [&](auto *s) {
        WithTyped(to->GetDataType(), to->GetVoidPointer(0), [&](auto *d) {
            using D = std::remove_pointer_t<decltype(d)>;
            if (toStride == 1) {
                ConvertValues(s, fromStride, d, n);
            } else {
                vtkSMPTools::For(0, n, [&](vtkIdType begin, vtkIdType end) {
                    for (vtkIdType i = begin; i < end; ++i)
                        d[i * toStride] = static_cast<D>(s[i * fromStride]);
                });
            }
        });
    });
    to->Modified();
    return true;
}

bool CopyValuesToDoubles(vtkDataArray *source, std::vector<double> &out)
{
    out.clear();
    if (!source || !Handled(source->GetDataType()))
        return false;
    const vtkIdType n = source->GetNumberOfTuples();
    out.resize(std::size_t(n));
    const vtkIdType stride = source->GetNumberOfComponents();
    WithTyped(source->GetDataType(), source->GetVoidPointer(0), [&](auto *s) { ConvertValues(s, stride, out.data(), n); });
    return true;
}

bool SaveImageDataToXML(CXml &document, const QString &group, vtkImageData *image)
{
    if (!image)
        return false;
    int dims[3], extent[6];
    double spacing[3], origin[3];
    image->GetDimensions(dims);
    image->GetExtent(extent);
    image->GetSpacing(spacing);
    image->GetOrigin(origin);
    document.SetIntArray(RecordKey(group, "DIMENSIONS").constData(), dims, 3);
    document.SetDoubleArray(RecordKey(group, "SPACING").constData(), spacing, 3);
    document.SetIntArray(RecordKey(group, "EXTENT").constData(), extent, 6);
    document.SetDoubleArray(RecordKey(group, "ORIGIN").constData(), origin, 3);
    const vtkIdType n = image->GetNumberOfPoints();
    std::vector<double> values;
    vtkDataArray *scalars = image->GetPointData()->GetScalars();
    const bool copied = scalars && scalars->GetNumberOfTuples() >= n && CopyValuesToDoubles(scalars, values);
    const double bytes = double(n) * sizeof(double);
    if (!copied || bytes > double(std::numeric_limits<int>::max()) ||
        document.SetData(RecordKey(group, "DATA").constData(), values.data(), int(bytes)) != 0) {
        ShowExceptionMessage(QStringLiteral("Error saving image data: ") + group);
        return false;
    }
    return true;
}

bool LoadImageDataFromXML(CXml &document, const QString &group, vtkImageData *image)
{
    if (!image)
        return false;
    int dims[3];
    if (document.GetIntArray(RecordKey(group, "DIMENSIONS").constData(), dims, 3) != 0) {
        ShowExceptionMessage(QStringLiteral("Error loading image data dims: ") + group);
        return false;
    }
    const char *data = nullptr;
    int length = 0;
    if (document.GetData(RecordKey(group, "DATA").constData(), data, length) != 0 || !data) {
        ShowExceptionMessage(QStringLiteral("Error loading image data: ") + group);
        return false;
    }
    // The dimensions size an allocation: each must be positive and the block must hold
    // every voxel (a short block cannot restore the image).
    const double voxels = double(std::max(dims[0], 0)) * double(std::max(dims[1], 0)) * double(std::max(dims[2], 0));
    if (dims[0] <= 0 || dims[1] <= 0 || dims[2] <= 0 || voxels * sizeof(double) > double(length)) {
        ShowExceptionMessage(QStringLiteral("Error loading image data LENGTH"));
        return false;
    }
    double spacing[3] = {1, 1, 1}, origin[3] = {0, 0, 0};
    int extent[6] = {0, dims[0] - 1, 0, dims[1] - 1, 0, dims[2] - 1};
    // Incomplete or non-finite entries are not applied; an extent that does not match the
    // dimensions neither.
    double values[3];
    if (document.GetDoubleArray(RecordKey(group, "SPACING").constData(), values, 3) == 0 && std::isfinite(values[0]) &&
        std::isfinite(values[1]) && std::isfinite(values[2]))
        std::copy(values, values + 3, spacing);
    if (document.GetDoubleArray(RecordKey(group, "ORIGIN").constData(), values, 3) == 0 && std::isfinite(values[0]) &&
        std::isfinite(values[1]) && std::isfinite(values[2]))
        std::copy(values, values + 3, origin);
    int stored[6];
    if (document.GetIntArray(RecordKey(group, "EXTENT").constData(), stored, 6) == 0 &&
        double(stored[1]) - stored[0] + 1 == dims[0] && double(stored[3]) - stored[2] + 1 == dims[1] &&
        double(stored[5]) - stored[4] + 1 == dims[2])
        std::copy(stored, stored + 6, extent);
    image->SetExtent(extent);
    image->SetSpacing(spacing);
    image->SetOrigin(origin);
    image->AllocateScalars(VTK_DOUBLE, 1);
    std::memcpy(image->GetScalarPointer(), data, std::size_t(voxels) * sizeof(double));
    image->Modified();
    return true;
}
