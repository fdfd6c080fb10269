// Cut-function values before contouring: the typed reader applies the function's
// transform and refuses arrays it cannot read; the parallel form evaluates the function
// itself, untransformed.
#include "OrvanCAD/vtk/xCutFunctionEvaluation.h"

#include <vtkCharArray.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkSOADataArrayTemplate.h>
#include <vtkShortArray.h>
#include <vtkTransform.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnsignedLongLongArray.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The plane z = 0 moved up by 2 through its transform: FunctionValue(x) = z - 2 (the
// transform maps the point down), EvaluateFunction(x) = z.
vtkSmartPointer<vtkPlane> MovedPlane()
{
    auto plane = vtkSmartPointer<vtkPlane>::New();
    plane->SetNormal(0, 0, 1);
    vtkNew<vtkTransform> transform;
    transform->Translate(0, 0, -2);
    plane->SetTransform(transform);
    return plane;
}

template <class Array> void ExpectTransformedValues(const char *name)
{
    SCOPED_TRACE(name);
    vtkNew<Array> points;
    points->SetNumberOfComponents(3);
    const int coordinates[4][3] = {{0, 0, 0}, {1, 2, 3}, {5, 5, 7}, {9, 0, 2}};
    for (const auto &p : coordinates)
        points->InsertNextTuple3(p[0], p[1], p[2]);
    vtkNew<vtkDoubleArray> scalars;
    scalars->SetNumberOfComponents(2); // only component 0 is written
    scalars->SetNumberOfTuples(4);
    scalars->Fill(-100);
    ASSERT_TRUE(EvaluateCutFunctionAtPoints(points, MovedPlane(), scalars));
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(scalars->GetComponent(i, 0), coordinates[i][2] - 2.0);
        EXPECT_DOUBLE_EQ(scalars->GetComponent(i, 1), -100.0);
    }
}

TEST(CutFunctionEvaluationTest, TypedPointsAreReadInTheirOwnTypeWithTheTransform)
{
    ExpectTransformedValues<vtkDoubleArray>("double");
    ExpectTransformedValues<vtkFloatArray>("float");
    ExpectTransformedValues<vtkIntArray>("int");
    ExpectTransformedValues<vtkIdTypeArray>("id type");
    ExpectTransformedValues<vtkShortArray>("short");
    ExpectTransformedValues<vtkUnsignedCharArray>("unsigned char");
    ExpectTransformedValues<vtkUnsignedLongLongArray>("unsigned long long");
}

TEST(CutFunctionEvaluationTest, ArraysItCannotReadAreLeftToTheCaller)
{
    vtkNew<vtkDoubleArray> scalars;
    scalars->SetNumberOfTuples(2);
    scalars->Fill(7);
    vtkNew<vtkSOADataArrayTemplate<double>> split; // not one contiguous block of tuples
    split->SetNumberOfComponents(3);
    split->SetNumberOfTuples(2);
    split->Fill(1);
    EXPECT_FALSE(EvaluateCutFunctionAtPoints(split, MovedPlane(), scalars));
    vtkNew<vtkCharArray> chars;
    chars->SetNumberOfComponents(3);
    chars->SetNumberOfTuples(2);
    EXPECT_FALSE(EvaluateCutFunctionAtPoints(chars, MovedPlane(), scalars));
    vtkNew<vtkDoubleArray> tooMany; // more points than scalar slots
    tooMany->SetNumberOfComponents(3);
    tooMany->SetNumberOfTuples(3);
    EXPECT_FALSE(EvaluateCutFunctionAtPoints(tooMany, MovedPlane(), scalars));
    EXPECT_DOUBLE_EQ(scalars->GetValue(0), 7.0);
    EXPECT_DOUBLE_EQ(scalars->GetValue(1), 7.0);
}

TEST(CutFunctionEvaluationTest, ParallelFormEvaluatesUntransformedAndWritesNothingForNoPoints)
{
    const vtkIdType n = 100000;
    std::vector<float> points(3 * n);
    for (vtkIdType i = 0; i < n; ++i) {
        points[3 * i] = float(i % 17);
        points[3 * i + 1] = float(i % 5);
        points[3 * i + 2] = float(i % 1001) * 0.5f;
    }
    std::vector<double> scalars(n, -1.0);
    auto plane = MovedPlane();
    EvaluateCutFunctionParallel(points.data(), scalars.data(), n, plane);
    for (vtkIdType i = 0; i < n; ++i)
        ASSERT_DOUBLE_EQ(scalars[i], double(points[3 * i + 2])) << i;

    std::vector<double> untouched(4, 3.0);
    EvaluateCutFunctionParallel(points.data(), untouched.data(), 0, plane);
    EXPECT_EQ(untouched, std::vector<double>(4, 3.0));
}

} // namespace
