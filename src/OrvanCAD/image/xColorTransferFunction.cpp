#include "OrvanCAD/image/xColorTransferFunction.h"

#include <vtkObjectFactory.h>
#include <vtkSMPTools.h>

#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <type_traits>
#include <vector>

vtkStandardNewMacro(xColorTransferFunction);

namespace {

inline unsigned char ToByte(double v)
{
    return static_cast<unsigned char>(static_cast<int>(v * 255.0 + 0.5));
}

inline unsigned char Luminance(const double rgb[3])
{
    return static_cast<unsigned char>(static_cast<int>(rgb[0] * 76.5 + rgb[1] * 150.45 + rgb[2] * 28.05 + 0.5));
}

template <typename T>
void MapValues(vtkColorTransferFunction *colors, vtkColorTransferFunction *alpha, const T *in, unsigned char *out,
               int count, int inputIncrement, int format, unsigned char constantAlpha)
{
    vtkSMPTools::For(0, count, [=](vtkIdType b, vtkIdType e) {
        double rgb[3], a[3];
        for (vtkIdType i = b; i < e; ++i) {
            const double v = static_cast<double>(in[i * inputIncrement]);
            colors->GetColor(v, rgb);
            unsigned char *o = out + i * format;
            if (format >= 3) {
                o[0] = ToByte(rgb[0]);
                o[1] = ToByte(rgb[1]);
                o[2] = ToByte(rgb[2]);
            } else {
                o[0] = Luminance(rgb);
            }
            if (format == 4 || format == 2) {
                unsigned char alphaByte = constantAlpha;
                if (alpha) {
                    alpha->GetColor(v, a);
                    alphaByte = ToByte(a[0]);
                }
                o[format - 1] = alphaByte;
            }
        }
    });
}

// Inputs of at most 16 bits whose values span much fewer entries than there are values
// are mapped through a table of the range's outputs, each entry computed exactly as the
// per-value path computes it; everything else maps value by value.
template <typename T>
bool MapThroughRangeTable(vtkColorTransferFunction *colors, vtkColorTransferFunction *alpha, const T *in,
                          unsigned char *out, int count, int inputIncrement, int format, unsigned char constantAlpha)
{
    if constexpr (sizeof(T) > 2 || !std::is_integral_v<T>) {
        return false;
    } else {
        if (count < 4096)
            return false;
        struct Range {
            int Lo = INT_MAX, Hi = INT_MIN;
        };
        const Range r = tbb::parallel_reduce(
            tbb::blocked_range<int>(0, count, 1 << 14), Range(),
            [&](const tbb::blocked_range<int> &b, Range acc) {
                for (int i = b.begin(); i < b.end(); ++i) {
                    const int v = in[static_cast<vtkIdType>(i) * inputIncrement];
                    acc.Lo = std::min(acc.Lo, v);
                    acc.Hi = std::max(acc.Hi, v);
                }
                return acc;
            },
            [](Range a, const Range &b) {
                a.Lo = std::min(a.Lo, b.Lo);
                a.Hi = std::max(a.Hi, b.Hi);
                return a;
            });
        const int span = r.Hi - r.Lo + 1;
        if (span > count / 4)
            return false;
        std::vector<T> keys(static_cast<size_t>(span));
        for (int k = 0; k < span; ++k)
            keys[static_cast<size_t>(k)] = static_cast<T>(r.Lo + k);
        std::vector<unsigned char> table(static_cast<size_t>(span) * format);
        MapValues(colors, alpha, keys.data(), table.data(), span, 1, format, constantAlpha);
        vtkSMPTools::For(0, count, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i) {
                const unsigned char *t = table.data() + (static_cast<int>(in[i * inputIncrement]) - r.Lo) * format;
                std::copy(t, t + format, out + i * format);
            }
        });
        return true;
    }
}

template <typename T>
void Map(vtkColorTransferFunction *colors, vtkColorTransferFunction *alpha, const void *input, unsigned char *out,
         int count, int inputIncrement, int format, unsigned char constantAlpha)
{
    const T *in = static_cast<const T *>(input);
    if (!MapThroughRangeTable(colors, alpha, in, out, count, inputIncrement, format, constantAlpha))
        MapValues(colors, alpha, in, out, count, inputIncrement, format, constantAlpha);
}

} // namespace

xColorTransferFunction::xColorTransferFunction()
{
    AlphaFunction = vtkColorTransferFunction::New();
}

xColorTransferFunction::~xColorTransferFunction()
{
    AlphaFunction->Delete();
}

bool xColorTransferFunction::UsesAlphaFunction()
{
    return AlphaFunction && AlphaFunction->GetSize() == this->GetSize();
}

void xColorTransferFunction::AddRGBAPoint(double x, double r, double g, double b, double a)
{
    this->AddRGBPoint(x, r, g, b);
    AlphaFunction->AddRGBPoint(x, a, a, a);
}

void xColorTransferFunction::RemoveAllAlphaPoints()
{
    AlphaFunction->RemoveAllPoints();
}

