#include "OrvanCAD/vtk/xTransform.h"

#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkPoints.h>

namespace {

TEST(xTransformTest, MapsEachPrecisionInPlaceAndIntoASeparateOutput)
{
    vtkNew<xTransform> t;
    t->Translate(1, 2, 3);
    t->Scale(2, 2, 2);
    const double expected[2][3] = {{1, 2, 3}, {3, 6, 9}}; // (0,0,0) and (1,2,3) mapped
    for (int type : {VTK_FLOAT, VTK_DOUBLE}) {
        vtkNew<vtkPoints> in;
        in->SetDataType(type);
        in->InsertNextPoint(0, 0, 0);
        in->InsertNextPoint(1, 2, 3);
        // A separate output that held more points ends with exactly the input's, mapped.
        vtkNew<vtkPoints> out;
        for (int i = 0; i < 5; ++i)
            out->InsertNextPoint(9, 9, 9);
        t->TransformPoints(in, out);
        ASSERT_EQ(out->GetNumberOfPoints(), 2) << type;
        EXPECT_EQ(out->GetDataType(), type);
        for (int i = 0; i < 2; ++i)
            for (int a = 0; a < 3; ++a)
                EXPECT_DOUBLE_EQ(out->GetPoint(i)[a], expected[i][a]) << type;
        for (int a = 0; a < 3; ++a)
            EXPECT_DOUBLE_EQ(in->GetPoint(1)[a], a + 1.0); // the input is left alone
        // In place.
        t->TransformPoints(in, in);
        ASSERT_EQ(in->GetNumberOfPoints(), 2);
        for (int i = 0; i < 2; ++i)
            for (int a = 0; a < 3; ++a)
                EXPECT_DOUBLE_EQ(in->GetPoint(i)[a], expected[i][a]) << type;
        // An empty input leaves the output as it was.
        vtkNew<vtkPoints> empty;
        empty->SetDataType(type);
        t->TransformPoints(empty, out);
        EXPECT_EQ(out->GetNumberOfPoints(), 2);
        EXPECT_DOUBLE_EQ(out->GetPoint(1)[2], 9.0);
    }
    EXPECT_TRUE(t->IsA("vtkTransform"));
    EXPECT_TRUE(t->IsA("xTransform"));
}

} // namespace
