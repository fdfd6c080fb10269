// xCreateGingivaBaseProgress: the job that builds a base under a gum scan along a closed
// curve of its vertices.
//
// Run: the curve through the path's vertices; with the re-frame flag the scan gets a new
// frame whose -x axis follows the mean direction of the gum band around the curve (the
// band: vertices within 2 mm of the curve along the surface, its normals smoothed), which
// also becomes the scan's undercut direction; then the scan is cut inside the curve (cut
// output), a first base surface is built along the curve, the cut is widened by d2, the
// curve is offset outward by d1 + 0.1 and, with a second output, a second base surface is
// built along the offset curve. Progress 10, 20, 60, 70, 90 and 100 %. All outputs are in
// the scan's local frame.
//
// Run answers (Succeeded) false, leaving the outputs empty, when the scan has no usable
// mesh, the path names no vertex or the cut inside the curve is empty; the re-framing is
// skipped when no band could be computed.
//
// Thread safety: Run on one worker thread; the label and meshes are not used elsewhere
// meanwhile. The band fills and the smoothing are parallel loops.
#pragma once

#include "OrvanCAD/core/xLambdaProgress.h"

#include <vtkType.h>

#include <vector>

class vtkPoints;
class vtkPolyData;
class xMeshLabel;

class xCreateGingivaBaseProgress : public xProgress
{
    Q_OBJECT
public:
    xCreateGingivaBaseProgress(xMeshLabel *label, double d1, double d2, const std::vector<vtkIdType> *pathIds,
                               vtkPolyData *firstOutput, vtkPolyData *secondOutput, vtkPolyData *cutOutput,
                               bool reframe, bool flip);
    ~xCreateGingivaBaseProgress() override;

    void SetCutDirection(const float direction[3]);
    void SetDropDistance(float distance);
    void SetSecondLength(float length);
    void SetProfileAngle(float angle);

    void Run() override { m_succeeded = Execute(); }
    void Cancel() override {}
    bool Succeeded() const { return m_succeeded; }
    // The whole job on the calling thread.
    bool Execute();

private:
    void Report(int percent) { Q_EMIT NotifyProgressUpdate(percent); }
    bool Reframe(vtkPoints *curve);

    xMeshLabel *m_label;
    double m_d1, m_d2;
    float m_cutDirection[3] = {0, 0, 0};
    bool m_hasCutDirection = false;
    const std::vector<vtkIdType> *m_pathIds;
    vtkPolyData *m_firstOutput, *m_secondOutput, *m_cutOutput;
    float m_profileAngle = 1.5707964f;
    bool m_reframe, m_flip;
    float m_dropDistance = 0;
    bool m_hasDropDistance = false;
    float m_secondLength = 10;
    bool m_hasSecondLength = false;
    bool m_succeeded = false;
};

// Distance-weighted smoothing of per-vertex values over the neighbour lists (the vertex's
// own value does not count), iterations times; the positions relax beside the values and
// are restored at the end.
void SmoothScalarsOnMesh(float *positions, float *values, const std::vector<std::vector<vtkIdType>> &neighbours,
                         vtkIdType count, int iterations);
