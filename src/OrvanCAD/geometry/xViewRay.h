// The line of sight through a display position of a 3D view, and picking the point of a
// set nearest to it.
//
// Thread safety: GUI thread (the renderer's coordinate conversions change its state).
#pragma once

#include <vtkType.h>

class vtkPoints;
class vtkRenderer;

// The view ray through display position (x, y) at the depth of world point q: with a
// perspective camera from the camera position towards the world point at (x, y) and q's
// display depth; with a parallel projection from the world point at (x, y, depth 0)
// along the direction of projection. False, writing nothing, when the renderer has no
// active camera.
bool ComputeViewRay(vtkRenderer *renderer, int x, int y, const float q[3], float direction[3], float origin[3]);

// The index of the point nearest to the line of sight through (x, y), measured
// perpendicular to the line in world units (the ray is taken at each point's own depth;
// among equal distances the later point wins); distance receives that distance. -1 when
// the set is empty (distance then about 1.34e154) or the renderer has no active camera.
vtkIdType FindPointNearestViewRay(vtkRenderer *renderer, vtkPoints *points, int x, int y, double &distance);
