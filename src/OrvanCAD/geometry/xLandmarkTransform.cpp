#include "OrvanCAD/geometry/xLandmarkTransform.h"

#include <vtkFloatArray.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>

#include <cmath>
#include <utility>
#include <vector>

vtkStandardNewMacro(xLandmarkTransform);

namespace {
namespace landmark_detail {

void ReadFloatPoint(vtkPoints *points, vtkIdType i, float out[3])
{
    double p[3];
    points->GetPoint(i, p);
    out[0] = static_cast<float>(p[0]);
    out[1] = static_cast<float>(p[1]);
    out[2] = static_cast<float>(p[2]);
}

// Quaternion of the smallest rotation that turns the direction of the first two source
// points into that of the first two target points (half angle in single precision).
void TwoPointQuaternion(vtkPoints *source, vtkPoints *target, double q[4])
{
    float s0[3], s1[3], t0[3], t1[3];
    ReadFloatPoint(source, 0, s0);
    ReadFloatPoint(source, 1, s1);
    ReadFloatPoint(target, 0, t0);
    ReadFloatPoint(target, 1, t1);
    double ds[3], dt[3];
    for (int k = 0; k < 3; ++k) {
        ds[k] = double(s1[k]) - s0[k];
        dt[k] = double(t1[k]) - t0[k];
    }
    vtkMath::Normalize(ds);
    vtkMath::Normalize(dt);
    double axis[3];
    vtkMath::Cross(ds, dt, axis);
    const double r = vtkMath::Norm(axis);
    const double theta = std::atan2(r, vtkMath::Dot(ds, dt));
    const float half = static_cast<float>(theta / 2.0);
    const float c = std::cos(half), s = std::sin(half);
    q[0] = c;
    if (r != 0.0) {
        for (int k = 0; k < 3; ++k)
            q[k + 1] = axis[k] * s / r;
    } else { // a turn by 180 degrees: about the first perpendicular of ds
        double perpendicular[3];
        vtkMath::Perpendiculars(ds, perpendicular, nullptr, 0.0);
        for (int k = 0; k < 3; ++k)
            q[k + 1] = perpendicular[k] * s;
    }
}

void QuaternionToMatrix(const double q[4], double m[3][3])
{
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    const double ww = w * w, wx = w * x, wy = w * y, wz = w * z;
    const double xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z;
    m[0][0] = ww + xx - yy - zz;
    m[1][0] = 2.0 * (wz + xy);
    m[2][0] = 2.0 * (-wy + xz);
    m[0][1] = 2.0 * (-wz + xy);
    m[1][1] = ww - xx + yy - zz;
    m[2][1] = 2.0 * (wx + yz);
    m[0][2] = 2.0 * (wy + xz);
    m[1][2] = 2.0 * (-wx + yz);
    m[2][2] = ww - xx - yy + zz;
}

} // namespace landmark_detail
} // namespace

using namespace landmark_detail;

xLandmarkTransform::xLandmarkTransform()
{
    DefaultWeights = vtkFloatArray::New();
}

xLandmarkTransform::~xLandmarkTransform()
{
    if (SourceLandmarks)
        SourceLandmarks->UnRegister(this);
    if (TargetLandmarks)
        TargetLandmarks->UnRegister(this);
    if (Weights)
        Weights->UnRegister(this);
    DefaultWeights->Delete();
}

void xLandmarkTransform::SetSourceLandmarks(vtkPoints *points)
{
    if (points == SourceLandmarks)
        return;
    if (SourceLandmarks)
        SourceLandmarks->UnRegister(this);
    SourceLandmarks = points;
    if (SourceLandmarks)
        SourceLandmarks->Register(this);
    const vtkIdType n = points ? points->GetNumberOfPoints() : 0;
    if (DefaultWeights->GetNumberOfTuples() != n) {
        DefaultWeights->SetNumberOfComponents(1);
        DefaultWeights->SetNumberOfTuples(n);
        DefaultWeights->FillValue(1.0f);
        if (Weights != DefaultWeights) {
            if (Weights)
                Weights->UnRegister(this);
            Weights = DefaultWeights;
            Weights->Register(this);
        }
    }
    Modified();
}

