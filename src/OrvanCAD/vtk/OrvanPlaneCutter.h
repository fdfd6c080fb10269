// Plane cutter: cuts a data set with a plane into line segments (surfaces into lines,
// images into their planar section).
//
// Output: a vtkMultiBlockDataSet. A data set input gives block 0 a vtkMultiPieceDataSet
// with one vtkPolyData piece per worker thread; a composite input keeps its structure
// with a multi-piece set per leaf. The union of the pieces is the cut; which piece holds
// which segment depends on the scheduling.
//
// Polygonal meshes: triangles that cannot meet the plane are skipped, by a sphere tree
// per input block (BuildTree, kept across updates; with ReuseTrees the trees are used
// without a rebuild, for the same unchanged mesh cut by a new plane) or by the sides of
// their vertices; the rest are contoured in parallel without merging points. Triangle
// meshes with float points are read straight from their arrays, other polygonal data
// through the data set's cells. A transformed plane is applied through its mapped origin
// and normal everywhere. Images go to VTK's flying-edges plane cutter; other data sets are
// refused ("Unsupported Dataset type").
//
// Thread safety: one Update at a time per cutter.
#pragma once

#include <vtkDataSetAlgorithm.h>
#include <vtkSmartPointer.h>

#include <vector>

class vtkDataSet;
class vtkMultiPieceDataSet;
class vtkPlane;

namespace orvan {

class vtkSphereTree;

class vtkPlaneCutter : public vtkDataSetAlgorithm
{
public:
    static vtkPlaneCutter *New();
    vtkTypeMacro(vtkPlaneCutter, vtkDataSetAlgorithm);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    vtkMTimeType GetMTime() override;

    virtual void SetPlane(vtkPlane *plane);
    vtkGetObjectMacro(Plane, vtkPlane);
    vtkSetMacro(ComputeNormals, bool);
    vtkGetMacro(ComputeNormals, bool);
    vtkBooleanMacro(ComputeNormals, bool);
    vtkSetMacro(InterpolateAttributes, bool);
    vtkGetMacro(InterpolateAttributes, bool);
    vtkBooleanMacro(InterpolateAttributes, bool);
    vtkSetMacro(GeneratePolygons, bool);
    vtkGetMacro(GeneratePolygons, bool);
    vtkBooleanMacro(GeneratePolygons, bool);
    vtkSetMacro(BuildTree, bool);
    vtkGetMacro(BuildTree, bool);
    vtkBooleanMacro(BuildTree, bool);
    vtkSetMacro(BuildHierarchy, bool);
    vtkGetMacro(BuildHierarchy, bool);
    vtkBooleanMacro(BuildHierarchy, bool);
    vtkSetMacro(SkipExecution, bool);
    vtkGetMacro(SkipExecution, bool);
    vtkSetMacro(ReuseTrees, bool);
    vtkGetMacro(ReuseTrees, bool);
    vtkBooleanMacro(ReuseTrees, bool);

    // Cuts one block into the pieces of output; answers 1 on success, 0 on failure.
    virtual int ExecuteDataSet(vtkDataSet *input, vtkSphereTree *tree, vtkMultiPieceDataSet *output);
    void ClearSphereTrees();
    vtkIdType GetNumberOfSphereTrees() const { return static_cast<vtkIdType>(SphereTrees.size()); }

    vtkTypeBool ProcessRequest(vtkInformation *request, vtkInformationVector **inInfo,
                               vtkInformationVector *outInfo) override;

protected:
    vtkPlaneCutter();
    ~vtkPlaneCutter() override;

    int RequestDataObject(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;
    int RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;
    int RequestUpdateExtent(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;
    int FillInputPortInformation(int port, vtkInformation *info) override;
    int FillOutputPortInformation(int port, vtkInformation *info) override;

    vtkPlane *Plane = nullptr;
    bool ComputeNormals = false;
    bool InterpolateAttributes = true;
    bool GeneratePolygons = true;
    bool BuildTree = true;
    bool BuildHierarchy = true;
    bool SkipExecution = false;
    bool ReuseTrees = false;
    std::vector<vtkSmartPointer<vtkSphereTree>> SphereTrees;

private:
    int ExecuteImage(vtkDataSet *input, const double origin[3], const double normal[3], vtkMultiPieceDataSet *output);
    vtkSphereTree *TreeAt(size_t index);

    vtkPlaneCutter(const vtkPlaneCutter &) = delete;
    void operator=(const vtkPlaneCutter &) = delete;
};

} // namespace orvan
