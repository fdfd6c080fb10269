#include "OrvanCAD/filters/xContourTriangulator.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkCommand.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace {

using Outline = std::vector<std::array<double, 2>>;

// Polylines in the plane z = 0, or in the plane x = 5 ((x, y) -> (5, x, y)); equal
// positions share one point.
vtkSmartPointer<vtkPolyData> Outlines(const std::vector<Outline> &lines, bool closeByRepeat, bool planeX5)
{
    auto pd = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> pts;
    pts->SetDataTypeToFloat();
    vtkNew<vtkCellArray> cells;
    std::map<std::array<double, 2>, vtkIdType> known;
    for (const Outline &o : lines) {
        std::vector<vtkIdType> ids;
        for (const auto &p : o) {
            auto it = known.find(p);
            if (it == known.end())
                it = known.emplace(p, planeX5 ? pts->InsertNextPoint(5.0, p[0], p[1])
                                              : pts->InsertNextPoint(p[0], p[1], 0.0))
                         .first;
            ids.push_back(it->second);
        }
        if (closeByRepeat)
            ids.push_back(ids.front());
        cells->InsertNextCell(static_cast<vtkIdType>(ids.size()), ids.data());
    }
    pd->SetPoints(pts);
    pd->SetLines(cells);
    return pd;
}

Outline Square(double h, bool clockwise = false)
{
    Outline o{{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    if (clockwise)
        std::reverse(o.begin(), o.end());
    return o;
}

Outline Arc(double from, double to, int n)
{
    Outline o;
    for (int i = 0; i <= n; ++i) {
        const double a = from + (to - from) * i / n;
        o.push_back({std::cos(a), std::sin(a)});
    }
    return o;
}

double ShoelaceArea(const Outline &o)
{
    double a = 0;
    for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++)
        a += o[j][0] * o[i][1] - o[i][0] * o[j][1];
    return std::fabs(a) / 2;
}

struct Filled {
    double Area = 0;
    vtkIdType Triangles = 0;
    double MaxOffPlane = 0; // largest distance of a triangle corner from its plane
};

Filled Measure(vtkPolyData *pd, bool planeX5)
{
    Filled f;
    f.Triangles = pd->GetNumberOfPolys();
    if (!pd->GetPolys())
        return f;
    auto it = vtk::TakeSmartPointer(pd->GetPolys()->NewIterator());
    for (it->GoToFirstCell(); !it->IsDoneWithTraversal(); it->GoToNextCell()) {
        vtkIdType n;
        const vtkIdType *ids;
        it->GetCurrentCell(n, ids);
        EXPECT_EQ(n, 3);
        double p[3][3];
        for (int k = 0; k < 3; ++k) {
            pd->GetPoint(ids[k], p[k]);
            f.MaxOffPlane = std::max(f.MaxOffPlane, std::fabs(planeX5 ? p[k][0] - 5.0 : p[k][2]));
        }
        double u[3], v[3], c[3];
        for (int a = 0; a < 3; ++a) {
            u[a] = p[1][a] - p[0][a];
            v[a] = p[2][a] - p[0][a];
        }
        vtkMath::Cross(u, v, c);
        f.Area += 0.5 * vtkMath::Norm(c);
    }
    return f;
}

} // namespace