void xLandmarkTransform::SetTargetLandmarks(vtkPoints *points)
{
    if (points == TargetLandmarks)
        return;
    if (TargetLandmarks)
        TargetLandmarks->UnRegister(this);
    TargetLandmarks = points;
    if (TargetLandmarks)
        TargetLandmarks->Register(this);
    Modified();
}

void xLandmarkTransform::SetWeights(vtkDataArray *weights)
{
    if (weights == Weights)
        return;
    if (Weights)
        Weights->UnRegister(this);
    Weights = weights;
    if (Weights)
        Weights->Register(this);
    Modified();
}

void xLandmarkTransform::SetMode(int mode)
{
    if (mode != Mode) {
        Mode = mode;
        Modified();
    }
}

const char *xLandmarkTransform::GetModeAsString()
{
    switch (Mode) {
    case RigidBody:
        return "RigidBody";
    case Similarity:
        return "Similarity";
    case Affine:
        return "Affine";
    default:
        return "Unrecognized";
    }
}

void xLandmarkTransform::Inverse()
{
    std::swap(SourceLandmarks, TargetLandmarks);
    Modified();
}

vtkMTimeType xLandmarkTransform::GetMTime()
{
    vtkMTimeType result = vtkLinearTransform::GetMTime();
    if (SourceLandmarks)
        result = std::max(result, SourceLandmarks->GetMTime());
    if (TargetLandmarks)
        result = std::max(result, TargetLandmarks->GetMTime());
    return result;
}

vtkAbstractTransform *xLandmarkTransform::MakeTransform()
{
    return xLandmarkTransform::New();
}

void xLandmarkTransform::InternalDeepCopy(vtkAbstractTransform *transform)
{
    auto *other = static_cast<xLandmarkTransform *>(transform);
    SetMode(other->Mode);
    SetSourceLandmarks(other->SourceLandmarks);
    SetTargetLandmarks(other->TargetLandmarks);
    Modified();
}

