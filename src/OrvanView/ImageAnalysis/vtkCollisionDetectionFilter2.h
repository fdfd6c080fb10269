// vtkCollisionDetectionFilter2: VTK's collision detection of two meshes (same inputs,
// matrices, collision modes and outputs: the contact cells of each input and the contacts
// output) that takes the two OBB trees from its caller, so that a tree built once for an
// object serves every later test of that object.
//
// A given tree must be built (or left to build) on the same mesh that is the filter's input
// of that index, with tolerance 0, automatic level and the filter's number of cells per
// node; it is then used as it stands. The filter adopts the number of cells per node of
// the tree given for input 0. An input without a given tree gets a tree of its own, as in
// VTK's filter.
//
// Thread-safety: as any VTK filter, one thread at a time; a shared tree is only read.
#pragma once

#include <vtkCollisionDetectionFilter.h>

class vtkOBBTree;

class vtkCollisionDetectionFilter2 : public vtkCollisionDetectionFilter
{
public:
    static vtkCollisionDetectionFilter2 *New();
    vtkTypeMacro(vtkCollisionDetectionFilter2, vtkCollisionDetectionFilter);

    // The OBB tree of input i (0 or 1); null returns to a tree of the filter's own.
    void SetOBBTree(int i, vtkOBBTree *tree);
    vtkOBBTree *GetOBBTree(int i) const;

    // A tree over the mesh with automatic level, tolerance 0 and the default cells per
    // node, built now.
    static vtkOBBTree *NewOBBTree(vtkPolyData *mesh);

protected:
    vtkCollisionDetectionFilter2();
    ~vtkCollisionDetectionFilter2() override;

    int RequestData(vtkInformation *request, vtkInformationVector **inputs, vtkInformationVector *output) override;

private:
    vtkCollisionDetectionFilter2(const vtkCollisionDetectionFilter2 &) = delete;
    void operator=(const vtkCollisionDetectionFilter2 &) = delete;

    vtkOBBTree *m_given[2] = {nullptr, nullptr};
};
