#include "MeshAlgoFixtures.h"

#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

using namespace meshalgo_fixtures;

TEST(MeshCopy, FloatTargetWithTheSourcesTrianglesOrLines)
{
    auto source = Grid(3);
    vtkNew<vtkPoints> doubles;
    doubles->SetDataTypeToDouble();
    doubles->DeepCopy(source->GetPoints());
    doubles->SetPoint(5, 0.1, 1.0 / 3.0, 2.7);
    source->SetPoints(doubles);
    vtkNew<vtkFloatArray> values;
    values->SetName("Values");
    values->SetNumberOfTuples(source->GetNumberOfPoints());
    values->FillValue(2.0f);
    source->GetPointData()->AddArray(values);

    vtkNew<vtkPolyData> target;
    vtkNew<vtkFloatArray> own;
    own->SetName("Own");
    own->SetNumberOfTuples(7);
    target->GetPointData()->AddArray(own);
    vtkNew<vtkFloatArray> normals;
    normals->SetNumberOfComponents(3);
    target->GetPointData()->SetNormals(normals);
    vtkNew<vtkCellArray> oldLines;
    const vtkIdType line[2] = {0, 1};
    oldLines->InsertNextCell(2, line);
    target->SetLines(oldLines);

    CopyPolyData(source, target, false, false);
    EXPECT_EQ(target->GetPoints()->GetDataType(), VTK_FLOAT);
    EXPECT_EQ(static_cast<float>(target->GetPoint(5)[1]), static_cast<float>(1.0 / 3.0));
    EXPECT_EQ(Triangles(target), Triangles(source));
    EXPECT_EQ(target->GetNumberOfLines(), 0);                    // emptied
    ASSERT_NE(target->GetPointData()->GetArray("Own"), nullptr); // kept by name
    EXPECT_EQ(target->GetPointData()->GetArray("Own")->GetNumberOfTuples(), 0);
    EXPECT_EQ(target->GetPointData()->GetNormals(), nullptr);
    EXPECT_EQ(target->GetPointData()->GetArray("Values"), nullptr);

    CopyPolyData(source, target, false, true);
    EXPECT_EQ(target->GetPointData()->GetArray("Values")->GetComponent(3, 0), 2.0);

    const auto before = Triangles(target);
    CopyPolyData(target, target, false, false); // onto itself: nothing
    EXPECT_EQ(Triangles(target), before);
    CopyPolyData(nullptr, target, false, false);
    EXPECT_EQ(Triangles(target), before);

    vtkNew<vtkPolyData> curve;
    curve->SetPoints(Points({0, 0, 0, 1, 0, 0, 2, 1, 0}));
    vtkNew<vtkCellArray> lines;
    const vtkIdType ids[3] = {0, 1, 2};
    lines->InsertNextCell(3, ids);
    curve->SetLines(lines);
    CopyPolyData(curve, target, false, false); // no polygons: points and empty polygons
    EXPECT_EQ(target->GetNumberOfPoints(), 3);
    EXPECT_EQ(target->GetNumberOfPolys(), 0);
    CopyPolyLines(curve, target);
    EXPECT_EQ(Lines(target), (std::vector<std::vector<vtkIdType>>{{0, 1, 2}}));
}

TEST(MeshCopy, ArraysSwapsAndAssembly)
{
    auto a = Grid(2), b = Grid(1);
    vtkNew<vtkFloatArray> weights;
    weights->SetName("Weights");
    weights->SetNumberOfTuples(a->GetNumberOfPoints());
    weights->FillValue(0.5f);
    a->GetPointData()->AddArray(weights);
    vtkNew<vtkFloatArray> kept;
    kept->SetName("Missing");
    b->GetPointData()->AddArray(kept);
    EXPECT_FALSE(CopyPointArray(a, b, "Missing"));
    EXPECT_EQ(b->GetPointData()->GetArray("Missing"), kept.Get());
    EXPECT_TRUE(CopyPointArray(a, b, "Weights"));
    EXPECT_EQ(b->GetPointData()->GetArray("Weights")->GetComponent(8, 0), 0.5);
    EXPECT_NE(b->GetPointData()->GetArray("Weights"), weights.Get());

    SwapPolyData(a, b, false);
    EXPECT_EQ(a->GetNumberOfPoints(), 4);
    EXPECT_EQ(b->GetNumberOfPoints(), 9);
    EXPECT_EQ(a->GetNumberOfPolys(), 2);
    EXPECT_EQ(b->GetNumberOfPolys(), 8);
    EXPECT_EQ(b->GetPointData()->GetNumberOfArrays(), 0);

    vtkNew<vtkIdTypeArray> ids;
    ids->SetNumberOfComponents(4);
    const vtkIdType good[8] = {3, 0, 1, 2, 3, 0, 2, 3}, bad[4] = {3, 0, 1, 9};
    for (int t = 0; t < 2; ++t)
        ids->InsertNextTypedTuple(good + 4 * t);
    vtkNew<vtkPolyData> built;
    BuildPolyDataFromIds(Points({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}), ids, built);
    EXPECT_EQ(built->GetNumberOfPolys(), 2);
    ids->InsertNextTypedTuple(bad); // a point that does not exist: refused
    vtkNew<vtkPolyData> refused;
    BuildPolyDataFromIds(Points({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}), ids, refused);
    EXPECT_EQ(refused->GetNumberOfPolys(), 0);
}
