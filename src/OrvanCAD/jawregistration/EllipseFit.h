// Least-squares ellipse fit of planar points, and a plain view over the arrays of a
// triangle mesh.
//
// FitEllipse: the conic A x^2 + B xy + C y^2 + D x + E y = 1 through the points centred
// on their mean, by the normal equations of its five coefficients (vtkMath's least
// squares solver); the axes are turned by phi = atan(B / (C - A)) / 2 unless the cross
// term is small against A and C (relative size below Tolerance). It fails (false) for
// fewer than 5 points, a conic that is not an ellipse, or a semi-axis that is not a
// positive finite number. A point at parameter t lies at
// (CenterX + a cos t G + b sin t F, CenterY + b sin t G - a cos t F), G = cos phi,
// F = sin phi. The perimeter is Ramanujan's second approximation.
//
// Thread safety: pure functions.
#pragma once

#include <vtkType.h>

class vtkPoints2D;
class vtkPolyData;

struct EllipseFit {
    float SemiAxisA = 0;
    float SemiAxisB = 0;
    float Angle = 0;
    float RotatedCenterX = 0, RotatedCenterY = 0;
    float CenterX = 0, CenterY = 0;
    float MajorAxis = 0;
    float MinorAxis = 0;
    float Perimeter = 0;
    float Tolerance = 0; // input
};

bool FitEllipse(EllipseFit &fit, vtkPoints2D *points);

// The arrays of a triangle mesh, without a copy: valid while the mesh is unchanged.
// Triangles holds three point ids per triangle; a mesh with a cell that is not a
// triangle gives an empty view (no triangles).
struct TriangleMeshView {
    void *UserData = nullptr;
    const vtkIdType *Triangles = nullptr;
    int NumberOfTriangles = 0;
    const float *Points = nullptr; // three floats per point, null unless the points are float
    vtkIdType NumberOfPoints = 0;
};

void MakeTriangleMeshView(TriangleMeshView &view, vtkPolyData *mesh, void *userData);
