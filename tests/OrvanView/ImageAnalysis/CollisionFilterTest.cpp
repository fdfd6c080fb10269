#include "OrvanView/ImageAnalysis/vtkCollisionDetectionFilter2.h"
#include "OrvanView/ImageAnalysis/xCPRPlaneFunction.h"

#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCollisionDetectionFilter.h>
#include <vtkCubeSource.h>
#include <vtkIdTypeArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkOBBTree.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTriangleFilter.h>
#include <vtkUnsignedCharArray.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

vtkSmartPointer<vtkPolyData> Triangles(vtkAlgorithm *source)
{
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(source->GetOutputPort());
    triangles->Update();
    return triangles->GetOutput();
}

vtkSmartPointer<vtkPolyData> Cube(double size)
{
    vtkNew<vtkCubeSource> cube;
    cube->SetXLength(size);
    cube->SetYLength(size);
    cube->SetZLength(size);
    return Triangles(cube);
}

vtkSmartPointer<vtkPolyData> Tetrahedron()
{
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(0, 0, 0);
    points->InsertNextPoint(2, 0, 0);
    points->InsertNextPoint(0, 2, 0);
    points->InsertNextPoint(0, 0, 2);
    vtkNew<vtkCellArray> cells;
    const vtkIdType faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    for (const auto &face : faces)
        cells->InsertNextCell(3, face);
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(cells);
    return mesh;
}

// One triangle from nine coordinates.
vtkSmartPointer<vtkPolyData> Triangle(std::initializer_list<double> xyz)
{
    vtkNew<vtkPoints> points;
    const std::vector<double> p(xyz);
    for (int i = 0; i < 3; ++i)
        points->InsertNextPoint(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
    vtkNew<vtkCellArray> cells;
    const vtkIdType ids[3] = {0, 1, 2};
    cells->InsertNextCell(3, ids);
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(cells);
    return mesh;
}

vtkSmartPointer<vtkOBBTree> Tree(vtkPolyData *mesh)
{
    auto tree = vtkSmartPointer<vtkOBBTree>::New();
    tree->SetDataSet(mesh);
    tree->AutomaticOn();
    tree->SetNumberOfCellsPerNode(2);
    tree->BuildLocator();
    return tree;
}

// The messages a VTK object reports as errors or warnings.
struct Messages {
    std::vector<std::string> texts;
    vtkNew<vtkCallbackCommand> command;
    explicit Messages(vtkObject *object)
    {
        command->SetClientData(this);
        command->SetCallback([](vtkObject *, unsigned long, void *self, void *text) {
            static_cast<Messages *>(self)->texts.emplace_back(static_cast<const char *>(text));
        });
        object->AddObserver(vtkCommand::ErrorEvent, command);
        object->AddObserver(vtkCommand::WarningEvent, command);
    }
    bool Has(const std::string &part) const
    {
        for (const std::string &text : texts)
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }
};

std::multiset<std::pair<vtkIdType, vtkIdType>> Pairs(vtkIdTypeArray *first, vtkIdTypeArray *second)
{
    std::multiset<std::pair<vtkIdType, vtkIdType>> pairs;
    for (vtkIdType k = 0; first && second && k < first->GetNumberOfTuples(); ++k)
        pairs.insert({first->GetValue(k), second->GetValue(k)});
    return pairs;
}

struct FilterRun {
    vtkNew<vtkCollisionDetectionFilter2> filter;
    vtkSmartPointer<vtkOBBTree> trees[2];
    vtkNew<vtkTransform> poses[2];
    FilterRun(vtkPolyData *a, vtkPolyData *b, int mode, double dx)
    {
        poses[1]->Translate(dx, 0, 0);
        filter->SetCollisionMode(mode);
        filter->SetInputData(0, a);
        filter->SetInputData(1, b);
        filter->SetMatrix(0, poses[0]->GetMatrix());
        filter->SetMatrix(1, poses[1]->GetMatrix());
        trees[0] = Tree(a);
        trees[1] = Tree(b);
        filter->SetTrees(trees[0], trees[1]);
        filter->Update();
    }
    vtkPolyData *Contacts() { return vtkPolyData::SafeDownCast(filter->GetOutputDataObject(2)); }
};

TEST(CollisionFilter, ContactsOfTetrahedraCubesCrossingsAndCoplanarPairsInEveryMode)
{
    struct Case {
        const char *name;
        vtkSmartPointer<vtkPolyData> a, b;
        double dx;
        int mode;
        vtkIdType contacts; // entries of each "ContactCells" array
    };
    auto cube = Cube(2.0), tetrahedron = Tetrahedron();
    // Two triangles that cross like the links of a chain; two coplanar overlapping
    // triangles; two triangles in different planes sharing one corner.
    auto flat = Triangle({-1, -1, 0, 1, -1, 0, 0, 1, 0});
    auto upright = Triangle({0.2, 0, -1, 0.2, 0, 1, 0.2, 2, 0});
    auto shifted = Triangle({-0.5, -1, 0, 1.5, -1, 0, 0.5, 1, 0});
    auto corner = Triangle({1, -1, 0, 1, -1, 2, 1, 1, 2});
    const Case cases[] = {
        {"apart", cube, cube, 5.0, 0, 0},
        {"apart", cube, cube, 5.0, 2, 0},
        {"crossing", flat, upright, 0.0, 0, 1},
        {"crossing", flat, upright, 0.0, 1, 1},
        {"crossing", flat, upright, 0.0, 2, 1},
        {"coplanar", flat, shifted, 0.0, 0, 1},
        {"coplanar", flat, shifted, 0.0, 2, 1},
        {"one corner", flat, corner, 0.0, 2, 1},
        {"tetrahedron in cube", cube, tetrahedron, 0.0, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " mode " << c.mode);
        FilterRun run(c.a, c.b, c.mode, c.dx);
        vtkIdTypeArray *first = run.filter->GetContactCells(0), *second = run.filter->GetContactCells(1);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first->GetNumberOfTuples(), c.contacts);
        EXPECT_EQ(second->GetNumberOfTuples(), c.contacts);
        vtkPolyData *contacts = run.Contacts();
        if (c.mode == 0) {
            EXPECT_EQ(contacts->GetNumberOfLines(), c.contacts);
            EXPECT_EQ(contacts->GetNumberOfPoints(), 2 * c.contacts);
        } else {
            EXPECT_EQ(contacts->GetNumberOfVerts(), c.contacts);
            EXPECT_EQ(contacts->GetNumberOfPoints(), c.contacts);
        }
        if (c.mode == 1 && c.contacts == 1)
            EXPECT_EQ(run.filter->GetNumberOfContacts(), 1); // a new filter
        if (c.dx > 4)
            EXPECT_EQ(run.filter->GetNumberOfContacts(), 0); // no boxes overlap
    }
    // The crossing's contact line lies in the upright triangle's plane (x = 0.2) and runs
    // from where the upright one's edge pierces the flat one (y = 0) to the flat one's edge
    // (y = 0.6), in either order.
    FilterRun crossing(flat, upright, 0, 0.0);
    double p[3], q[3];
    crossing.Contacts()->GetPoint(0, p);
    crossing.Contacts()->GetPoint(1, q);
    EXPECT_NEAR(p[0], 0.2, 1e-6);
    EXPECT_NEAR(q[0], 0.2, 1e-6);
    EXPECT_NEAR(std::min(p[1], q[1]), 0.0, 1e-6);
    EXPECT_NEAR(std::max(p[1], q[1]), 0.6, 1e-6);
}

