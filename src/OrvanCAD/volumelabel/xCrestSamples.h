// Dense samples along the ravine lines (concave creases, on outward normals) of a triangle
// surface: each crest vertex is snapped to the surface (onto its nearest surface vertex,
// or onto the line of the sharpest surface edge nearby), positions and directions are
// smoothed along the crest graph (line ends stay), every sample carries the strength of
// its line (0 where the caller excludes the nearest surface vertex), and extra samples are
// inserted along every crest edge by its squared length (0.075^2 per step).
//
// Samples 0 .. Nc - 1 are the crest vertices in the order of the ravine line set, the
// inserted ones follow. All sample arithmetic is in single precision.
//
// Thread safety: the surface's point normals are changed during the call and restored
// before it returns (its cell normals are left recomputed): nothing else may use the
// surface meanwhile. Calls on different surfaces may run at once.
#pragma once

#include "OrvanCAD/geodesic/crest/CrestFields.h"

#include <vtkType.h>

#include <functional>
#include <memory>
#include <vector>

class vtkPolyData;

// data receives the crest data built for the surface (null when the surface does not
// qualify). The surface must have points, triangles only and float point normals of three
// components, one per point; otherwise, or without ravine lines, the outputs are empty.
// exclude is called once per crest vertex, serially in crest-vertex order, with the
// nearest surface vertex.
void ExtractCrestSamples(std::unique_ptr<CrestSurfaceData> &data, vtkPolyData *surface, std::vector<float> &positions,
                         std::vector<float> &directions, std::vector<float> &values, bool edgeMode,
                         const std::function<bool(const vtkIdType &)> &exclude, int positionPasses,
                         int directionPasses);

// The positions and directions of the samples whose value is not below the threshold (a
// NaN value passes), in sample order, excluding nothing.
void ExtractCrestPoints(vtkPolyData *surface, std::vector<float> &positions, std::vector<float> &directions,
                        bool edgeMode, float threshold, int positionPasses, int directionPasses);
