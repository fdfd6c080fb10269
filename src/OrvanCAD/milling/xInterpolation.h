// xInterpolation: base of the curves that carry a point from a start A to an end B. B - A
// is split into its projection onto a direction D ("along", zero for a zero D) and the
// rest ("across"); Evaluate(t) answers A for t = 0, B for t = 1, and otherwise A plus
// both parts after the concrete curve's shaping step has scaled working copies of them.
//
// Thread safety: Evaluate writes the working copies; one thread at a time per curve.
#pragma once

class xInterpolation
{
public:
    xInterpolation(const float a[3], const float b[3], const float direction[3]);
    virtual ~xInterpolation();

    void Evaluate(float t, float point[3]);

    const float *GetStart() const { return A; }
    const float *GetEnd() const { return B; }
    const float *GetAlong() const { return Along; }
    const float *GetAcross() const { return Across; }

protected:
    // Scales WorkAlong and WorkAcross (reset to Along and Across) for parameter t.
    virtual void Shape(float t) = 0;

    float A[3], B[3];
    float Along[3], Across[3];
    float WorkAlong[3], WorkAcross[3];
};
