// Colours of the CAD side: four floats red, green, blue, alpha (0 to 1 by convention),
// conversions to and from Qt and bytes, named colours, HSV, random hues, the palette of
// the object type codes and the nine-colour map of numbered labels.
//
// Thread safety: the free functions are reentrant; RandomHueColor draws from a
// thread-local generator. xLabelColorMap is read-only after construction.
#pragma once

#include <QColor>

#include <array>
#include <cstdint>

#include <vtkSmartPointer.h>

class vtkColorTransferFunction;

using xColorRGBA = std::array<float, 4>;
using xColorHSV = std::array<float, 4>; // hue (one turn = 1), saturation, value, alpha

xColorRGBA MakeColorRGBA(float red, float green, float blue, float alpha);
xColorRGBA ColorFromDoubles(const double rgb[3], double alpha);
xColorRGBA ColorFromQColor(const QColor &color);
xColorRGBA ByteColorToFloat(const uint8_t rgb[3], float alpha);
// "red"/"r", "green"/"g", "blue"/"b", "yellow"/"y", "cyan"/"c", "magenta"/"m",
// "white"/"w", "black"/"k" (case-sensitive); anything else is red.
xColorRGBA ColorFromName(const char *name, double alpha);

// channel x 255 clamped to 0..255, truncated.
int ColorChannelToByteR(const xColorRGBA &color);
int ColorChannelToByteG(const xColorRGBA &color);
int ColorChannelToByteB(const xColorRGBA &color);
void ColorToBytes(const xColorRGBA &color, uint8_t rgb[3]);
// Red, green, blue as bytes and alpha 255 (the colour's alpha is not used).
QColor ColorToQColor(const xColorRGBA &color);
xColorRGBA ColorAdd(const xColorRGBA &a, const xColorRGBA &b);

xColorRGBA HSVToRGB(const xColorHSV &hsv);
xColorHSV RGBToHSV(const xColorRGBA &rgb);

// A fully saturated, bright colour of a uniform random hue in [0, 1), alpha 1.
xColorRGBA RandomHueColor();
xColorRGBA RandomHueColorRGBA();

// The palette colour of an object type code with the given alpha.
xColorRGBA GetObjectTypeColor(int typeCode, float alpha);

// Nine colours at i / 8; label indices cycle through them.
class xLabelColorMap
{
public:
    xLabelColorMap();
    ~xLabelColorMap();
    xLabelColorMap(const xLabelColorMap &) = delete;
    xLabelColorMap &operator=(const xLabelColorMap &) = delete;

    void GetColor(int labelIndex, double rgb[3]) const;
    const double *GetRange() const;
    int GetCount() const { return m_count; }

private:
    int m_count = 9;
    vtkSmartPointer<vtkColorTransferFunction> m_function;
};
