#include "OrvanCAD/curves/Vectoriser.h"

#include "OrvanCAD/milling/Contour.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <vector>

Vectoriser::Vectoriser(FT_GlyphSlotRec_ *glyph, unsigned bezierSteps)
{
    if (!glyph)
        return;
    const FT_Outline &outline = glyph->outline;
    ContourCount = outline.n_contours > 0 ? outline.n_contours : 0;
    ContourFlag = outline.flags;
    ProcessContours(glyph, bezierSteps);
}

Vectoriser::~Vectoriser()
{
    for (int i = 0; i < ContourCount; ++i)
        delete ContourList[i];
    delete[] ContourList;
}

const Contour *Vectoriser::GetContour(int index) const
{
    return index >= 0 && index < ContourCount ? ContourList[index] : nullptr;
}

void Vectoriser::ProcessContours(FT_GlyphSlotRec_ *glyph, unsigned bezierSteps)
{
    const FT_Outline &outline = glyph->outline;
    ContourList = new Contour *[static_cast<size_t>(ContourCount)]();
    int start = 0;
    std::vector<double> xy;
    for (int i = 0; i < ContourCount; ++i) {
        const int end = outline.contours[i];
        if (end < start || end >= outline.n_points)
            break; // a damaged outline: no contour reads past its points
        const int length = end - start + 1;
        xy.resize(static_cast<size_t>(2 * length));
        for (int p = 0; p < length; ++p) {
            xy[static_cast<size_t>(2 * p)] = static_cast<double>(outline.points[start + p].x);
            xy[static_cast<size_t>(2 * p + 1)] = static_cast<double>(outline.points[start + p].y);
        }
        ContourList[i] = new Contour(xy.data(), outline.tags + start, static_cast<unsigned>(length), bezierSteps);
        start = end + 1;
    }

    for (int i = 0; i < ContourCount; ++i) {
        Contour *c = ContourList[i];
        if (!c)
            continue;
        Contour::Point left{65536.0, 0.0, 0.0};
        for (const Contour::Point &p : c->GetPoints())
            if (p[0] < left[0])
                left = p;
        int8_t crossings = 0;
        for (int k = 0; k < ContourCount; ++k) {
            const Contour *other = ContourList[k];
            if (k == i || !other)
                continue;
            const size_t n = other->PointCount();
            for (size_t e = 0; e < n; ++e) {
                const Contour::Point &p1 = other->GetPoint(e), &p2 = other->GetPoint((e + 1) % n);
                if (p1[1] < left[1] && p2[1] < left[1])
                    continue;
                if (p1[1] >= left[1] && p2[1] >= left[1])
                    continue;
                if (p1[0] > left[0] && p2[0] > left[0])
                    continue;
                if (p1[0] < left[0] && p2[0] < left[0]) {
                    ++crossings;
                    continue;
                }
                const double ax = p1[0] - left[0], ay = p1[1] - left[1];
                const double bx = p2[0] - left[0], by = p2[1] - left[1];
                if (bx * ay > by * ax)
                    ++crossings;
            }
        }
        c->SetParity(crossings);
    }
}
