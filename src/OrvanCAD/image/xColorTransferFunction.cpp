#include "OrvanCAD/image/xColorTransferFunction.h"

#include <vtkObjectFactory.h>
#include <vtkSMPTools.h>

#include <cstdint>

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
        MapValues(this, alpha, static_cast<const char *>(input), output, numberOfValues, inputIncrement, outputFormat,
                  constantAlpha);
        break;
    case VTK_UNSIGNED_CHAR:
        MapValues(this, alpha, static_cast<const unsigned char *>(input), output, numberOfValues, inputIncrement,
                  outputFormat, constantAlpha);
        break;
    case VTK_SIGNED_CHAR:
        MapValues(this, alpha, static_cast<const signed char *>(input), output, numberOfValues, inputIncrement,
                  outputFormat, constantAlpha);
        break;
    case VTK_SHORT:
        MapValues(this, alpha, static_cast<const short *>(input), output, numberOfValues, inputIncrement, outputFormat,
                  constantAlpha);
        break;
    case VTK_UNSIGNED_SHORT:
        MapValues(this, alpha, static_cast<const unsigned short *>(input), output, numberOfValues, inputIncrement,
                  outputFormat, constantAlpha);
        break;
    case VTK_INT:
        MapValues(this, alpha, static_cast<const int *>(input), output, numberOfValues, inputIncrement, outputFormat,
                  constantAlpha);
        break;
    case VTK_UNSIGNED_INT:
        MapValues(this, alpha, static_cast<const unsigned int *>(input), output, numberOfValues, inputIncrement,
                  outputFormat, constantAlpha);
        break;
    case VTK_LONG:
        MapValues(this, alpha, static_cast<const long *>(input), output, numberOfValues, inputIncrement, outputFormat,
                  constantAlpha);
        break;
    case VTK_UNSIGNED_LONG:
        MapValues(this, alpha, static_cast<const unsigned long *>(input), output, numberOfValues, inputIncrement,
                  outputFormat, constantAlpha);
        break;
    case VTK_LONG_LONG:
    case VTK_ID_TYPE:
        MapValues(this, alpha, static_cast<const long long *>(input), output, numberOfValues, inputIncrement,
                  outputFormat, constantAlpha);
        break;
    case VTK_UNSIGNED_LONG_LONG:
        MapValues(this, alpha, static_cast<const unsigned long long *>(input), output, numberOfValues, inputIncrement,
                  outputFormat, constantAlpha);
        break;
    case VTK_FLOAT:
        MapValues(this, alpha, static_cast<const float *>(input), output, numberOfValues, inputIncrement, outputFormat,
                  constantAlpha);
        break;
    case VTK_DOUBLE:
        MapValues(this, alpha, static_cast<const double *>(input), output, numberOfValues, inputIncrement, outputFormat,
                  constantAlpha);
        break;
    default:
        vtkErrorMacro(<< "MapImageThroughTable: Unknown input ScalarType");
        break;
    }
}
