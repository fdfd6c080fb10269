// xDentalCurveFunction: the implicit function of the surface through the dental curve.
//
// The value at x is the signed distance from x to the plane of the curve sample nearest
// to x (measured in 3D), along that sample's normal, in single precision; the gradient is
// that normal. Its zero set is the curved panoramic surface. The samples are copied from
// the CAD volume's dental curve (mapped through the curve transform when one is set);
// UpdateSamples (or Refresh) re-reads them when the curve changed by 1e-5 or more, or
// changed its sample count, and otherwise changes nothing, not even the modification time.
// Without samples the value and the gradient are 0.
//
// Thread safety: evaluations may run from many threads at once, as long as no
// UpdateSamples runs at the same time. The volume and the transform are borrowed and must
// outlive every later UpdateSamples.
#pragma once

#include <vtkImplicitFunction.h>
#include <vtkSmartPointer.h>

#include <vector>

class vtkLinearTransform;
class vtkPolyData;
class vtkStaticPointLocator2;
class xCADVolume;

class xDentalCurveFunction : public vtkImplicitFunction
{
public:
    static xDentalCurveFunction *New();
    vtkTypeMacro(xDentalCurveFunction, vtkImplicitFunction);

    // Stores the volume and the transform (may be null), then updates the samples.
    bool SetCurve(xCADVolume *curve, vtkLinearTransform *transform);
    // Answers true when the samples were rebuilt.
    bool UpdateSamples();
    bool Refresh() { return UpdateSamples(); }

    using vtkImplicitFunction::EvaluateFunction;
    double EvaluateFunction(double x[3]) override;
    void EvaluateGradient(double x[3], double g[3]) override;

    vtkIdType GetSampleCount() const { return SampleCount; }
    vtkPolyData *GetSamplePoints() const { return SamplePoints; }

protected:
    xDentalCurveFunction();
    ~xDentalCurveFunction() override;

    vtkSmartPointer<vtkStaticPointLocator2> SampleLocator;
    vtkSmartPointer<vtkPolyData> SamplePoints;
    std::vector<float> SampleNormals;
    vtkIdType SampleCount = 0;
    xCADVolume *Curve = nullptr;
    vtkLinearTransform *CurveTransform = nullptr;

private:
    vtkIdType NearestSample(const double x[3]) const;

    xDentalCurveFunction(const xDentalCurveFunction &) = delete;
    void operator=(const xDentalCurveFunction &) = delete;
};
