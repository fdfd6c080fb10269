#include "OrvanView/ImageAnalysis/vtkCollisionDetectionFilter2.h"

#include <vtkBox.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCommand.h>
#include <vtkFieldData.h>
#include <vtkIdList.h>
#include <vtkIdTypeArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkLine.h>
#include <vtkLookupTable.h>
#include <vtkMatrix4x4.h>
#include <vtkMatrixToLinearTransform.h>
#include <vtkNew.h>
#include <vtkOBBTree.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolygon.h>
#include <vtkTriangle.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {
namespace collision_detail {

const char *const kContactCells = "ContactCells";

// A point through a 4x4 matrix, homogeneous, divided by w.
void MapPoint(vtkMatrix4x4 *m, const double in[3], double out[3])
{
    const double p[4] = {in[0], in[1], in[2], 1.0};
    double q[4];
    m->MultiplyPoint(p, q);
    const double w = q[3] != 0.0 ? q[3] : 1.0;
    out[0] = q[0] / w;
    out[1] = q[1] / w;
    out[2] = q[2] / w;
}

} // namespace collision_detail
} // namespace

using namespace collision_detail;

// What the leaf-pair test needs during one run.
struct vtkCollisionDetectionFilter2::PairTest {
    vtkCollisionDetectionFilter2 *filter;
    vtkPolyData *input0;
    vtkPolyData *input1;
    vtkIdTypeArray *cells0;
    vtkIdTypeArray *cells1;
    vtkPoints *contactPoints;
    vtkCellArray *contactCells;
    vtkMatrix4x4 *world0; // input 0 to the world
    double tolerance;
    int mode;
    // Node B's triangles mapped into input 0's frame, reused for every cell of node A.
    std::vector<double> mappedB;
    std::vector<double> boundsB;
};

vtkCollisionDetectionFilter2 *vtkCollisionDetectionFilter2::New()
{
    auto *filter = new vtkCollisionDetectionFilter2;
    filter->InitializeObjectBase();
    return filter;
}

vtkCollisionDetectionFilter2::vtkCollisionDetectionFilter2()
{
    SetNumberOfInputPorts(2);
    SetNumberOfOutputPorts(3);
}

vtkCollisionDetectionFilter2::~vtkCollisionDetectionFilter2()
{
    for (int i = 0; i < 2; ++i) {
        if (Transform[i])
            Transform[i]->Delete();
        if (Matrix[i])
            Matrix[i]->UnRegister(this);
    }
}

int vtkCollisionDetectionFilter2::FillInputPortInformation(int, vtkInformation *info)
{
    info->Set(vtkAlgorithm::INPUT_REQUIRED_DATA_TYPE(), "vtkPolyData");
    // A missing input is reported by the run itself.
    info->Set(vtkAlgorithm::INPUT_IS_OPTIONAL(), 1);
    return 1;
}

void vtkCollisionDetectionFilter2::PrintSelf(ostream &os, vtkIndent indent)
{
    vtkPolyDataAlgorithm::PrintSelf(os, indent);
    os << indent << "Box Tolerance: " << BoxTolerance << "\n";
    os << indent << "Cell Tolerance: " << CellTolerance << "\n";
    os << indent << "Number of cells per bucket: " << NumberOfCellsPerNode << "\n";
}

void vtkCollisionDetectionFilter2::SetMatrix(int index, vtkMatrix4x4 *matrix)
{
    if (index < 0 || index > 1) {
        vtkErrorMacro(<< "Index " << index << " is out of range in SetMatrix. Only two matrices allowed!");
        return;
    }
    if (Matrix[index] == matrix)
        return;
    if (Transform[index]) {
        Transform[index]->Delete();
        Transform[index] = nullptr;
    }
    if (Matrix[index]) {
        Matrix[index]->UnRegister(this);
        Matrix[index] = nullptr;
    }
    if (matrix) {
        matrix->Register(this);
        Matrix[index] = matrix;
        Transform[index] = vtkMatrixToLinearTransform::New();
        Transform[index]->SetInput(matrix);
    }
    Modified();
}

