#include "OrvanCAD/reslice/xDentalCurveFunction.h"

#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"

#include <vtkFloatArray.h>
#include <vtkLinearTransform.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cmath>
#include <mutex>

vtkStandardNewMacro(xDentalCurveFunction);

namespace {

// The curve transform as a matrix for the points and the inverse transpose of its 3x3
// part for the normals, taken once on the calling thread (the kernels read only these).
struct CurveMapping {
    bool Active = false;
    double M[4][4];
    double N[3][3];

    explicit CurveMapping(vtkLinearTransform *t)
    {
        if (!t)
            return;
        t->Update();
        vtkMatrix4x4 *m = t->GetMatrix();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                M[r][c] = m->GetElement(r, c);
        double a[3][3], inv[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                a[r][c] = M[r][c];
        vtkMath::Invert3x3(a, inv);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                N[r][c] = inv[c][r];
        Active = true;
    }

    void Map(const float *p, const float *n, float P[3], float Nout[3]) const
    {
        if (!Active) {
            for (int a = 0; a < 3; ++a) {
                P[a] = p[a];
                Nout[a] = n[a];
            }
            return;
        }
        double w = M[3][0] * p[0] + M[3][1] * p[1] + M[3][2] * p[2] + M[3][3];
        if (w == 0.0)
            w = 1.0;
        for (int r = 0; r < 3; ++r)
            P[r] = static_cast<float>((M[r][0] * p[0] + M[r][1] * p[1] + M[r][2] * p[2] + M[r][3]) / w);
        double v[3];
        for (int r = 0; r < 3; ++r)
            v[r] = N[r][0] * n[0] + N[r][1] * n[1] + N[r][2] * n[2];
        const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int r = 0; r < 3; ++r)
            Nout[r] = static_cast<float>(len > 0.0 ? v[r] / len : v[r]);
    }
};

float Distance(const float a[3], const float *b)
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

xDentalCurveFunction::xDentalCurveFunction()
{
    SamplePoints = vtkSmartPointer<xPolyData>::New();
    xPolyData::ResetToEmptyMesh(SamplePoints);
    SampleLocator = vtkSmartPointer<vtkStaticPointLocator2>::New();
}

xDentalCurveFunction::~xDentalCurveFunction() = default;

bool xDentalCurveFunction::SetCurve(xCADVolume *curve, vtkLinearTransform *transform)
{
    Curve = curve;
    CurveTransform = transform;
    return UpdateSamples();
}

bool xDentalCurveFunction::UpdateSamples()
{
    if (!Curve)
        return false;
    const vtkIdType n = static_cast<vtkIdType>(Curve->GetDentalCurveSampleCount());
    const float *points = Curve->GetDentalCurvePoints();
    const float *normals = Curve->GetDentalCurveNormals();
    if (n > 0 && (!points || !normals))
        return false;
    const CurveMapping mapping(CurveTransform);
    const double eps = 1e-5;

    if (SamplePoints->GetNumberOfPoints() > 0 && !SampleNormals.empty() && n == SampleCount) {
        const float *cached = xPolyData::GetPointsPointer(SamplePoints);
        const float *cachedNormals = SampleNormals.data();
        std::mutex mutex;
        bool changed = false;
        tbb::parallel_for(
            tbb::blocked_range<vtkIdType>(0, n, 1),
            [&](const tbb::blocked_range<vtkIdType> &r) {
                bool found = false;
                for (vtkIdType i = r.begin(); i < r.end() && !found; ++i) {
                    float P[3], N[3];
                    mapping.Map(points + 3 * i, normals + 3 * i, P, N);
                    const double d1 = Distance(P, cached + 3 * i);
                    if (d1 < eps)
                        found = !(static_cast<double>(Distance(N, cachedNormals + 3 * i)) < eps);
                    else
                        found = true; // also NaN
                }
                std::lock_guard<std::mutex> lock(mutex);
                changed = changed || found;
            },
            tbb::auto_partitioner());
        if (!changed)
            return false;
    }

    xPolyData::ResetToEmptyMesh(SamplePoints);
    SampleNormals.clear();
    SampleCount = n;
    SamplePoints->GetPoints()->SetNumberOfPoints(n);
    SampleNormals.assign(static_cast<size_t>(3 * n), 0.0f);
    if (n > 0) {
        float *cached = xPolyData::GetPointsPointer(SamplePoints);
        float *cachedNormals = SampleNormals.data();
        tbb::parallel_for(
            tbb::blocked_range<vtkIdType>(0, n, 1),
            [&](const tbb::blocked_range<vtkIdType> &r) {
                for (vtkIdType i = r.begin(); i < r.end(); ++i)
                    mapping.Map(points + 3 * i, normals + 3 * i, cached + 3 * i, cachedNormals + 3 * i);
            },
            tbb::auto_partitioner());
    }
    SamplePoints->GetPoints()->Modified();
    SampleLocator = vtkSmartPointer<vtkStaticPointLocator2>::New();
    if (n > 0) {
        SampleLocator->SetDataSet(SamplePoints);
        SampleLocator->BuildLocator();
    }
    this->Modified();
    return true;
}

vtkIdType xDentalCurveFunction::NearestSample(const double x[3]) const
{
    if (SampleCount < 1 || !SampleLocator->IsBuilt())
        return -1;
    return SampleLocator->FindClosestPoint(x);
}

double xDentalCurveFunction::EvaluateFunction(double x[3])
{
    const vtkIdType i = NearestSample(x);
    if (i < 0)
        return 0.0;
    const float *p = xPolyData::GetPointsPointer(SamplePoints) + 3 * i;
    const float *n = SampleNormals.data() + 3 * i;
    const float xf[3] = {static_cast<float>(x[0]), static_cast<float>(x[1]), static_cast<float>(x[2])};
    const float v = ((xf[1] - p[1]) * n[1] + (xf[0] - p[0]) * n[0]) + (xf[2] - p[2]) * n[2];
    return static_cast<double>(v);
}

void xDentalCurveFunction::EvaluateGradient(double x[3], double g[3])
{
    const vtkIdType i = NearestSample(x);
    if (i < 0) {
        g[0] = g[1] = g[2] = 0.0;
        return;
    }
    const float *n = SampleNormals.data() + 3 * i;
    for (int a = 0; a < 3; ++a)
        g[a] = n[a];
}
