// A vtkTransform whose TransformPoints maps coordinate buffers (float or double) in one
// parallel loop: input equal to output transforms a list in place; a separate output
// ends with exactly the input's points in the input's precision, mapped (never appended
// to); an empty input leaves the output as it was. Identity and pre-multiplication mode
// when new, like every vtkTransform.
#pragma once

#include <vtkTransform.h>

class xTransform : public vtkTransform
{
public:
    static xTransform *New();
    vtkTypeMacro(xTransform, vtkTransform);

    void TransformPoints(vtkPoints *in, vtkPoints *out) override;

    // Maps n points (x, y, z each) in place by the row-major 4x4 matrix m, in parallel.
    static void MapPointsInPlace(float *xyz, vtkIdType n, const double m[16]);
    static void MapPointsInPlace(double *xyz, vtkIdType n, const double m[16]);

protected:
    xTransform() = default;
    ~xTransform() override = default;

private:
    xTransform(const xTransform &) = delete;
    void operator=(const xTransform &) = delete;
};
