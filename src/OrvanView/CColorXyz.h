// The volume renderer's colour values: CColorXyz (three floats) and CColorXyza (the same
// three and a fourth that colour arithmetic carries along). Plain values.
#pragma once

struct CColorXyz {
    float c[3] = {0, 0, 0};

    CColorXyz() = default;
    CColorXyz(float x, float y, float z) : c{x, y, z} {}

    // Luminance of the three components (sRGB/Rec. 709 primaries, D65 white), summed in
    // single precision in this order; not clamped.
    float y() const
    {
        float sum = 0.0f;
        sum += 0.212671f * c[0];
        sum += 0.715160f * c[1];
        sum += 0.072169f * c[2];
        return sum;
    }
};

struct CColorXyza {
    float c[4] = {0, 0, 0, 0};

    CColorXyza() = default;
    CColorXyza(float x, float y, float z, float a) : c{x, y, z, a} {}

    // As CColorXyz::y; the fourth component is not read.
    float y() const { return CColorXyz(c[0], c[1], c[2]).y(); }
};
