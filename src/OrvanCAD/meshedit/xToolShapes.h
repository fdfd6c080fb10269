// Closed triangle meshes of tool shapes: a sphere, and a cylinder about z whose two end
// edges are rounded (a solid of revolution of a profile from the top centre down the
// rounded side to the bottom centre). Outward-facing triangles, float points.
//
// Thread safety: re-entrant.
#pragma once

class vtkPolyData;

// A sphere about centre (the origin when null) with the same theta and phi resolution.
void xCreateSphereActor(vtkPolyData *output, const float *centre, float radius, int resolution);
// A solid of revolution about the z axis through centre, from z - height/2 to z + height/2.
// Roundness 0: a plain cylinder; 1: a sphere of the radius with rotationSteps as its
// resolution; between: both end edges rounded with radius roundness x radius, each quarter
// circle sampled with profileCount points. rotationSteps below 3 or profileCount below 1
// leave output empty.
void xCreateRoundedCylinder(vtkPolyData *output, const float centre[3], float radius, float height, float roundness,
                            int profileCount, int rotationSteps);