// Outlines in the plane z = 0 and in the plane x = 5: the filled area, the triangles in the
// outline's plane, every input point in the output, and the input's coordinates unchanged
// bit for bit.
TEST(ContourTriangulator, FillsOutlinesWithHolesIslandsAndOpenEnds)
{
    const Outline threeQuarters = Arc(0.0, 1.5 * M_PI, 30);
    Outline twoArcs = Arc(M_PI + 0.05, 2 * M_PI - 0.05, 25); // created later, comes first
    const Outline firstArc = Arc(0.05, M_PI - 0.05, 25);
    twoArcs.insert(twoArcs.end(), firstArc.begin(), firstArc.end());
    struct Case {
        const char *Name;
        std::vector<Outline> Lines;
        bool Repeat;
        double Area;
        vtkIdType Triangles; // -1: not checked
    };
    const std::vector<Case> cases = {
        {"closed square", {Square(1)}, true, 4.0, 2},
        {"square with extra points on its edges",
         {{{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {-1, 1}, {-1, 0.5}}},
         true,
         4.0,
         2},
        {"square with a hole", {Square(2), Square(1)}, true, 12.0, -1},
        {"hole given first, either turning", {Square(1, true), Square(2, true)}, true, 12.0, -1},
        {"three nested squares", {Square(3), Square(2), Square(1)}, true, 36.0 - 16.0 + 4.0, -1},
        {"two lines meeting end to end", {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {0, 1}, {1, 1}}}, false, 1.0, 2},
        {"three quarters of a circle", {threeQuarters}, false, ShoelaceArea(threeQuarters), -1},
        {"two open arcs", {firstArc, Arc(M_PI + 0.05, 2 * M_PI - 0.05, 25)}, false, ShoelaceArea(twoArcs), -1},
    };
    for (const Case &c : cases)
        for (bool planeX5 : {false, true}) {
            vtkSmartPointer<vtkPolyData> input = Outlines(c.Lines, c.Repeat, planeX5);
            const vtkIdType n = input->GetNumberOfPoints();
            std::vector<float> before(static_cast<size_t>(3 * n));
            std::memcpy(before.data(), vtkFloatArray::SafeDownCast(input->GetPoints()->GetData())->GetPointer(0),
                        before.size() * sizeof(float));
            vtkNew<xContourTriangulator> filter;
            filter->SetInputData(input);
            filter->Update();
            vtkPolyData *out = filter->GetOutput();
            const Filled f = Measure(out, planeX5);
            EXPECT_EQ(filter->GetTriangulationError(), 0) << c.Name;
            EXPECT_NEAR(f.Area, c.Area, 1e-5 * std::max(1.0, c.Area)) << c.Name << " x=5 " << planeX5;
            if (c.Triangles >= 0) {
                EXPECT_EQ(f.Triangles, c.Triangles) << c.Name;
            }
            EXPECT_LT(f.MaxOffPlane, 1e-6) << c.Name;
            EXPECT_EQ(out->GetNumberOfPoints(), n) << c.Name;
            EXPECT_EQ(out->GetNumberOfLines(), 0) << c.Name;
            EXPECT_EQ(std::memcmp(before.data(),
                                  vtkFloatArray::SafeDownCast(input->GetPoints()->GetData())->GetPointer(0),
                                  before.size() * sizeof(float)),
                      0)
                << c.Name;
        }
}

TEST(ContourTriangulator, DegenerateInputsAndTheFailureMessage)
{
    // Errors reach observers only while the global display is on.
    const int display = vtkObject::GetGlobalWarningDisplay();
    vtkObject::GlobalWarningDisplayOn();
    struct Counter : vtkCommand {
        static Counter *New() { return new Counter; }
        void Execute(vtkObject *, unsigned long, void *) override { ++Count; }
        int Count = 0;
    };
    // An outline of two points: nothing, no error.
    vtkNew<xContourTriangulator> filter;
    vtkNew<Counter> errors;
    filter->AddObserver(vtkCommand::ErrorEvent, errors);
    filter->TriangulationErrorDisplayOn();
    filter->SetInputData(Outlines({{{0, 0}, {1, 0}}}, false, false));
    filter->Update();
    EXPECT_EQ(filter->GetOutput()->GetNumberOfPolys(), 0);
    EXPECT_EQ(filter->GetTriangulationError(), 0);
    EXPECT_EQ(errors->Count, 0);

    // Line cells without points: failure, reported when the display is on.
    vtkNew<vtkPolyData> noPoints;
    vtkNew<vtkCellArray> lines;
    const vtkIdType ids[3] = {0, 1, 2};
    lines->InsertNextCell(3, ids);
    noPoints->SetLines(lines);
    filter->SetInputData(noPoints);
    filter->Update();
    EXPECT_EQ(filter->GetTriangulationError(), 1);
    EXPECT_EQ(errors->Count, 1);

    // No line cells at all: success, nothing produced.
    vtkNew<vtkPolyData> empty;
    filter->SetInputData(empty);
    filter->Update();
    EXPECT_EQ(filter->GetTriangulationError(), 0);
    vtkObject::SetGlobalWarningDisplay(display);
}
