// xCutSelection: cuts a triangle mesh along a closed curve drawn on it and builds surfaces
// along the cut.
//
// The working copy of the mesh is cleaned once at construction. CutMeshInsideLoop writes
// the part of the mesh that the curve encloses (the smaller of the two regions the curve
// splits the mesh into) to the result; OffsetCutBoundary then widens that part by a band
// of the given width beyond the curve (measured to the curve in space), so that a later
// cut along the curve trims it back cleanly. BuildBaseSurface builds a wall ring along the
// curve: rows of points across the mesh surface at each curve point, spread over the
// profile record's distances and tilted by its angle; the caller's meshes stay in the
// mesh's frame.
//
// Thread safety: one object per thread; TuningValues are process-wide and written only
// while no cut runs.
#pragma once

#include <vtkSmartPointer.h>

#include <array>
#include <cstdint>

class vtkPoints;
class vtkPolyData;
class xVisualObject;

class xCutSelection
{
public:
    // Nine process-wide integers the cut reads each time it runs (callers write the third
    // to eighth before starting a cut).
    static std::array<std::int32_t, 9> TuningValues;

    // mesh and curve are in one frame; result (and selection, when given) receive the cut.
    // Modes 0, 1, 5 and 8 (8: the second direction guides the cut).
    xCutSelection(vtkPolyData *mesh, vtkPolyData *result, vtkPolyData *selection, vtkPoints *curve, int mode);
    ~xCutSelection();
    xCutSelection(const xCutSelection &) = delete;
    xCutSelection &operator=(const xCutSelection &) = delete;

    void SetDirection(const float direction[3]);
    void SetSecondDirection(const float direction[3]);
    void SetCutDirection(const float direction[3]);

    // The enclosed part of the mesh into the result (nothing for a curve of fewer than 3
    // points or an unusable mesh); true when the result has triangles.
    bool CutMeshInsideLoop(bool useSecondDirection);
    // With a usable result, a non-zero distance and a curve of more than two points: the
    // result becomes the part of the mesh inside the curve or within distance of it.
    void OffsetCutBoundary(float distance);
    // A wall ring along the (closed) curve into output: record[0] below and record[2] above
    // the surface along its normal at each curve point, tilted outward by record[5]; with
    // drop the last row is moved by -record[4] along drop. label may be null.
    void BuildBaseSurface(xVisualObject *label, vtkPolyData *output, const double record[6], const float *direction,
                          const float *drop);

    vtkPolyData *GetWorkingMesh() const { return m_working; }

private:
    void ComputeLoopScalars();

    vtkSmartPointer<vtkPolyData> m_working;
    vtkSmartPointer<vtkPolyData> m_scalars; // the working mesh with the signed loop distance
    vtkPolyData *m_result;
    vtkPolyData *m_selection;
    vtkPoints *m_curve;
    int m_mode;
    float m_direction[3] = {0, 0, 1};
    float m_secondDirection[3] = {0, 0, 1};
    float m_cutDirection[3] = {0, 0, 1};
    bool m_hasCutDirection = false;
};
