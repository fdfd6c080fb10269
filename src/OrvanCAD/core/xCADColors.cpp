#include "OrvanCAD/core/xCADColors.h"

#include <vtkColorTransferFunction.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace {
namespace cad_colors_detail {

int ChannelToByte(float value)
{
    return static_cast<int>(std::clamp(value * 255.0f, 0.0f, 255.0f));
}

xColorRGBA Bytes(int r, int g, int b)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

constexpr int kLabelColors[9][3] = {{250, 128, 114}, {189, 252, 201}, {51, 161, 201}, {62, 165, 99},  {255, 125, 64},
                                    {135, 38, 87},   {227, 207, 87},  {255, 99, 71},  {245, 222, 179}};

// Palette rows: a colour and the codes that take it; unlisted codes take kOtherColor.
struct PaletteRow {
    int rgb[3];
    std::initializer_list<int> codes;
};
constexpr int kOtherColor[3] = {173, 169, 255};

const std::array<std::array<int, 3>, 121> &PaletteTable()
{
    static const std::array<std::array<int, 3>, 121> table = [] {
        const PaletteRow rows[] = {
            {{218, 218, 218}, {0, 47}},
            {{229, 94, 43}, {1, 48}},
            {{245, 183, 39}, {2, 5, 6, 9, 23, 81, 95, 102}},
            {{106, 100, 185}, {3, 86}},
            {{255, 0, 0}, {4, 108, 117, 118}},
            {{182, 188, 152}, {7, 119}},
            {{63, 144, 174}, {8, 11}},
            {{81, 69, 255}, {10}},
            {{49, 117, 106}, {12, 14, 49, 50, 61, 67, 75, 76, 84, 94, 106}},
            {{170, 167, 0}, {13, 53, 66, 78, 79}},
            {{248, 163, 164}, {15, 19, 20, 21, 80}},
            {{124, 111, 77}, {16, 24, 52, 65, 90, 92, 100, 101}},
            {{125, 117, 34}, {17, 62}},
            {{192, 192, 192}, {18}},
            {{0, 255, 0}, {22, 44, 51}},
            {{255, 255, 255}, {25, 26, 58, 93}},
            {{236, 180, 9}, {27, 29, 31, 32, 87}},
            {{179, 179, 179}, {28}},
            {{76, 76, 76}, {54, 56, 77, 82, 83}},
            {{182, 183, 232}, {55, 63}},
            {{103, 168, 103}, {57}},
            {{255, 255, 0}, {59}},
            {{238, 225, 182}, {60, 107, 120}},
            {{126, 126, 94}, {64}},
            {{195, 189, 153}, {68, 74}},
            {{65, 65, 65}, {69}},
            {{175, 153, 51}, {70}},
            {{53, 126, 197}, {71, 72}},
            {{22, 42, 120}, {73}},
            {{236, 236, 236}, {88}},
            {{240, 241, 43}, {89}},
            {{183, 127, 184}, {91, 99}},
            {{168, 205, 62}, {104, 105}},
        };
        std::array<std::array<int, 3>, 121> result;
        result.fill({kOtherColor[0], kOtherColor[1], kOtherColor[2]});
        for (const PaletteRow &row : rows)
            for (int code : row.codes)
                result[static_cast<std::size_t>(code)] = {row.rgb[0], row.rgb[1], row.rgb[2]};
        return result;
    }();
    return table;
}

} // namespace cad_colors_detail
} // namespace

xColorRGBA MakeColorRGBA(float red, float green, float blue, float alpha)
{
    return {red, green, blue, alpha};
}

xColorRGBA ColorFromDoubles(const double rgb[3], double alpha)
{
    return {float(rgb[0]), float(rgb[1]), float(rgb[2]), float(alpha)};
}

xColorRGBA ColorFromQColor(const QColor &color)
{
    return {float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF())};
}

xColorRGBA ByteColorToFloat(const uint8_t rgb[3], float alpha)
{
    return {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, alpha};
}

xColorRGBA ColorFromName(const char *name, double alpha)
{
    struct Named {
        const char *longName, *shortName;
        float r, g, b;
    };
    static const Named names[] = {{"red", "r", 1, 0, 0},    {"green", "g", 0, 1, 0}, {"blue", "b", 0, 0, 1},
                                  {"yellow", "y", 1, 1, 0}, {"cyan", "c", 0, 1, 1},  {"magenta", "m", 1, 0, 1},
                                  {"white", "w", 1, 1, 1},  {"black", "k", 0, 0, 0}};
    const float a = static_cast<float>(alpha);
    if (name)
        for (const Named &entry : names)
            if (std::strcmp(name, entry.longName) == 0 || std::strcmp(name, entry.shortName) == 0)
                return {entry.r, entry.g, entry.b, a};
    return {1, 0, 0, a};
}