void xColorTransferFunction::SetBelowRangeColor(double r, double g, double b, double a)
{
    vtkColorTransferFunction::SetBelowRangeColor(r, g, b);
    AlphaFunction->SetBelowRangeColor(a, a, a);
}

void xColorTransferFunction::SetAboveRangeColor(double r, double g, double b, double a)
{
    vtkColorTransferFunction::SetAboveRangeColor(r, g, b);
    AlphaFunction->SetAboveRangeColor(a, a, a);
}

void xColorTransferFunction::SetUseBelowRangeColor(vtkTypeBool use)
{
    AlphaFunction->SetUseBelowRangeColor(use);
    if (this->UseBelowRangeColor != use) {
        this->UseBelowRangeColor = use;
        this->Modified();
    }
}

void xColorTransferFunction::SetUseAboveRangeColor(vtkTypeBool use)
{
    AlphaFunction->SetUseAboveRangeColor(use);
    if (this->UseAboveRangeColor != use) {
        this->UseAboveRangeColor = use;
        this->Modified();
    }
}

double xColorTransferFunction::GetOpacity(double x)
{
    double a[3];
    AlphaFunction->GetColor(x, a);
    return a[0];
}

const unsigned char *xColorTransferFunction::MapValue(double x)
{
    if (!UsesAlphaFunction())
        return vtkColorTransferFunction::MapValue(x);
    double rgb[3], a[3];
    this->GetColor(x, rgb);
    AlphaFunction->GetColor(x, a);
    for (int k = 0; k < 3; ++k)
        this->UnsignedCharRGBAValue[k] = ToByte(rgb[k]);
    this->UnsignedCharRGBAValue[3] = ToByte(a[0]);
    return this->UnsignedCharRGBAValue;
}

void xColorTransferFunction::MapScalarsThroughTable2(void *input, unsigned char *output, int inputDataType,
                                                     int numberOfValues, int inputIncrement, int outputFormat)
{
    if (this->GetSize() == 0)
        return;
    if (this->IndexedLookup) {
        vtkColorTransferFunction::MapScalarsThroughTable2(input, output, inputDataType, numberOfValues, inputIncrement,
                                                          outputFormat);
        return;
    }
    if (outputFormat < 1 || outputFormat > 4 || numberOfValues <= 0)
        return;
    const unsigned char constantAlpha = static_cast<unsigned char>(static_cast<int>(this->GetAlpha() * 255.0));
    vtkColorTransferFunction *alpha = UsesAlphaFunction() ? AlphaFunction : nullptr;
    switch (inputDataType) {
    case VTK_CHAR:
        Map<char>(this, alpha, input, output, numberOfValues, inputIncrement, outputFormat, constantAlpha);
        break;
    case VTK_UNSIGNED_CHAR:
        Map<unsigned char>(this, alpha, input, output, numberOfValues, inputIncrement, outputFormat, constantAlpha);
        break;
    case VTK_SIGNED_CHAR:
        Map<signed char>(this, alpha, input, output, numberOfValues, inputIncrement, outputFormat, constantAlpha);
        break;
    case VTK_SHORT:
        Map<short>(this, alpha, input, output, numberOfValues, inputIncrement, outputFormat, constantAlpha);
        break;
    case VTK_UNSIGNED_SHORT:
        Map<unsigned short>(this, alpha, input, output, numberOfValues, inputIncrement, outputFormat, constantAlpha);
        break;
    case VTK_INT:
        Map<int>(this, alpha, input, output, numberOfValues, inputIncrement, outputFormat, constantAlpha);
        break;
    case VTK_UNSIGNED_INT:
        Map<unsigned int>(this, alpha, input, output, numberOfValues, inputIncrement, outputFormat, constantAlpha);
        break;
    case VTK_LONG:
        Map<long>(this, alpha, input, output, numberOfValues, inputIncrement, outputFormat, constantAlpha);
        break;
    case VTK_UNSIGNED_LONG:
        Map<unsigned long>(this, alpha, input, output, numberOfValues, inputIncrement, outputFormat, constantAlpha);
        break;
    case VTK_LONG_LONG:
    case VTK_ID_TYPE:
        Map<long long>(this, alpha, input, output, numberOfValues, inputIncrement, outputFormat, constantAlpha);
        break;
    case VTK_UNSIGNED_LONG_LONG:
        Map<unsigned long long>(this, alpha, input, output, numberOfValues, inputIncrement, outputFormat,
                                constantAlpha);
        break;
    case VTK_FLOAT:
        Map<float>(this, alpha, input, output, numberOfValues, inputIncrement, outputFormat, constantAlpha);
        break;
    case VTK_DOUBLE:
        Map<double>(this, alpha, input, output, numberOfValues, inputIncrement, outputFormat, constantAlpha);
        break;
    default:
        vtkErrorMacro(<< "MapImageThroughTable: Unknown input ScalarType");
        break;
    }
}
