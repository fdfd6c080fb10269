// A polygon drawn on a plane, as an implicit function and as a raster of that function.
//
// SetPolygon stores the polygon in the plane frame (world to frame: p -> R (p - origin),
// R turning the normal onto +z), oriented, optionally offset in the plane, with its z
// saved as heights when asked and then flattened to 0. BuildImage rasters the function
// in parallel over the polygon's bounds grown by 3 pixels plus a margin: with saved
// heights each pixel holds the height of the nearest polygon point (linear along the
// nearest segment), otherwise the signed distance to the polygon (negative inside, by
// the even-odd rule). Evaluation is read-only after the image is built.
#pragma once

#include <vtkImplicitFunction.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include <vector>

class vtkImageData;
class vtkPoints;
class vtkTransform;

class xPolygonOnPlaneFunction : public vtkImplicitFunction
{
public:
    static xPolygonOnPlaneFunction *New();
    vtkTypeMacro(xPolygonOnPlaneFunction, vtkImplicitFunction);

    using vtkImplicitFunction::EvaluateFunction;
    double EvaluateFunction(double x[3]) override;
    void EvaluateGradient(double x[3], double g[3]) override;

    static void SetPolygon(xPolygonOnPlaneFunction *function, vtkPoints *polygon, const float *origin,
                           const float *normal, bool keepHeights, float offset);
    static void BuildImage(xPolygonOnPlaneFunction *function, double margin, double spacing);

    vtkImageData *GetImage() { return Image; }
    vtkTransform *GetTransform() { return PlaneTransform; }
    vtkPoints *GetPolygon() { return Polygon; }
    long long GetPointCount() const { return PointCount; }
    const std::vector<float> &GetHeights() const { return Heights; }

protected:
    xPolygonOnPlaneFunction();
    ~xPolygonOnPlaneFunction() override = default;

private:
    float ValueInFrame(const float p[3]) const;

    vtkSmartPointer<vtkImageData> Image;
    vtkSmartPointer<vtkPoints> Polygon;
    vtkSmartPointer<vtkTransform> PlaneTransform;
    long long PointCount = 0;
    std::vector<float> Heights;

    xPolygonOnPlaneFunction(const xPolygonOnPlaneFunction &) = delete;
    void operator=(const xPolygonOnPlaneFunction &) = delete;
};
