// xTransferPoint: one point of the 3D view's transfer functions: a voxel value with its
// opacity and colour (components 0 to 1).
#pragma once

struct xTransferPoint {
    double intensity = 0;
    double alpha = 0;
    double red = 0;
    double green = 0;
    double blue = 0;

    bool operator==(const xTransferPoint &o) const
    {
        return intensity == o.intensity && alpha == o.alpha && red == o.red && green == o.green && blue == o.blue;
    }
    bool operator!=(const xTransferPoint &o) const { return !(*this == o); }
};
