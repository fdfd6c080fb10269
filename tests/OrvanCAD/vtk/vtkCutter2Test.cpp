#include "LocatorFixtures.h"
#include "OrvanCAD/vtk/vtkCutter2.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkExecutive.h>
#include <vtkPointData.h>
#include <vtkCommand.h>
#include <vtkCutter.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphere.h>
#include <vtkTransform.h>
#include <vtkUnstructuredGrid.h>

#include <cmath>

using namespace locator_fixtures;

namespace {

double Cutter2LineLength(vtkPolyData *pd)
{
    double length = 0.0;
    if (!pd->GetLines())
        return 0.0;
    auto it = vtk::TakeSmartPointer(pd->GetLines()->NewIterator());
    for (it->GoToFirstCell(); !it->IsDoneWithTraversal(); it->GoToNextCell()) {
        vtkIdType n;
        const vtkIdType *ids;
        it->GetCurrentCell(n, ids);
        for (vtkIdType k = 0; k + 1 < n; ++k)
            length += std::sqrt(vtkMath::Distance2BetweenPoints(pd->GetPoint(ids[k]), pd->GetPoint(ids[k + 1])));
    }
    return length;
}

struct Cutter2Errors : vtkCommand {
    static Cutter2Errors *New() { return new Cutter2Errors; }
    void Execute(vtkObject *, unsigned long, void *) override { ++Count; }
    int Count = 0;
};

} // namespace

// A triangle mesh cut like VTK's cutter, in both sort modes; two values in sort-by-cell
// mode give the first value's segments first; the data-set path ignores the function's
// transform.
TEST(Cutter2, CutsAMeshLikeVtkCutter)
{
    vtkSmartPointer<vtkPolyData> sphere = Sphere(1.0, 50);
    vtkNew<vtkPlane> plane;
    plane->SetNormal(0.2, 0.3, 1.0);
    vtkNew<vtkCutter> reference;
    reference->SetInputData(sphere);
    reference->SetCutFunction(plane);
    reference->Update();
    const double expected = Cutter2LineLength(reference->GetOutput());
    for (int sortBy : {0, 1}) {
        vtkNew<vtkCutter2> cutter;
        cutter->SetInputData(sphere);
        cutter->SetCutFunction(plane);
        cutter->SetSortBy(sortBy);
        cutter->Update();
        EXPECT_NEAR(Cutter2LineLength(cutter->GetOutput()), expected, 1e-6) << sortBy;
        EXPECT_EQ(cutter->GetOutput()->GetNumberOfPoints(), reference->GetOutput()->GetNumberOfPoints());
    }

    vtkNew<vtkCutter2> cutter;
    cutter->SetInputData(sphere);
    cutter->SetCutFunction(plane);
    cutter->SetValue(0, -0.5);
    cutter->SetValue(1, 0.5);
    cutter->GenerateCutScalarsOn();
    cutter->Update();
    vtkPolyData *out = cutter->GetOutput();
    vtkDataArray *values = out->GetPointData()->GetScalars();
    ASSERT_NE(values, nullptr);
    bool second = false;
    auto it = vtk::TakeSmartPointer(out->GetLines()->NewIterator());
    for (it->GoToFirstCell(); !it->IsDoneWithTraversal(); it->GoToNextCell()) {
        vtkIdType n;
        const vtkIdType *ids;
        it->GetCurrentCell(n, ids);
        const double v = values->GetTuple1(ids[0]);
        if (v > 0)
            second = true;
        else
            EXPECT_FALSE(second) << "a segment of -0.5 after one of 0.5";
    }
    EXPECT_TRUE(second);

    vtkNew<vtkTransform> move;
    move->Translate(0, 0, 0.5);
    plane->SetTransform(move);
    vtkNew<vtkCutter2> ignoring;
    ignoring->SetInputData(sphere);
    ignoring->SetCutFunction(plane);
    ignoring->Update();
    EXPECT_NEAR(Cutter2LineLength(ignoring->GetOutput()), expected, 1e-6);
}

TEST(Cutter2, ImagesGridsSettingsAndErrors)
{
    // Errors and warnings reach observers only while the global display is on.
    const int display = vtkObject::GetGlobalWarningDisplay();
    vtkObject::GlobalWarningDisplayOn();
    vtkNew<vtkImageData> image;
    image->SetDimensions(11, 11, 11);
    image->SetOrigin(-1, -1, -1);
    image->SetSpacing(0.2, 0.2, 0.2);
    vtkNew<vtkSphere> ball;
    ball->SetRadius(0.7);
    vtkNew<vtkCutter2> cutter;
    cutter->SetInputData(image);
    cutter->SetCutFunction(ball);
    cutter->Update();
    const vtkIdType one = cutter->GetOutput()->GetNumberOfPolys();
    EXPECT_GT(one, 0);
    cutter->SetValue(1, 0.2); // several values: through the "cutScalars" array
    cutter->Update();
    EXPECT_GT(cutter->GetOutput()->GetNumberOfPolys(), one);

    cutter->SetSortBy(5);
    EXPECT_EQ(cutter->GetSortBy(), 1);
    cutter->SetSortBy(-1);
    EXPECT_EQ(cutter->GetSortBy(), 0);
    cutter->SetOutputPointsPrecision(3);
    EXPECT_EQ(cutter->GetOutputPointsPrecision(), 2);

    // An unknown cell type is reported and skipped; the other cells are cut.
    vtkNew<Cutter2Errors> errors;
    vtkNew<vtkCutter2> grid;
    grid->AddObserver(vtkCommand::ErrorEvent, errors);
    vtkNew<vtkUnstructuredGrid> ug;
    vtkNew<vtkPoints> pts;
    pts->InsertNextPoint(-1, -1, -1);
    pts->InsertNextPoint(1, -1, -1);
    pts->InsertNextPoint(0, 1, -1);
    pts->InsertNextPoint(0, 0, 1);
    ug->SetPoints(pts);
    const vtkIdType tet[4] = {0, 1, 2, 3};
    ug->InsertNextCell(VTK_TETRA, 4, tet);
    ug->InsertNextCell(70, 4, tet);
    vtkNew<vtkPlane> plane;
    grid->SetInputData(ug);
    grid->SetCutFunction(plane);
    grid->SetSortBy(0);
    grid->Update();
    EXPECT_GE(errors->Count, 1);
    EXPECT_EQ(grid->GetOutput()->GetNumberOfPolys(), 1);

    vtkNew<vtkCutter2> none;
    none->AddObserver(vtkCommand::ErrorEvent, errors);
    none->SetInputData(Sphere(1.0, 10));
    const int before = errors->Count;
    EXPECT_EQ(none->GetExecutive()->Update(), 0);
    EXPECT_EQ(errors->Count, before + 1);
    vtkObject::SetGlobalWarningDisplay(display);
}