TEST(CollisionFilter, PairsMatchVtksFilterAndContactPointsAreInTheWorld)
{
    // A tetrahedron turned into a cube: the same touching pairs as VTK's filter in modes 0
    // and 2, whatever order the trees visit them in.
    auto cube = Cube(2.0), tetrahedron = Tetrahedron();
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        FilterRun run(cube, tetrahedron, mode, 0.0);
        vtkNew<vtkTransform> moved, turned;
        moved->Translate(10, 0, 0);
        turned->Translate(9.5, -0.4, -0.3);
        turned->RotateZ(25);
        run.filter->SetMatrix(0, moved->GetMatrix());
        run.filter->SetMatrix(1, turned->GetMatrix());
        run.filter->Update();
        vtkNew<vtkCollisionDetectionFilter> peer;
        peer->SetCollisionMode(mode);
        peer->SetInputData(0, cube);
        peer->SetInputData(1, tetrahedron);
        peer->SetMatrix(0, moved->GetMatrix());
        peer->SetMatrix(1, turned->GetMatrix());
        peer->Update();
        const auto ours = Pairs(run.filter->GetContactCells(0), run.filter->GetContactCells(1));
        EXPECT_FALSE(ours.empty());
        EXPECT_EQ(ours, Pairs(peer->GetContactCells(0), peer->GetContactCells(1)));
        double b[6];
        run.Contacts()->GetBounds(b);
        EXPECT_GT(b[0], 8.0); // moved with input 0 into the world
    }
}

