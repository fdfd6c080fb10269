// xTemplateLook: the keys of a 3D template document (".3dv") as plain values, read and
// written without a view. "DATA::" holds the blending, volume opacity, shading and the
// transfer-function points, "CUDADATA::" the path-tracer values (a colour is four integer
// leaves). Reading is bounded: "DATA::POINT_COUNT" is followed only as far as numbered
// point blocks are present, and a point's missing key keeps the value of the point before.
// Thread-safe as far as each document and look is used by one thread.
#pragma once

#include "OrvanView/volumerender/xTransferPoint.h"

#include <QColor>

#include <vector>

class CXml;

// The path tracer's light, background, camera and material values kept with a template
// (the light settings panel edits them; the path tracer reads them).
struct xPathTracerValues {
    double lightDistance = 4.25;
    double lightSize = 3;
    double lightIntensity = 100;
    QColor lightColor = QColor(255, 255, 255, 255);
    double backgroundIntensity = 1;
    QColor backgroundColor = QColor(0, 0, 0, 255);
    double background2Intensity = 1;
    QColor background2Color;
    double apertureSize = 0;
    double exposureTime = 0.77;
    double glossiness = 0.5;
    double lightTheta = 90;
    double lightPhi = -50;
    double specularStrength = 0.1;
};

struct xTemplateLook {
    int mip = 0;
    int shading = 0;
    double volumeOpacity = 1;
    std::vector<xTransferPoint> points;
    // A key missing on reading leaves its value as it was.
    xPathTracerValues tracer;
};

// Reads the look: MIP, shading and volume opacity take their defaults (0, 0, 1) when
// absent; the points are replaced (empty when the count is absent or not positive).
void ReadTemplateLook(const CXml &document, xTemplateLook &look);
// Writes every key in the file's order (the thumbnail is the caller's).
void WriteTemplateLook(CXml &document, const xTemplateLook &look);
// True when the bytes are a key-path document holding a template's look.
bool IsTemplateData(const char *data, long long length);
