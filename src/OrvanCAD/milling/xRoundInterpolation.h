// A profile that leaves the start A along the direction, turns through a quarter circle
// and reaches the end B across the direction: t in [0, 0.25] runs the straight leg along
// the direction up to the corner, (0.25, 0.75) the corner arc, [0.75, 1] the leg across
// to B. The corner radius is min(radius, |across| - 0.05, |along| - 0.05), and never
// below 0 (a sharp corner).
//
// Thread safety: as xInterpolation (one thread at a time per curve).
#pragma once

#include "OrvanCAD/milling/xInterpolation.h"

class xRoundInterpolation : public xInterpolation
{
public:
    xRoundInterpolation(const float a[3], const float b[3], const float direction[3], float radius);

    float GetRadius() const { return Radius; }

protected:
    void Shape(float t) override;

private:
    float Radius = 0.0f;
    float AlongLength = 0.0f, AcrossLength = 0.0f;
};
