// Sphere tree: one bounding sphere per cell of a mesh, and the query "which cells may
// touch this plane".
//
// Each cell's sphere circumscribes its axis-aligned bounding box. With BuildHierarchy on,
// a build also averages the radii (the plain mean of the per-thread means), bounds all
// spheres, and groups the cells into a uniform grid of bins of edge Resolution x the
// average radius (coarser where that would give more bins than cells), each bin with a
// sphere that encloses its cells' spheres; no query reads the hierarchy. Triangle meshes with float points are read straight from their arrays;
// every other data set through its cell bounds.
//
// Build returns at once when nothing changed; a build after a change of the tree's own
// settings recomputes everything, a build after a change of the data set alone keeps the
// cell spheres (callers that change a mesh in place drop the tree). Thread safety: one
// tree must not be built or queried from two threads at once; the passes themselves run
// in parallel.
#pragma once

#include <vtkDoubleArray.h>
#include <vtkObject.h>
#include <vtkSmartPointer.h>
#include <vtkTimeStamp.h>

#include <memory>
#include <vector>

class vtkDataSet;

namespace orvan {

class vtkSphereTreeHierarchy
{
public:
    virtual ~vtkSphereTreeHierarchy() = default;
};

class vtkUnstructuredHierarchy : public vtkSphereTreeHierarchy
{
public:
    vtkUnstructuredHierarchy(vtkIdType numCells, const int dims[3], const double bounds[6], const double spacing[3]);

    vtkIdType NumCells = 0;
    int Dims[3] = {1, 1, 1};
    double Bounds[6] = {0, 0, 0, 0, 0, 0};
    double Spacing[3] = {0, 0, 0};
    vtkIdType GridSize = 0;
    std::vector<vtkIdType> NumSpheres; // per-bin counts (scratch of the build)
    std::vector<vtkIdType> Offsets;    // GridSize + 1
    std::vector<vtkIdType> CellLoc;    // bin of each cell (scratch of the build)
    std::vector<vtkIdType> CellMap;    // cell ids grouped by bin
    std::vector<double> GridSpheres;   // 4 per bin
};

class vtkSphereTree : public vtkObject
{
public:
    static vtkSphereTree *New();
    vtkTypeMacro(vtkSphereTree, vtkObject);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    virtual void SetDataSet(vtkDataSet *dataSet);
    virtual vtkDataSet *GetDataSet() { return DataSet; }
    vtkSetMacro(BuildHierarchy, bool);
    vtkGetMacro(BuildHierarchy, bool);
    vtkBooleanMacro(BuildHierarchy, bool);
    vtkSetClampMacro(Resolution, int, 2, 10);
    vtkGetMacro(Resolution, int);
    vtkSetClampMacro(MaximumNumberOfLevels, int, 1, 20);
    vtkGetMacro(MaximumNumberOfLevels, int);
    vtkGetMacro(NumberOfLevels, int);

    void Build(vtkDataSet *input);
    // Marks the cells whose sphere meets the plane (distance from the centre at most the
    // radius) and writes their number. Answers the selection bytes (one per cell, owned by
    // the tree, valid until the next full build), or null when nothing is built.
    const unsigned char *SelectPlane(const double origin[3], const double normal[3], vtkIdType &numSelected);

    // The cell spheres (centre x, y, z, radius per cell), or null before a build.
    const double *GetCellSpheres() const { return Tree; }
    double GetAverageRadius() const { return AverageRadius; }
    const double *GetSphereBounds() const { return SphereBounds; }
    const vtkUnstructuredHierarchy *GetHierarchy() const
    {
        return dynamic_cast<const vtkUnstructuredHierarchy *>(Hierarchy.get());
    }

protected:
    vtkSphereTree();
    ~vtkSphereTree() override;

    void BuildTreeSpheres(vtkDataSet *input);
    void BuildTreeHierarchy(vtkDataSet *input);

    vtkDataSet *DataSet = nullptr;
    std::vector<unsigned char> Selected;
    int Resolution = 3;
    int MaximumNumberOfLevels = 10;
    int NumberOfLevels = 0;
    bool BuildHierarchy = true;
    vtkSmartPointer<vtkDoubleArray> Spheres;
    double *Tree = nullptr;
    std::unique_ptr<vtkSphereTreeHierarchy> Hierarchy;
    double AverageRadius = 0.0;
    double SphereBounds[6] = {0, 0, 0, 0, 0, 0};
    vtkTimeStamp BuildTime;
    int TreeType = 0;

private:
    vtkSphereTree(const vtkSphereTree &) = delete;
    void operator=(const vtkSphereTree &) = delete;
};

} // namespace orvan