int ColorChannelToByteR(const xColorRGBA &color)
{
    return cad_colors_detail::ChannelToByte(color[0]);
}

int ColorChannelToByteG(const xColorRGBA &color)
{
    return cad_colors_detail::ChannelToByte(color[1]);
}

int ColorChannelToByteB(const xColorRGBA &color)
{
    return cad_colors_detail::ChannelToByte(color[2]);
}

void ColorToBytes(const xColorRGBA &color, uint8_t rgb[3])
{
    for (int i = 0; i < 3; ++i)
        rgb[i] = static_cast<uint8_t>(cad_colors_detail::ChannelToByte(color[static_cast<std::size_t>(i)]));
}

QColor ColorToQColor(const xColorRGBA &color)
{
    return QColor(ColorChannelToByteR(color), ColorChannelToByteG(color), ColorChannelToByteB(color), 255);
}

xColorRGBA ColorAdd(const xColorRGBA &a, const xColorRGBA &b)
{
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
}

xColorRGBA HSVToRGB(const xColorHSV &hsv)
{
    const float h = hsv[0], s = hsv[1], v = hsv[2], alpha = hsv[3];
    const float x = 6.0f * h;
    const float floorX = std::floor(x);
    if (!(floorX >= 0.0f && floorX <= 6.0f))
        return {0, 0, 0, alpha};
    const int i = static_cast<int>(floorX);
    const float f = x - floorX;
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0:
    case 6:
        return {v, t, p, alpha};
    case 1:
        return {q, v, p, alpha};
    case 2:
        return {p, v, t, alpha};
    case 3:
        return {p, q, v, alpha};
    case 4:
        return {t, p, v, alpha};
    default:
        return {v, p, q, alpha};
    }
}

xColorHSV RGBToHSV(const xColorRGBA &rgb)
{
    const float r = rgb[0], g = rgb[1], b = rgb[2];
    const float maximum = std::max({r, g, b}), minimum = std::min({r, g, b});
    if (maximum == minimum)
        return {0, 0, maximum, rgb[3]};
    const float range = maximum - minimum;
    float d, k;
    if (r != minimum && g != minimum) {
        d = r - g;
        k = 1;
    } else if (r != minimum) {
        d = b - r;
        k = 5;
    } else {
        d = g - b;
        k = 3;
    }
    return {(k - d / range) / 6.0f, range / maximum, maximum, rgb[3]};
}

xColorRGBA RandomHueColor()
{
    // A uniform hue in [0, 1): rand() / 32767 would exceed 1 (black) for RAND_MAX 2^31-1.
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_real_distribution<float> hue(0.0f, 1.0f);
    float h = hue(generator);
    if (h >= 1.0f) // guard against rounding up in float
        h = 0.0f;
    return HSVToRGB({h, 1.0f, 1.0f, 1.0f});
}

xColorRGBA RandomHueColorRGBA()
{
    // The hue is a whole number 0..32767 over 32767, drawn from a generator of our own
    // (the C library's rand() reaches 2^31 - 1 here).
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> hue(0, 32767);
    return HSVToRGB({static_cast<float>(hue(generator)) / 32767.0f, 1.0f, 1.0f, 1.0f});
}

xColorRGBA GetObjectTypeColor(int typeCode, float alpha)
{
    using namespace cad_colors_detail;
    const auto &table = PaletteTable();
    xColorRGBA color =
        typeCode >= 0 && typeCode < static_cast<int>(table.size())
            ? Bytes(table[static_cast<std::size_t>(typeCode)][0], table[static_cast<std::size_t>(typeCode)][1],
                    table[static_cast<std::size_t>(typeCode)][2])
            : Bytes(kOtherColor[0], kOtherColor[1], kOtherColor[2]);
    color[3] = alpha;
    return color;
}

xLabelColorMap::xLabelColorMap() : m_function(vtkSmartPointer<vtkColorTransferFunction>::New())
{
    for (int i = 0; i < m_count; ++i)
        m_function->AddRGBPoint(i / 8.0, cad_colors_detail::kLabelColors[i][0] / 255.0,
                                cad_colors_detail::kLabelColors[i][1] / 255.0,
                                cad_colors_detail::kLabelColors[i][2] / 255.0);
}

xLabelColorMap::~xLabelColorMap() = default;

void xLabelColorMap::GetColor(int labelIndex, double rgb[3]) const
{
    m_function->GetColor(static_cast<double>(labelIndex % m_count) / (m_count - 1), rgb);
}

const double *xLabelColorMap::GetRange() const
{
    return m_function->GetRange();
}