void xLandmarkTransform::InternalUpdate()
{
    if (!SourceLandmarks || !TargetLandmarks) {
        Matrix->Identity();
        return;
    }
    const vtkIdType n = SourceLandmarks->GetNumberOfPoints();
    if (n != TargetLandmarks->GetNumberOfPoints()) {
        vtkErrorMacro("Update: Source and Target Landmarks contain a different number of points");
        return;
    }
    if (n == 0) {
        Matrix->Identity();
        return;
    }
    if (Weights == DefaultWeights && DefaultWeights->GetNumberOfTuples() != n) {
        // the landmark set grew or shrank in place: the own weights stay all 1.0
        DefaultWeights->SetNumberOfTuples(n);
        DefaultWeights->FillValue(1.0f);
    }
    if (!Weights || Weights->GetNumberOfTuples() < n) {
        vtkErrorMacro("Update: the weights hold fewer values than there are landmark pairs");
        return;
    }
    std::vector<float> s(static_cast<size_t>(3 * n)), t(static_cast<size_t>(3 * n)), w(static_cast<size_t>(n));
    double sum = 0.0, cs[3] = {0, 0, 0}, ct[3] = {0, 0, 0};
    for (vtkIdType i = 0; i < n; ++i) {
        float *si = s.data() + 3 * i, *ti = t.data() + 3 * i;
        ReadFloatPoint(SourceLandmarks, i, si);
        ReadFloatPoint(TargetLandmarks, i, ti);
        const float wi = static_cast<float>(Weights->GetComponent(i, 0));
        w[static_cast<size_t>(i)] = wi;
        sum += wi;
        for (int k = 0; k < 3; ++k) {
            cs[k] += static_cast<float>(wi * si[k]);
            ct[k] += static_cast<float>(wi * ti[k]);
        }
    }
    if (sum == 0.0 || !std::isfinite(sum)) {
        vtkErrorMacro("Update: the landmark weights sum to zero");
        return;
    }
    for (int k = 0; k < 3; ++k) {
        cs[k] /= sum;
        ct[k] /= sum;
    }
    if (n == 1) {
        Matrix->Identity();
        for (int k = 0; k < 3; ++k)
            Matrix->Element[k][3] = ct[k] - cs[k];
        Matrix->Modified();
        return;
    }
    double M[3][3] = {}, AAT[3][3] = {}, sa = 0.0, sb = 0.0;
    for (vtkIdType i = 0; i < n; ++i) {
        const double v = w[static_cast<size_t>(i)] / sum;
        double a[3], b[3];
        for (int k = 0; k < 3; ++k) {
            a[k] = s[static_cast<size_t>(3 * i + k)] - cs[k];
            b[k] = t[static_cast<size_t>(3 * i + k)] - ct[k];
        }
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                M[r][c] += v * a[r] * b[c];
                if (Mode == Affine)
                    AAT[r][c] += v * a[r] * a[c];
            }
        sa += v * vtkMath::Dot(a, a);
        sb += v * vtkMath::Dot(b, b);
    }
    if (Mode == Affine) {
        vtkMath::Invert3x3(AAT, AAT);
        vtkMath::Multiply3x3(AAT, M, M);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                Matrix->Element[r][c] = M[c][r];
    } else {
        const double scale = std::sqrt(sb / sa);
        double data[4][4], *N[4] = {data[0], data[1], data[2], data[3]};
        N[0][0] = M[0][0] + M[1][1] + M[2][2];
        N[1][1] = M[0][0] - M[1][1] - M[2][2];
        N[2][2] = -M[0][0] + M[1][1] - M[2][2];
        N[3][3] = -M[0][0] - M[1][1] + M[2][2];
        N[0][1] = N[1][0] = M[1][2] - M[2][1];
        N[0][2] = N[2][0] = M[2][0] - M[0][2];
        N[0][3] = N[3][0] = M[0][1] - M[1][0];
        N[1][2] = N[2][1] = M[0][1] + M[1][0];
        N[1][3] = N[3][1] = M[2][0] + M[0][2];
        N[2][3] = N[3][2] = M[1][2] + M[2][1];
        double vectors[4][4], *V[4] = {vectors[0], vectors[1], vectors[2], vectors[3]}, values[4];
        vtkMath::JacobiN(N, 4, values, V);
        double q[4];
        if (values[0] == values[1] || n == 2) {
            TwoPointQuaternion(SourceLandmarks, TargetLandmarks, q);
        } else {
            for (int k = 0; k < 4; ++k)
                q[k] = V[k][0];
        }
        double R[3][3];
        QuaternionToMatrix(q, R);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                Matrix->Element[r][c] = Mode != RigidBody ? R[r][c] * scale : R[r][c];
    }
    for (int r = 0; r < 3; ++r)
        Matrix->Element[r][3] =
            ct[r] - (Matrix->Element[r][0] * cs[0] + Matrix->Element[r][1] * cs[1] + Matrix->Element[r][2] * cs[2]);
    Matrix->Element[3][0] = Matrix->Element[3][1] = Matrix->Element[3][2] = 0.0;
    Matrix->Element[3][3] = 1.0;
    Matrix->Modified();
}

void xLandmarkTransform::PrintSelf(ostream &os, vtkIndent indent)
{
    vtkLinearTransform::PrintSelf(os, indent);
    os << indent << "Mode: " << GetModeAsString() << "\n";
    os << indent << "SourceLandmarks: " << SourceLandmarks << "\n";
    if (SourceLandmarks)
        SourceLandmarks->PrintSelf(os, indent.GetNextIndent());
    os << indent << "TargetLandmarks: " << TargetLandmarks << "\n";
    if (TargetLandmarks)
        TargetLandmarks->PrintSelf(os, indent.GetNextIndent());
}
