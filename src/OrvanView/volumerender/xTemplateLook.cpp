#include "OrvanView/volumerender/xTemplateLook.h"

#include "common/CXml.h"

#include <QByteArray>

namespace {
namespace template_look_detail {

QByteArray PointKey(int i, const char *field)
{
    return "DATA::POINT_" + QByteArray::number(i) + "::" + field;
}

// A colour is taken only when all four parts are present.
void ReadColor(const CXml &document, const char *key, QColor &member)
{
    QColor color;
    if (document.GetColor(key, color) == 0)
        member = color;
}

} // namespace template_look_detail
} // namespace

using namespace template_look_detail;

void ReadTemplateLook(const CXml &document, xTemplateLook &look)
{
    look.mip = 0;
    look.shading = 0;
    document.GetInt("DATA::MIP", look.mip);
    document.GetInt("DATA::SHADING", look.shading);

    document.GetDouble("CUDADATA::light_distance", look.tracer.lightDistance);
    document.GetDouble("CUDADATA::light_size", look.tracer.lightSize);
    document.GetDouble("CUDADATA::light_intensity", look.tracer.lightIntensity);
    ReadColor(document, "CUDADATA::light_color", look.tracer.lightColor);
    document.GetDouble("CUDADATA::light_Theta", look.tracer.lightTheta);
    document.GetDouble("CUDADATA::light_Phi", look.tracer.lightPhi);
    document.GetDouble("CUDADATA::background_intensity", look.tracer.backgroundIntensity);
    ReadColor(document, "CUDADATA::background_color", look.tracer.backgroundColor);
    document.GetDouble("CUDADATA::background2_intensity", look.tracer.background2Intensity);
    ReadColor(document, "CUDADATA::background2_color", look.tracer.background2Color);
    document.GetDouble("CUDADATA::aperture_size", look.tracer.apertureSize);
    document.GetDouble("CUDADATA::exposure_time", look.tracer.exposureTime);
    document.GetDouble("CUDADATA::glossiness", look.tracer.glossiness);
    document.GetDouble("CUDADATA::specular_strength", look.tracer.specularStrength);

    look.points.clear();
    int count = 0;
    document.GetInt("DATA::POINT_COUNT", count);
    int intensity = 0;
    double alpha = 0, red = 0, green = 0, blue = 0;
    for (int i = 0; i < count; ++i) {
        if (!document.TagExists(("DATA::POINT_" + QByteArray::number(i)).constData()))
            break;
        document.GetInt(PointKey(i, "intensity").constData(), intensity);
        document.GetDouble(PointKey(i, "alpha").constData(), alpha);
        document.GetDouble(PointKey(i, "red").constData(), red);
        document.GetDouble(PointKey(i, "green").constData(), green);
        document.GetDouble(PointKey(i, "blue").constData(), blue);
        look.points.push_back({double(intensity), alpha, red, green, blue});
    }
    look.volumeOpacity = 1;
    document.GetDouble("DATA::VOLUME_OPACITY", look.volumeOpacity);
}

void WriteTemplateLook(CXml &document, const xTemplateLook &look)
{
    document.SetInt("DATA::MIP", look.mip);
    document.SetDouble("DATA::VOLUME_OPACITY", look.volumeOpacity);
    document.SetInt("DATA::SHADING", look.shading);
    document.SetInt("DATA::POINT_COUNT", int(look.points.size()));
    for (int i = 0; i < int(look.points.size()); ++i) {
        const xTransferPoint &point = look.points[std::size_t(i)];
        document.SetInt(PointKey(i, "intensity").constData(), int(point.intensity));
        document.SetDouble(PointKey(i, "alpha").constData(), point.alpha);
        document.SetDouble(PointKey(i, "red").constData(), point.red);
        document.SetDouble(PointKey(i, "green").constData(), point.green);
        document.SetDouble(PointKey(i, "blue").constData(), point.blue);
    }
    document.SetDouble("CUDADATA::light_distance", look.tracer.lightDistance);
    document.SetDouble("CUDADATA::light_size", look.tracer.lightSize);
    document.SetDouble("CUDADATA::light_intensity", look.tracer.lightIntensity);
    document.SetColor("CUDADATA::light_color", look.tracer.lightColor);
    document.SetDouble("CUDADATA::background_intensity", look.tracer.backgroundIntensity);
    document.SetColor("CUDADATA::background_color", look.tracer.backgroundColor);
    document.SetDouble("CUDADATA::background2_intensity", look.tracer.background2Intensity);
    document.SetColor("CUDADATA::background2_color", look.tracer.background2Color);
    document.SetDouble("CUDADATA::aperture_size", look.tracer.apertureSize);
    document.SetDouble("CUDADATA::exposure_time", look.tracer.exposureTime);
    document.SetDouble("CUDADATA::glossiness", look.tracer.glossiness);
    document.SetDouble("CUDADATA::light_Theta", look.tracer.lightTheta);
    document.SetDouble("CUDADATA::light_Phi", look.tracer.lightPhi);
    document.SetDouble("CUDADATA::specular_strength", look.tracer.specularStrength);
}

bool IsTemplateData(const char *data, long long length)
{
    if (!data || length <= 0)
        return false;
    CXml document;
    if (document.LoadFromBuffer(data, length) != 0)
        return false;
    int count = 0;
    return document.GetInt("DATA::POINT_COUNT", count) == 0 && count >= 0;
}
