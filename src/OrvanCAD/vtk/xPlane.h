// xPlane: a vtkPlane whose origin and normal can be set from double or float vectors,
// with or without marking the plane modified: a caller sets both with the flag false and
// calls Modified once, so observers and pipelines see one change. Values are stored as
// given (widened to double, not normalised).
#pragma once

#include <vtkPlane.h>

#include <variant>

class xPlane : public vtkPlane
{
public:
    // Three doubles or three floats; a null pointer sets nothing.
    using Vector = std::variant<const double *, const float *>;

    static xPlane *New();
    vtkTypeMacro(xPlane, vtkPlane);

    using vtkPlane::SetNormal;
    using vtkPlane::SetOrigin;
    void SetOrigin(Vector origin, bool markModified);
    void SetNormal(Vector normal, bool markModified);
    void SetOriginAndNormal(Vector origin, Vector normal, bool markModified);

protected:
    xPlane() = default;
    ~xPlane() override = default;

private:
    xPlane(const xPlane &) = delete;
    void operator=(const xPlane &) = delete;
};