vtkIdTypeArray *vtkCollisionDetectionFilter2::GetContactCells(int index)
{
    if (index < 0 || index > 1) {
        vtkErrorMacro(<< "Index " << index
                      << " is out of range in GetContactCells. There are only two contact cells arrays!");
        return nullptr;
    }
    vtkPolyData *output = vtkPolyData::SafeDownCast(GetOutputDataObject(index));
    return output ? vtkIdTypeArray::SafeDownCast(output->GetFieldData()->GetAbstractArray(kContactCells)) : nullptr;
}

int vtkCollisionDetectionFilter2::IntersectPolygonWithPolygon(int npts, double *pts, double bounds[6], int npts2,
                                                              double *pts2, double bounds2[6], double tolerance,
                                                              double x1[3], double x2[3], int collisionMode)
{
    double normalP[3], normalQ[3];
    vtkPolygon::ComputeNormal(npts, pts, normalP);
    vtkPolygon::ComputeNormal(npts2, pts2, normalQ);
    int found = 0;
    // Records a contact point; true when the test is complete.
    auto take = [&](const double x[3]) {
        double *out = found == 0 ? x1 : x2;
        out[0] = x[0];
        out[1] = x[1];
        out[2] = x[2];
        ++found;
        return collisionMode != VTK_ALL_CONTACTS || found == 2;
    };
    auto inside = [&](double x[3], int n, double *polygon, double *polygonBounds, double *normal) {
        if (n == 3)
            return vtkTriangle::PointInTriangle(x, polygon, polygon + 3, polygon + 6, tolerance) != 0;
        return vtkPolygon::PointInPolygon(x, n, polygon, polygonBounds, normal) == 1;
    };

    // The edges of P against Q's plane; coplanar polygons edge against edge.
    int missed = 0;
    for (int i = 0; i < npts; ++i) {
        double *p1 = pts + 3 * i, *p2 = pts + 3 * ((i + 1) % npts);
        const double ray[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
        double coord[3], t, x[3];
        if (!vtkBox::IntersectBox(bounds2, p1, ray, coord, t))
            continue;
        if (vtkPlane::IntersectWithLine(p1, p2, normalQ, pts2, t, x)) {
            if (inside(x, npts2, pts2, bounds2, normalQ) && take(x))
                return 1;
            continue;
        }
        if (++missed < 2)
            continue;
        const double d[3] = {p1[0] - pts2[0], p1[1] - pts2[1], p1[2] - pts2[2]};
        if (d[0] * normalP[0] + d[1] * normalP[1] + d[2] * normalP[2] != 0.0)
            continue;
        for (int a = 0; a < npts; ++a) {
            double *pa = pts + 3 * a, *pb = pts + 3 * ((a + 1) % npts);
            for (int c = 0; c < npts2; ++c) {
                double *pc = pts2 + 3 * c, *pd = pts2 + 3 * ((c + 1) % npts2);
                double u, v;
                if (vtkLine::Intersection(pa, pb, pc, pd, u, v) > 0) {
                    const double y[3] = {pa[0] + u * (pb[0] - pa[0]), pa[1] + u * (pb[1] - pa[1]),
                                         pa[2] + u * (pb[2] - pa[2])};
                    if (take(y))
                        return 1;
                }
            }
        }
    }
    // The edges of Q against P's plane.
    for (int i = 0; i < npts2; ++i) {
        double *q1 = pts2 + 3 * i, *q2 = pts2 + 3 * ((i + 1) % npts2);
        const double ray[3] = {q2[0] - q1[0], q2[1] - q1[1], q2[2] - q1[2]};
        double coord[3], t, x[3];
        if (!vtkBox::IntersectBox(bounds, q1, ray, coord, t))
            continue;
        if (vtkPlane::IntersectWithLine(q1, q2, normalP, pts, t, x) && inside(x, npts, pts, bounds, normalP) &&
            take(x))
            return 1;
    }
    return 0;
}

int vtkCollisionDetectionFilter2::TestLeafPair(vtkOBBNode *nodeA, vtkOBBNode *nodeB, vtkMatrix4x4 *x, void *data)
{
    auto *test = static_cast<PairTest *>(data);
    vtkCollisionDetectionFilter2 *filter = test->filter;
    const bool debug = filter->GetDebug() != 0;
    if (debug)
        filter->DebugOff();
    vtkIdList *cellsA = nodeA->Cells, *cellsB = nodeB->Cells;
    const vtkIdType countA = cellsA->GetNumberOfIds(), countB = cellsB->GetNumberOfIds();
    // Node B's triangles in input 0's frame, once per leaf pair.
    test->mappedB.resize(std::size_t(9 * countB));
    test->boundsB.resize(std::size_t(6 * countB));
    vtkPoints *pointsB = test->input1->GetPoints();
    for (vtkIdType j = 0; j < countB; ++j) {
        vtkIdType n;
        const vtkIdType *ids;
        test->input1->GetCellPoints(cellsB->GetId(j), n, ids);
        double *tri = &test->mappedB[std::size_t(9 * j)];
        double *b = &test->boundsB[std::size_t(6 * j)];
        b[0] = b[2] = b[4] = 1.0e38;
        b[1] = b[3] = b[5] = -1.0e38;
        for (int k = 0; k < 3; ++k) {
            double p[3];
            pointsB->GetPoint(ids[k], p);
            MapPoint(x, p, tri + 3 * k);
            for (int axis = 0; axis < 3; ++axis) {
                b[2 * axis] = std::min(b[2 * axis], tri[3 * k + axis]);
                b[2 * axis + 1] = std::max(b[2 * axis + 1], tri[3 * k + axis]);
            }
        }
    }
    vtkPoints *pointsA = test->input0->GetPoints();
    int result = 1;
    for (vtkIdType i = 0; i < countA && result == 1; ++i) {
        const vtkIdType a = cellsA->GetId(i);
        vtkIdType n;
        const vtkIdType *ids;
        test->input0->GetCellPoints(a, n, ids);
        double triA[9], boundsA[6];
        for (int k = 0; k < 3; ++k)
            pointsA->GetPoint(ids[k], triA + 3 * k);
        test->input0->GetCellBounds(a, boundsA);
        for (vtkIdType j = 0; j < countB; ++j) {
            double x1[3], x2[3];
            if (!IntersectPolygonWithPolygon(3, triA, boundsA, 3, &test->mappedB[std::size_t(9 * j)],
                                             &test->boundsB[std::size_t(6 * j)], test->tolerance, x1, x2,
                                             test->mode))
                continue;
            test->cells0->InsertNextValue(a);
            test->cells1->InsertNextValue(cellsB->GetId(j));
            double world[3];
            MapPoint(test->world0, x1, world);
            const vtkIdType first = test->contactPoints->InsertNextPoint(world);
            if (test->mode == VTK_ALL_CONTACTS) {
                MapPoint(test->world0, x2, world);
                const vtkIdType line[2] = {first, test->contactPoints->InsertNextPoint(world)};
                test->contactCells->InsertNextCell(2, line);
            } else {
                test->contactCells->InsertNextCell(1, &first);
            }
            if (test->mode == VTK_FIRST_CONTACT) {
                result = -1 - filter->NumberOfContacts;
                break;
            }
        }
    }
    if (debug)
        filter->DebugOn();
    return result;
}

int vtkCollisionDetectionFilter2::RequestData(vtkInformation *, vtkInformationVector **inputs,
                                              vtkInformationVector *outputs)
{
    vtkPolyData *input0 = vtkPolyData::GetData(inputs[0], 0);
    vtkPolyData *input1 = vtkPolyData::GetData(inputs[1], 0);
    if (!input0) {
        vtkWarningMacro(<< "Input 1 hasn't been added... can't execute!");
        return 1;
    }
    if (!input1) {
        vtkWarningMacro(<< "Input 2 hasn't been added... can't execute!");
        return 1;
    }
    vtkPolyData *output0 = vtkPolyData::GetData(outputs, 0);
    vtkPolyData *output1 = vtkPolyData::GetData(outputs, 1);
    vtkPolyData *contacts = vtkPolyData::GetData(outputs, 2);
    vtkPolyData *in[2] = {input0, input1};
    vtkPolyData *out[2] = {output0, output1};
    for (int i = 0; i < 2; ++i) {
        out[i]->CopyStructure(in[i]);
        out[i]->GetPointData()->PassData(in[i]->GetPointData());
        out[i]->GetCellData()->PassData(in[i]->GetCellData());
        out[i]->GetFieldData()->PassData(in[i]->GetFieldData());
    }
    vtkNew<vtkPoints> contactPoints;
    vtkNew<vtkCellArray> contactCells;
    contacts->Initialize();
    contacts->SetPoints(contactPoints);
    if (CollisionMode == VTK_ALL_CONTACTS)
        contacts->SetLines(contactCells);
    else
        contacts->SetVerts(contactCells);
    vtkNew<vtkIdTypeArray> cells0, cells1;
    cells0->SetName(kContactCells);
    cells1->SetName(kContactCells);
    output0->GetFieldData()->AddArray(cells0);
    output1->GetFieldData()->AddArray(cells1);

    if (!Transform[0] || !Transform[1]) {
        vtkWarningMacro(<< "Set two transforms or two matrices");
        return 1;
    }
    Transform[0]->Update();
    Transform[1]->Update();
    vtkMatrix4x4 *m0 = Transform[0]->GetMatrix();
    vtkNew<vtkMatrix4x4> x;
    vtkMatrix4x4::Invert(m0, x);
    vtkMatrix4x4::Multiply4x4(x, Transform[1]->GetMatrix(), x);
    if (!Tree0 || !Tree1) {
        vtkErrorMacro(<< "No OBB tree defined!");
        return 1;
    }
    InvokeEvent(vtkCommand::StartEvent, nullptr);
    PairTest test{this,          input0,         input1, cells0, cells1, contactPoints, contactCells, m0,
                  CellTolerance, CollisionMode, {},     {}};
    const int result = Tree0->IntersectWithOBBTree(Tree1, x, &TestLeafPair, &test);
    NumberOfContacts = std::abs(result);
    if (GenerateScalars)
        ColourContacts();
    InvokeEvent(vtkCommand::EndEvent, nullptr);
    return 1;
}

void vtkCollisionDetectionFilter2::ColourContacts()
{
    vtkIdTypeArray *first = GetContactCells(0);
    const vtkIdType n = first ? first->GetNumberOfTuples() : 0;
    vtkNew<vtkLookupTable> table;
    if (n > 0) {
        table->SetNumberOfTableValues(CollisionMode == VTK_ALL_CONTACTS ? n : n + 1);
        table->Build();
    }
    const unsigned char alpha = n == 0 ? 255 : static_cast<unsigned char>(Opacity * 255);
    for (int i = 0; i < 2; ++i) {
        vtkPolyData *output = vtkPolyData::SafeDownCast(GetOutputDataObject(i));
        vtkPolyData *input = vtkPolyData::SafeDownCast(GetInputDataObject(i, 0));
        vtkNew<vtkUnsignedCharArray> colours;
        colours->SetNumberOfComponents(4);
        colours->SetNumberOfTuples(input->GetNumberOfCells());
        for (vtkIdType c = 0; c < colours->GetNumberOfTuples(); ++c)
            colours->SetTypedTuple(c, std::array<unsigned char, 4>{255, 255, 255, alpha}.data());
        vtkIdTypeArray *cells = GetContactCells(i);
        for (vtkIdType k = 0; k < n && cells; ++k) {
            double rgba[4];
            table->GetTableValue(k, rgba);
            const unsigned char value[4] = {static_cast<unsigned char>(rgba[0] * 255),
                                            static_cast<unsigned char>(rgba[1] * 255),
                                            static_cast<unsigned char>(rgba[2] * 255), 255};
            colours->SetTypedTuple(cells->GetValue(k), value);
        }
        output->GetCellData()->SetScalars(colours);
    }
}
