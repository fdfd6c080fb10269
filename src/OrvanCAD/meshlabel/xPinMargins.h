// Margins around a mesh that make room for the document's pins.
#pragma once

class vtkPolyData;
class xVisualObject;

// For every pin label of the CAD document: the pin's position mapped into object's frame
// (its inverse transform) with a box of half-width half the pin's larger diameter around
// it; each margin (below x, above x, below y, above y, below z, above z) is raised so that
// the mesh's bounds grown by the margins hold every box. Margins are never lowered.
// Nothing without a CAD document or a mesh with points.
void GrowMarginsForPins(vtkPolyData *mesh, xVisualObject *object, float margins[6]);
