// A polyline addressed by one parameter t in [0, 1], proportional to the arc length or,
// for curves that run around an axis, to the angle swept about that axis.
//
// Construction copies the points (as floats) and stores for vertices 1 .. n - 1 the
// normalised cumulative measure (the parameter table); Length keeps the total before
// normalisation (the polyline length, or the swept angle in radians). In angular mode
// every vertex is projected onto the plane through the centre (the points' centroid when
// none is given) normal to the axis, and consecutive radial directions contribute their
// unsigned angle, so a curve that winds several times accumulates every turn. When the
// total is 0 (all points coincide, or all radial directions agree) the table holds
// non-numbers and only t = 0 and t = 1 give points.
//
// GetPoint(t) interpolates linearly within the first segment whose end parameter is at
// least t (exact float comparisons; t = 0 and t = 1 give the end vertices); t above 1 or
// not a number writes nothing; a negative t extrapolates the first segment.
//
// Persistence: element "PolyLineInterpolation" with children "Lenghts" (offset of the
// table blob), "Length", "Render", "NumOfPoints" and "Points" (offset of the points
// block). Reading refuses, and leaves the object as it was, when the points block cannot
// be read, when NumOfPoints disagrees with the points read or when the table does not
// hold one entry per point after the first.
//
// With Render on (only objects read from files that have it) a display pipeline shows
// the curve as an S-curve spline through its points; the owner places the actor.
//
// Thread safety: read-only after construction or reading; GetPoint, GetNearestVertex and
// GetVertex may run on several threads at once.
#pragma once

#include "OrvanCAD/core/xSerialize.h"

#include <vtkSmartPointer.h>

#include <vector>

class vtkActor;
class vtkParametricFunctionSource;
class vtkPoints;
class vtkPolyDataMapper;
class xSplineInterpolation;

class xPolyLineInterpolation : public xSerialize
{
public:
    xPolyLineInterpolation(vtkPoints *points, bool byAngle, const float axis[3], const float *centre, int render);
    xPolyLineInterpolation();
    ~xPolyLineInterpolation() override;

    // The point at t; with dir given, also the unit direction of the segment, and the
    // segment's length before normalising is returned (0 when no point is written).
    float GetPoint(float t, float point[3], float *dir = nullptr) const;
    // The vertex nearest to parameter t (vertex 0 when t addresses no segment).
    const float *GetNearestVertex(float t, long long &index) const;
    const float *GetVertex(long long index) const { return Coordinates.data() + 3 * index; }

    long long GetNumberOfPoints() const { return static_cast<long long>(Coordinates.size() / 3); }
    // n - 1 entries, entry i - 1 belonging to vertex i.
    const std::vector<float> &GetMeasures() const { return Table; }
    float GetLength() const { return Length; }
    bool GetRender() const { return Render; }
    vtkActor *GetActor() const;

    bool Read(const QDomElement &element, xLoadProject *context) override;
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override;
    void PostRead(xLoadProject *context) override;

private:
    void CreateRenderPipeline();
    bool ReadParts(const QDomElement &element, xLoadProject *context);
    // The segment i with t <= Table[i] and the local parameter in it; false when none.
    bool FindSegment(float t, long long &segment, float &u) const;

    vtkSmartPointer<vtkPolyDataMapper> Mapper;
    vtkSmartPointer<vtkActor> Actor;
    vtkSmartPointer<vtkParametricFunctionSource> Source;
    vtkSmartPointer<xSplineInterpolation> Spline;
    std::vector<float> Coordinates; // 3 per vertex
    std::vector<float> Table;
    float Length = 0.0f;
    long long NumOfPoints = 0;
    bool Render = false;
};
