// vtkCollisionDetectionFilter2: finds where two triangle meshes, each placed in the world by
// its own 4x4 matrix, touch or cross. Inputs 0 and 1 are the meshes (in their own
// coordinates); the caller builds an OBB tree on each and keeps it (SetTrees): the filter
// never builds one.
//
// Outputs: 0 and 1 pass inputs 0 and 1 through with a field-data array "ContactCells"
// (vtkIdTypeArray): entry k of both arrays names the two cells of contact k. Output 2 holds
// the contact points in world coordinates: one line per contact (mode 0, its two crossing
// points) or one vertex per contact (modes 1 and 2). With GenerateScalars the touched
// cells of outputs 0 and 1 get distinct colours (red first, towards blue), the others
// white with alpha Opacity x 255 (255 when nothing touches).
//
// Collision modes: 0 all contacts, 1 first contact (the traversal ends at the first),
// 2 half contacts (the first crossing point of each touching pair).
//
// Algorithm: the two OBB trees are traversed together (vtkOBBTree::IntersectWithOBBTree)
// with input 1 mapped into input 0 by inverse(M0) x M1; for each pair of overlapping leaf
// boxes every triangle pair is tested: each edge of one triangle is cut with the plane of
// the other (a point inside it is a contact point), and triangles whose planes coincide
// exactly are tested edge against edge. Every cell is read as a triangle (its first three
// points).
//
// GetNumberOfContacts is NOT the number of contacts: it counts the overlapping leaf-box
// pairs of the last run (in mode 1, after a contact, one more than the value before the
// run). Callers decide from the contacts output or the "ContactCells" arrays.
//
// The class declares no VTK type information of its own: it reports itself as
// vtkPolyDataAlgorithm in messages. Thread-safety: one filter per thread; the trees and
// matrices are only read during a run.
#pragma once

#include <vtkPolyDataAlgorithm.h>

class vtkIdTypeArray;
class vtkMatrix4x4;
class vtkMatrixToLinearTransform;
class vtkOBBNode;
class vtkOBBTree;

class vtkCollisionDetectionFilter2 : public vtkPolyDataAlgorithm
{
public:
    static vtkCollisionDetectionFilter2 *New();
    void PrintSelf(ostream &os, vtkIndent indent) override;

    enum CollisionModes { VTK_ALL_CONTACTS = 0, VTK_FIRST_CONTACT = 1, VTK_HALF_CONTACTS = 2 };

    vtkSetClampMacro(CollisionMode, int, VTK_ALL_CONTACTS, VTK_HALF_CONTACTS);
    vtkGetMacro(CollisionMode, int);
    // Printed only; the run does not use it.
    vtkSetMacro(BoxTolerance, float);
    vtkGetMacro(BoxTolerance, float);
    // Tolerance of the point-in-triangle test.
    vtkSetMacro(CellTolerance, float);
    double GetCellTolerance() const { return CellTolerance; }
    vtkSetMacro(GenerateScalars, int);
    vtkGetMacro(GenerateScalars, int);
    vtkBooleanMacro(GenerateScalars, int);
    // The overlapping leaf-box pairs of the last run (see the class comment).
    vtkGetMacro(NumberOfContacts, int);
    // Printed only; the trees are built by the caller.
    vtkSetMacro(NumberOfCellsPerNode, int);
    vtkGetMacro(NumberOfCellsPerNode, int);
    vtkSetClampMacro(Opacity, float, 0.0f, 1.0f);
    vtkGetMacro(Opacity, float);

    // The matrix that places input 0 or 1 in the world (registered, not copied).
    void SetMatrix(int index, vtkMatrix4x4 *matrix);
    // The OBB trees of input 0 and input 1, built on those inputs; kept as plain pointers
    // (not reference counted): they must outlive the run.
    void SetTrees(vtkOBBTree *tree0, vtkOBBTree *tree1)
    {
        Tree0 = tree0;
        Tree1 = tree1;
    }
    // The "ContactCells" array of output 0 or 1; null before a run or for another index.
    vtkIdTypeArray *GetContactCells(int index);

    // The pair test of two triangles (or polygons) given by their points and bounds;
    // 1 with the contact point(s) in x1 (and x2 in mode 0), else 0.
    static int IntersectPolygonWithPolygon(int npts, double *pts, double bounds[6], int npts2, double *pts2,
                                           double bounds2[6], double tolerance, double x1[3], double x2[3],
                                           int collisionMode);

protected:
    vtkCollisionDetectionFilter2();
    ~vtkCollisionDetectionFilter2() override;

    int FillInputPortInformation(int port, vtkInformation *info) override;
    int RequestData(vtkInformation *request, vtkInformationVector **inputs, vtkInformationVector *outputs) override;

private:
    vtkCollisionDetectionFilter2(const vtkCollisionDetectionFilter2 &) = delete;
    void operator=(const vtkCollisionDetectionFilter2 &) = delete;

    struct PairTest;
    static int TestLeafPair(vtkOBBNode *nodeA, vtkOBBNode *nodeB, vtkMatrix4x4 *x, void *data);
    void ColourContacts();

    vtkOBBTree *Tree0 = nullptr;
    vtkOBBTree *Tree1 = nullptr;
    vtkMatrixToLinearTransform *Transform[2] = {nullptr, nullptr};
    vtkMatrix4x4 *Matrix[2] = {nullptr, nullptr};
    int NumberOfContacts = 0;
    int NumberOfCellsPerNode = 2;
    int GenerateScalars = 0;
    float BoxTolerance = 0.0f;
    float CellTolerance = 0.0f;
    float Opacity = 1.0f;
    int CollisionMode = VTK_ALL_CONTACTS;
};
