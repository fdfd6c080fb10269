// Laplacian surface editing: moves a region of interest (ROI) of a triangle mesh so that
// its constrained vertices approach target positions while the region keeps its local
// shape.
//
// Algorithm (least-squares Laplacian editing with implicit similarity transforms): the
// ROI is the constrained ids (the first `moved` of them with new targets, the rest held
// where they are) followed by the free ids. With the uniform Laplacian L of the ROI
// (one-ring through each triangle's successor edges) and δ = L v, the first system asks
// L x to equal T_i δ_i for a per-vertex similarity T_i fitted linearly to the vertex and
// its ring (7 x 7 least squares), the second L x to equal the first solution's Laplacian
// rescaled to the lengths of δ; the weighted constraint rows are appended to both. Both
// normal matrices are factorised (simplicial LDLᵀ, AMD ordering) in parallel. A ROI
// vertex with fewer than two ring entries gets the plain Laplacian row (its similarity
// fit would be singular); a recomputed Laplacian of zero length stays zero.
//
// Deform refuses, leaving the output untouched and saying why in GetError: a mesh
// without triangles, missing targets, ids outside the mesh or repeated, a weight count
// other than the constrained count, a moved count beyond the constrained ids or the
// target points, a factorisation that fails (for example a system without constraints)
// or a solution that is not finite.
//
// Thread safety: one deformation at a time per object; the mesh is read at the start of
// every deformation and must not change meanwhile. The output may be the mesh itself.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class vtkPoints;
class vtkPolyData;

class xLaplacianDeformation
{
public:
    explicit xLaplacianDeformation(vtkPolyData *mesh);
    ~xLaplacianDeformation();
    xLaplacianDeformation(const xLaplacianDeformation &) = delete;
    xLaplacianDeformation &operator=(const xLaplacianDeformation &) = delete;

    // True when the output was written.
    bool Deform(vtkPolyData *output, std::vector<int> constrained, std::vector<int> free, std::vector<double> weights,
                int moved, vtkPoints *targets);
    QString GetError() const { return Error; }

private:
    struct Systems;
    bool Fail(const QString &reason);
    void BuildOutput(vtkPolyData *output) const;

    vtkPolyData *Mesh;
    unsigned PointCount, CellCount;
    std::vector<double> Positions; // 3 per point
    std::vector<int> Triangles;    // 3 per cell
    std::unique_ptr<Systems> State;
    QString Error;
};
