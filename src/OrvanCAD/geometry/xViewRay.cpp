#include "OrvanCAD/geometry/xViewRay.h"

#include "OrvanCAD/mesh/xGeometry.h"

#include <vtkCamera.h>
#include <vtkPoints.h>
#include <vtkRenderer.h>

#include <cmath>
#include <limits>

bool ComputeViewRay(vtkRenderer *renderer, int x, int y, const float q[3], float direction[3], float origin[3])
{
    if (!renderer || !renderer->IsActiveCameraCreated())
        return false;
    vtkCamera *camera = renderer->GetActiveCamera();
    if (camera->GetParallelProjection()) {
        renderer->SetDisplayPoint(x, y, 0.0);
        renderer->DisplayToWorld();
        const double *w = renderer->GetWorldPoint();
        const double *d = camera->GetDirectionOfProjection();
        for (int k = 0; k < 3; ++k) {
            origin[k] = static_cast<float>(w[3] != 0.0 ? w[k] / w[3] : w[k]);
            direction[k] = static_cast<float>(d[k]);
        }
        return true;
    }
    renderer->SetWorldPoint(q[0], q[1], q[2], 1.0);
    renderer->WorldToDisplay();
    const double depth = renderer->GetDisplayPoint()[2];
    renderer->SetDisplayPoint(x, y, depth);
    renderer->DisplayToWorld();
    const double *w = renderer->GetWorldPoint();
    const double *position = camera->GetPosition();
    double d[3];
    for (int k = 0; k < 3; ++k) {
        d[k] = (w[3] != 0.0 ? w[k] / w[3] : w[k]) - position[k];
        origin[k] = static_cast<float>(position[k]);
    }
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int k = 0; k < 3; ++k)
        direction[k] = static_cast<float>(length != 0.0 ? d[k] / length : d[k]);
    return true;
}

vtkIdType FindPointNearestViewRay(vtkRenderer *renderer, vtkPoints *points, int x, int y, double &distance)
{
    double best = std::numeric_limits<double>::max();
    vtkIdType index = -1;
    const vtkIdType n = points ? points->GetNumberOfPoints() : 0;
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3];
        points->GetPoint(i, p);
        const float q[3] = {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
        float direction[3], origin[3], foot[3];
        if (!ComputeViewRay(renderer, x, y, q, direction, origin)) {
            distance = std::sqrt(best);
            return -1;
        }
        // the foot of the perpendicular from q onto the ray's line
        ProjectPointOnPlaneF(origin, q, direction, foot);
        const float dx = q[0] - foot[0], dy = q[1] - foot[1], dz = q[2] - foot[2];
        const float d = dx * dx + dy * dy + dz * dz;
        if (d <= best) {
            best = d;
            index = i;
        }
    }
    distance = std::sqrt(best);
    return index;
}