TEST(CollisionFilter, ClampsReportsBadIndicesAndMissingPartsAndColoursTheContacts)
{
    vtkNew<vtkCollisionDetectionFilter2> filter;
    EXPECT_STREQ(filter->GetClassName(), "vtkPolyDataAlgorithm");
    filter->SetCollisionMode(7);
    EXPECT_EQ(filter->GetCollisionMode(), 2);
    filter->SetCollisionMode(-1);
    EXPECT_EQ(filter->GetCollisionMode(), 0);
    filter->SetOpacity(1.5f);
    EXPECT_EQ(filter->GetOpacity(), 1.0f);
    filter->SetOpacity(-2.0f);
    EXPECT_EQ(filter->GetOpacity(), 0.0f);
    EXPECT_EQ(filter->GetNumberOfCellsPerNode(), 2);

    Messages messages(filter);
    vtkNew<vtkMatrix4x4> m;
    filter->SetMatrix(2, m);
    EXPECT_TRUE(messages.Has("Index 2 is out of range in SetMatrix. Only two matrices allowed!"));
    EXPECT_EQ(filter->GetContactCells(2), nullptr);
    EXPECT_TRUE(messages.Has("Index 2 is out of range in GetContactCells."));
    EXPECT_EQ(filter->GetContactCells(-1), nullptr);

    auto cube = Cube(2.0);
    filter->SetInputData(0, cube);
    filter->Update();
    EXPECT_TRUE(messages.Has("Input 2 hasn't been added... can't execute!"));
    filter->SetInputData(1, cube);
    filter->Update();
    EXPECT_TRUE(messages.Has("Set two transforms or two matrices"));
    ASSERT_NE(filter->GetContactCells(0), nullptr);
    EXPECT_EQ(filter->GetContactCells(0)->GetNumberOfTuples(), 0);
    filter->SetMatrix(0, m);
    filter->SetMatrix(1, m);
    filter->Update();
    EXPECT_TRUE(messages.Has("No OBB tree defined!"));
    EXPECT_EQ(vtkPolyData::SafeDownCast(filter->GetOutputDataObject(1))->GetNumberOfCells(), cube->GetNumberOfCells());

    std::ostringstream printed;
    filter->SetBoxTolerance(0.5f);
    filter->Print(printed);
    EXPECT_NE(printed.str().find("Box Tolerance: 0.5\n"), std::string::npos);
    EXPECT_NE(printed.str().find("Number of cells per bucket: 2\n"), std::string::npos);

    // Scalars: white and opaque without a contact; with contacts the touched cells are
    // coloured from red on and the others take the opacity.
    for (double dx : {5.0, 1.0}) {
        FilterRun run(cube, cube, 0, dx);
        run.filter->SetOpacity(0.5f);
        run.filter->GenerateScalarsOn();
        run.filter->Update();
        auto *colours =
            vtkUnsignedCharArray::SafeDownCast(vtkPolyData::SafeDownCast(run.filter->GetOutputDataObject(1))->GetCellData()->GetScalars());
        ASSERT_NE(colours, nullptr);
        ASSERT_EQ(colours->GetNumberOfTuples(), cube->GetNumberOfCells());
        vtkIdTypeArray *cells = run.filter->GetContactCells(1);
        if (dx > 4) {
            for (vtkIdType c = 0; c < colours->GetNumberOfTuples(); ++c)
                EXPECT_EQ(colours->GetValue(4 * c + 3), 255);
            continue;
        }
        const vtkIdType n = cells->GetNumberOfTuples();
        ASSERT_GT(n, 1);
        // A cell touched by several contacts takes the last one's colour: the last contact
        // has the table's last entry, blue.
        const vtkIdType last = cells->GetValue(n - 1);
        EXPECT_EQ(colours->GetValue(4 * last), 0);
        EXPECT_EQ(colours->GetValue(4 * last + 2), 255);
        EXPECT_EQ(colours->GetValue(4 * last + 3), 255);
        std::set<vtkIdType> hit;
        for (vtkIdType k = 0; k < cells->GetNumberOfTuples(); ++k)
            hit.insert(cells->GetValue(k));
        for (vtkIdType c = 0; c < colours->GetNumberOfTuples(); ++c)
            if (!hit.count(c))
                EXPECT_EQ(colours->GetValue(4 * c + 3), 127);
    }
}

TEST(PanoramicSurface, ZeroOnTheSweptCurveSignedAcrossItAndMovedIntoTheFrame)
{
    // A right-angled curve in the axial plane: along +x, then along +y.
    const double curve[] = {0, 0, 0, 10, 0, 0, 10, 10, 0};
    vtkNew<xCPRPlaneFunction> surface;
    surface->SetCurve(3, curve, nullptr);
    EXPECT_EQ(surface->GetNumberOfSegments(), 2);
    struct Case { double point[3]; double value; };
    const Case cases[] = {
        {{5, 0, 40}, 0},     // on the first leg, any height
        {{5, 2, 0}, 2},      // left of the first leg (up x direction = +y)
        {{5, -3, 7}, -3},
        {{10, 5, -9}, 0},    // on the second leg
        {{8, 5, 0}, 2},      // left of the second leg is -x
        {{-4, 1, 0}, 1},     // the first leg continues straight before the start
        {{10, 15, 0}, 0},    // the last leg continues beyond the end
    };
    for (const Case &c : cases) {
        double p[3] = {c.point[0], c.point[1], c.point[2]};
        EXPECT_NEAR(surface->FunctionValue(p), c.value, 1e-12) << p[0] << " " << p[1] << " " << p[2];
    }
    // Into a frame moved by +100 in x: the same surface point, in that frame.
    vtkNew<vtkTransform> toFrame;
    toFrame->Translate(100, 0, 0);
    surface->SetCurve(3, curve, toFrame);
    double moved[3] = {105, 0, 3};
    EXPECT_NEAR(surface->FunctionValue(moved), 0.0, 1e-12);
    // Too few distinct points: no surface, positive everywhere.
    const double single[] = {1, 1, 1, 1, 1, 5};
    surface->SetCurve(2, single, nullptr);
    double any[3] = {1, 1, 1};
    EXPECT_EQ(surface->GetNumberOfSegments(), 0);
    EXPECT_EQ(surface->FunctionValue(any), 1.0);
}

} // namespace
