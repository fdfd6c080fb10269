// Small stateless geometry helpers for vectors, angles, planes, lines, triangles,
// rectangles, rotations and transforms. Names ending in F work on floats, the others on
// doubles; twins behave alike except for their type's constants (epsilon 1.1920929e-7 /
// 2.220446049250313e-16, antiparallel threshold pi - 1e-5). Rotations are added to a
// vtkTransform through RotateWXYZ and follow its multiplication mode unless a function
// sets the mode itself. All functions are thread-safe on distinct arguments.
#pragma once

#include "OrvanCAD/mesh/PointRef.h"
#include "OrvanCAD/vtk/xPlanarTriangle.h"

#include <vector>

class QRect;
class vtkMatrix4x4;
class vtkParametricSpline;
class vtkPolyData;
class vtkTransform;

namespace xgeom {
constexpr float EpsilonF = 1.1920929e-7f;
constexpr double Epsilon = 2.220446049250313e-16;
constexpr float AntiparallelF = 3.1415827f;
constexpr double Antiparallel = 3.141582653589793;
constexpr float RadToDegF = 57.29578f;
constexpr double RadToDeg = 57.29577951308232;
constexpr float FloatMax = 3.4028235e38f;
} // namespace xgeom

// Scalars
int Clamp(int value, int low, int high);
float ClampF(float value, float low, float high);
double ClampD(double value, double low, double high);
float Max3F(float a, float b, float c);
float Min3F(float a, float b, float c);
float TunableSigmoid(float x, float k);
std::vector<double> LinearSpace(double a, double b, int count);

// Vectors and angles
float AngleBetweenF(const float a[3], const float b[3]);
double AngleBetween(const double a[3], const double b[3]);
bool PointsCoincideF(const float a[3], const float b[3]);
float TriangleNormalF(const float a[3], const float b[3], const float c[3], float normal[3]);
double TriangleNormal(const double a[3], const double b[3], const double c[3], double normal[3]);
void PerpendicularVector(const float d[3], float out[3]);
void PerpendicularFrame(const double d[3], double outX[3], double outY[3]);
void TrackballProject(double v[3]);
int OrientPairAboutXAxis(double v[3], double w[3]);

// Planes, lines and distances
void ProjectPointOnPlaneF(const float p[3], const float o[3], const float n[3], float out[3]);
// out = R (point - origin), R the rotation that turns the normal onto +z (about the axis
// (ny, -nx, 0)): x and y are the in-plane coordinates. A normal along -z negates all three.
void PlaneCoordinatesF(const float origin[3], const float normal[3], const float point[3], float out[3]);
void ProjectPointOnPlane(const double p[3], const double o[3], const double n[3], double out[3]);
void IntersectLinePlane(const double n[3], const double o[3], const double p0[3], const double d[3], double out[3]);
int IntersectSegmentPlane(const double n[3], const double o[3], const double a[3], const double b[3], double out[3]);
void MirrorPointAcrossPlaneF(const float p[3], const float c[3], const float n[3], float out[3], float offset,
                             float scale);
void MirrorPointAcrossPlane(const double p[3], const double c[3], const double n[3], double out[3], double offset,
                            double scale);
float ClosestPointsOfLinesF(const float a0[3], const float a1[3], const float b0[3], const float b1[3], float onA[3],
                            float onB[3], float &s, float &t);
float ClosestPointsOfRaysF(const float p0[3], const float d0[3], const float p1[3], const float d1[3],
                           float onFirst[3]);
float DistanceToSegmentSquaredF(const float p[3], const float a[3], const float b[3], float &t,
                                float closest[3] = nullptr);
float DistanceToClosedPolylineSquaredF(long long count, const float *points, const float p[3]);
float ClosestSegmentOfClosedPolylineF(long long count, const float *points, const float p[3], float &t,
                                      long long &index);
bool BoundsContainPointF(const float bounds[6], const float p[3]);
bool ClipLineToRect(const double p1[2], const double p2[2], const QRect &rect, double q1[2], double q2[2]);
bool PointInRectangle(const double c0[3], const double c1[3], const double c3[3], const double p[3]);
bool IntersectRectangles(const double a[4][3], const double b[4][3], double q1[3], double q2[3]);
bool CircumcircleF(const float a[3], const float b[3], const float c[3], float &radius, float centre[3]);
bool Circumcircle(const double a[3], const double b[3], const double c[3], double &radius, double centre[3]);

// Rotations, frames and transforms
void RotateTransformFromToF(const float a[3], const float b[3], vtkTransform *transform);
// Replaces target by a closed polyline of count points (at least 3) on the circle of
// radius about the origin in the plane z = 0, the first point on +x, counter-clockwise.
void MakeCirclePolyline(vtkPolyData *target, float radius, int count);
void RotateTransformFromTo(const double a[3], const double b[3], vtkTransform *transform);
void RotateFromToFallbackAxisF(const float a[3], const float b[3], const float f[3], vtkTransform *transform);
void RotateFromToFallbackAxis(const double a[3], const double b[3], const double f[3], vtkTransform *transform);
void AlignDirectionsF(const float a[3], const float a2[3], const float b[3], const float b2[3],
                      vtkTransform *transform);
void AlignDirections(const double a[3], const double a2[3], const double b[3], const double b2[3],
                     vtkTransform *transform);
void CopyRotation(vtkTransform *source, vtkTransform *target);
void RelativeRotationF(vtkTransform *t1, vtkTransform *t2, vtkTransform *t3);
void AlignPlaneToXYF(const float origin[3], const float normal[3], vtkTransform *transform);
void ToDirectionFrameF(const float p[3], const float d[3], const float q[3], float out[3]);
void AxisAngleToMatrix(double axis[3], double angle, double matrix[3][4]);
double ApplyRotationTransposed(double v[3], const double matrix[3][4]);
void RotatePointAboutAxis(const double p[3], double angle, const double axis[3], const double c[3], double out[3]);
void MatrixToQuaternionF(float q[4], vtkMatrix4x4 *matrix);
void MatrixToQuaternion(double q[4], vtkMatrix4x4 *matrix);
void QuaternionBetweenFrames(double q[4], const double x1[3], const double y1[3], const double z1[3],
                             const double x2[3], const double y2[3], const double z2[3]);
void TransformBounds(const PointRef &bounds, vtkTransform *transform);
void TransformToMatrixF(vtkTransform *transform, float out[16]);
float TransformLengthF(vtkTransform *transform, float length);

// Sizes and curves
void ComputeManipulatorSizes(double &radius, double &thickness);
void ComputeManipulatorSizesF(float &radius, float &thickness);
void SplineTangentAtPoint(vtkParametricSpline *spline, int index, float tangent[3], int samples);
