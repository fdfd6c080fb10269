// The ray marking of a polygon sculpt: every display pixel of a view seen through the
// polygon (or, inverted, outside it) casts a ray along the view direction through the
// volume, and the voxels the rays pass are marked in the volume's sculpt mask.
//
// The display maps affinely onto the plane of display depth 0 (exact for parallel and
// perspective cameras: the near plane), given by the world positions of three display
// points. Pixels are found row by row from the polygon's edge crossings (the odd-even
// rule, as the region statistics use). The rays are marked in parallel by the volume
// (TRawData::MarkSculptRays); the caller owns the mask around the call.
#pragma once

#include <QPolygonF>

#include <cstddef>

class TRawData;

struct TSculptView {
    int width = 0; // display pixels
    int height = 0;
    double origin[3] = {0, 0, 0};    // world position of display (0, 0)
    double alongX[3] = {1, 0, 0};    // world step of one pixel in x
    double alongY[3] = {0, 1, 0};    // world step of one pixel in y
    double direction[3] = {0, 0, 1}; // the camera's direction of projection (world)
    int footprint = 1;               // ray width in voxels
};

// Marks the rays of the pixels to carve; answers how many rays were cast. The mask must
// be prepared (TRawData::InitSculptMask).
std::size_t MarkPolygonRays(TRawData &volume, const QPolygonF &polygon, bool invert, const TSculptView &view);
