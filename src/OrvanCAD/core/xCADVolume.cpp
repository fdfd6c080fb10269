#include "OrvanCAD/core/xCADVolume.h"

#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>

xCADVolume::xCADVolume() = default;
xCADVolume::~xCADVolume() = default;

void xCADVolume::SetImage(vtkImageData *image)
{
    m_image = image;
}

vtkImageData *xCADVolume::GetImage() const
{
    return m_image;
}

double xCADVolume::GetMinSpacing() const
{
    if (!m_image)
        return 0.0;
    const double *s = m_image->GetSpacing();
    return std::min({s[0], s[1], s[2]});
}

double xCADVolume::GetMaxSpacing() const
{
    if (!m_image)
        return 0.0;
    const double *s = m_image->GetSpacing();
    return std::max({s[0], s[1], s[2]});
}

void xCADVolume::SetCrossSection(const double origin[3], const double first[3], const double second[3])
{
    for (int c = 0; c < 3; ++c) {
        m_crossSection[c] = origin[c];
        m_crossSection[3 + c] = first[c];
        m_crossSection[6 + c] = second[c];
    }
}

void xCADVolume::SetDentalCurve(vtkPolyData *curve)
{
    m_dentalCurve = curve;
}

vtkPolyData *xCADVolume::GetDentalCurve() const
{
    return m_dentalCurve;
}

namespace {

// The curve's float points and normals, both of n tuples, or nulls.
bool CurveArrays(vtkPolyData *curve, vtkFloatArray *&points, vtkFloatArray *&normals)
{
    points = normals = nullptr;
    if (!curve || !curve->GetPoints())
        return false;
    auto *p = vtkFloatArray::FastDownCast(curve->GetPoints()->GetData());
    auto *n = vtkFloatArray::FastDownCast(curve->GetPointData()->GetArray("Normals"));
    if (!p || !n || n->GetNumberOfComponents() != 3 || n->GetNumberOfTuples() != p->GetNumberOfTuples() ||
        p->GetNumberOfTuples() < 1)
        return false;
    points = p;
    normals = n;
    return true;
}

} // namespace

long long xCADVolume::GetDentalCurveSampleCount() const
{
    vtkFloatArray *p, *n;
    return CurveArrays(m_dentalCurve, p, n) ? static_cast<long long>(p->GetNumberOfTuples()) : 0;
}

const float *xCADVolume::GetDentalCurvePoints() const
{
    vtkFloatArray *p, *n;
    return CurveArrays(m_dentalCurve, p, n) ? p->GetPointer(0) : nullptr;
}

const float *xCADVolume::GetDentalCurveNormals() const
{
    vtkFloatArray *p, *n;
    return CurveArrays(m_dentalCurve, p, n) ? n->GetPointer(0) : nullptr;
}
