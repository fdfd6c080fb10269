// xGammaInterpolation: a curve from A to B that moves along the direction linearly and
// across it by a power law: point(t) = A + t * along + t^power * across. Power 1 is the
// straight segment; above 1 the curve leaves A along the direction first, below 1 it
// moves across first.
#pragma once

#include "OrvanCAD/milling/xInterpolation.h"

class xGammaInterpolation : public xInterpolation
{
public:
    xGammaInterpolation(const float a[3], const float b[3], const float direction[3], float power);
    ~xGammaInterpolation() override;

protected:
    void Shape(float t) override;

private:
    float Power;
    float Factor; // 1^(1 - power): always 1
};
