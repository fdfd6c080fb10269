// xPlane: a vtkPlane whose origin and normal can be set with or without marking the
// plane modified (observers of its modified event then see only deliberate changes).
#pragma once

#include <vtkPlane.h>

class xPlane : public vtkPlane
{
public:
    static xPlane *New();
    vtkTypeMacro(xPlane, vtkPlane);

    using vtkPlane::SetNormal;
    using vtkPlane::SetOrigin;
    void SetOrigin(const double origin[3], bool markModified);
    void SetNormal(const double normal[3], bool markModified);

protected:
    xPlane() = default;
    ~xPlane() override = default;

private:
    xPlane(const xPlane &) = delete;
    void operator=(const xPlane &) = delete;
};
