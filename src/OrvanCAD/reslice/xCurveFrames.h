// Local frames of a polyline along an up direction.
#pragma once

class vtkPolyData;

// Gives a polyline the point arrays "Tangents" (unit direction of the segment ending at
// each point; point 0 takes point 1's) and "Normals" (tangent x up, normalised; a zero
// vector stays zero) and empties its other point arrays. False, with nothing changed, for
// a null polyline, one without points, or an up direction shorter than 1e-6.
bool ComputeCurveTangentsAndNormals(vtkPolyData *polyline, const double up[3]);
