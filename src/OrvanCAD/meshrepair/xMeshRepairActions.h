// Repair actions on one mesh object, each recorded as a single undoable step (hint 2:
// undo and redo re-render the views):
//  - FlipMeshLabelNormals: reverses every triangle ("Flip Normals").
//  - RemeshMeshLabelIsotropic: isotropic remesh at the mesh's own mean edge length.
//  - MatchMeshLabels: rigid registration of source onto target. Without a caller
//    transform the motion is applied to the source ("Matching"); with one, the transform
//    is only filled in and nothing else changes.
//  - RepairMeshLabel: surface reconstruction, decimated back to about 1.2 x the input's
//    point count, largest region kept ("Repair Label").
//  - SimplifyMeshLabel: quadric decimation by reduction in [0, 1] ("Simplify Mesh").
// Heavy work runs under the modal progress dialog; the object changes only afterwards, on
// the GUI thread. A computation that fails, is cancelled or yields no triangles records
// nothing, leaves the object as it was and tells the user through the document's message
// function. Nothing happens without a CAD document or without an object.
//
// Thread safety: GUI thread only.
#pragma once

#include <functional>

class vtkPolyData;
class vtkTransform;
class xMeshLabel;

void FlipMeshLabelNormals(xMeshLabel *label);
void RemeshMeshLabelIsotropic(xMeshLabel *label);
void MatchMeshLabels(xMeshLabel *source, xMeshLabel *target, vtkTransform *transform);
void RepairMeshLabel(xMeshLabel *label, bool preserveBoundary);
void SimplifyMeshLabel(xMeshLabel *label, float reduction);

// The two heavy computations the actions delegate: the label's surface reconstruction
// (result in the label's local frame, empty on failure) and the brushed mesh-to-mesh
// registration (true on success). They default to the label's Poisson reconstruction and
// xMeshToMeshRegistration; replacing them changes every later action.
struct xMeshRepairComputations {
    std::function<void(xMeshLabel *label, vtkPolyData *result, bool preserveBoundary)> reconstruct;
    std::function<bool(vtkPolyData *source, vtkPolyData *target, vtkTransform *transform)> registerMeshes;
};
xMeshRepairComputations &MeshRepairComputations();
