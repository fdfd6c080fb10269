// Small 3-vector helpers on plain double arrays, shared by the browser's import and the
// viewer's volume repair, views and scene objects.
//
// Vectors are double[3]; a 3 x 4 matrix is double[3][4] (rotation in the left 3 x 3,
// translation in the last column). Pure functions, except Normalize and GetBLOrientation,
// which tell the user about a degenerate input with a message box (GUI thread only then).
#pragma once

// Angles in radians, with the program's fixed value of pi.
double DegToRad(double degrees);
double RadToDeg(double radians);

void CopyPoint(const double from[3], double to[3]);
double Dot(const double a[3], const double b[3]);
// Sum of |a_i b_i|.
double AbsDot(const double a[3], const double b[3]);
// a x b; out may alias neither input.
void Cross(const double a[3], const double b[3], double out[3]);
// a x b, normalised when longer than 1e-5.
void NormalizedCross(const double a[3], const double b[3], double out[3]);
double Norm(const double v[3]);
double Norm(const double a[3], const double b[3]); // |a - b|
// Scales v to unit length; below 1e-6 leaves it and shows "Normalize: zero vector!".
void Normalize(double v[3]);
// a + b (and v·s) into out, or into the first argument when out is null.
void AddVectors(double a[3], const double b[3], double out[3] = nullptr);
void ScaleVector(double v[3], double s, double out[3] = nullptr);
void SubtractVectors(const double a[3], const double b[3], double out[3]);

// Angle between two unit directions: acos of their clamped dot product.
double VectorAngle(const double a[3], const double b[3]);
// As VectorAngle, negative when (a x b) . n < 0.
double SignedAngle(const double a[3], const double b[3], const double n[3]);
// Signed angle in [-pi/2, pi/2] of a - centre and b - centre (asin of the sine); 0 when
// either is not longer than 1e-6; negative when the normalised cross product has the sign
// of the reference axis on that axis' largest component.
double GetAngle(const double a[3], const double b[3], const double centre[3], const double reference[3]);

void ProjectOnPlane(const double point[3], double out[3], const double normal[3], const double planePoint[3]);
// The sample of the polyline (count points) where the plane through point with the normal
// crosses it, the crossing nearest the point (of the two samples around a crossing, the one
// nearer the plane); without any crossing the sample nearest the plane. -1 without points.
int FindCurveCrossing(const double normal[3], const double point[3], const double *points, int count);
// The box from the origin to extent, projected onto the line through point along
// direction: lower gets the corner the direction points away from, upper the one it points
// to. A zero direction gives the point twice.
void ProjectBoundsOnLine(const double direction[3], const double point[3], const double extent[3], double lower[3],
                         double upper[3]);
// Rotation about an axis (normalised here; an axis shorter than 1e-6 gives no rotation:
// the identity with zero translation).
void RotationMatrixFromAxisAngle(const double axis[3], double angle, double out[3][4]);
void RotatePointAboutAxis(const double point[3], double angle, const double axis[3], const double centre[3],
                          double out[3]);
// v as a row vector times the 3 x 3 part, normalised into v; returns the length before.
double TransformDirectionNormalized(double v[3], const double matrix[3][4]);

// Buccal/lingual orientation of a cross-section direction d: r = (0, 1, 0) x d. A length of
// r not above 1e-5 shows " GetBLOrientation Norm(rot) < _EPS" and answers 0 (nothing
// changes); else with r normalised, r.z > 0 reverses d and answers -1, otherwise the third
// axis is reversed and the answer is 1. The point and the second axis are not used.
int GetBLOrientation(const double point[3], double d[3], double second[3], double third[3]);
// The answer GetBLOrientation would give for d, changing nothing and showing nothing.
int BLOrientationCode(const double d[3]);

// Order of the n positions of one axis in an axis-major list (all x, all y, all z):
// 1 ascending, 2 descending or all equal, 0 unordered.
int GetSliceOrder(const double *positions, int n, int axis);
// Sorts the slices ascending on the axis, moving all three coordinates of a slice
// together; true when anything moved.
bool SortSlicePositions(double *positions, int n, int axis);
