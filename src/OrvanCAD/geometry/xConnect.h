// The triangle surface joining two closed curves of equal point count, point i of the
// first to point i of the second, along a profile curve chosen by the subclass.
//
// The constructor copies both curves and builds the topology into the caller's output:
// column i (i = 0 .. m-2, m the first curve's point count; the last point repeats the
// first and makes no column) holds n + 1 profile points, point i(n+1) + j at parameter
// j/n from A_i to B_i; two triangles per profile segment join each column to the one
// before, column 0 to column m-2, so the ring is closed. Build writes the coordinates.
//
// Unusable input leaves the output untouched and Build does nothing: an empty first or
// second curve, a second curve with fewer points than the first, or n <= 0. A first curve
// of one point gives an output with no points and no triangles.
//
// Thread safety: one thread at a time; the output stays the caller's.
#pragma once

#include <vtkSmartPointer.h>

#include <memory>

class vtkPoints;
class vtkPolyData;
class xInterpolation;

class xConnect
{
public:
    xConnect(vtkPolyData *output, vtkPoints *first, vtkPoints *second, const float direction[3], int segments);
    virtual ~xConnect();
    xConnect(const xConnect &) = delete;
    xConnect &operator=(const xConnect &) = delete;

    void Build();

protected:
    virtual std::shared_ptr<xInterpolation> CreateInterpolation(const float start[3], const float end[3]) = 0;

    vtkSmartPointer<vtkPoints> First;
    vtkSmartPointer<vtkPoints> Second;
    int Segments = 0;
    float Direction[3] = {0, 0, 0};
    vtkPolyData *Output = nullptr;

private:
    void BuildTopology();
    bool Usable() const;
};

// Profiles along the direction first, a rounded corner of the given radius, then across.
class xRoundConnect : public xConnect
{
public:
    xRoundConnect(vtkPolyData *output, vtkPoints *first, vtkPoints *second, const float direction[3], float radius,
                  int segments);

protected:
    std::shared_ptr<xInterpolation> CreateInterpolation(const float start[3], const float end[3]) override;

private:
    float Radius = 0.0f;
};
