#include "OrvanCAD/geometry/xConnect.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/milling/xRoundInterpolation.h"

#include <vtkCellArray.h>
#include <vtkIdTypeArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>

xConnect::xConnect(vtkPolyData *output, vtkPoints *first, vtkPoints *second, const float direction[3], int segments)
    : Segments(segments), Output(output)
{
    for (int k = 0; k < 3; ++k)
        Direction[k] = direction ? direction[k] : 0.0f;
    if (first) {
        First = vtkSmartPointer<vtkPoints>::New();
        First->SetDataTypeToFloat();
        xPolyData::CopyPoints(first, First);
    }
    if (second) {
        Second = vtkSmartPointer<vtkPoints>::New();
        Second->SetDataTypeToFloat();
        xPolyData::CopyPoints(second, Second);
    }
    BuildTopology();
}

xConnect::~xConnect() = default;

bool xConnect::Usable() const
{
    if (!Output || !First || !Second || Segments <= 0)
        return false;
    const vtkIdType m = First->GetNumberOfPoints();
    // Column i reads point i of both curves: the second must reach as far as the first.
    return m > 0 && Second->GetNumberOfPoints() >= m;
}

void xConnect::BuildTopology()
{
    if (!Usable())
        return;
    const vtkIdType m = First->GetNumberOfPoints(), n = Segments;
    const vtkIdType columns = m - 1;
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(columns * (n + 1));
    vtkNew<vtkIdTypeArray> connectivity;
    connectivity->SetNumberOfValues(2 * n * columns * 3);
    vtkIdType *ids = connectivity->GetPointer(0);
    auto P = [n](vtkIdType column, vtkIdType k) { return column * (n + 1) + k; };
    for (vtkIdType i = 0; i < columns; ++i) {
        const vtkIdType p = i > 0 ? i - 1 : m - 2;
        for (vtkIdType j = 1; j <= n; ++j) {
            *ids++ = P(i, j), *ids++ = P(i, j - 1), *ids++ = P(p, j - 1);
            *ids++ = P(p, j), *ids++ = P(i, j), *ids++ = P(p, j - 1);
        }
    }
    vtkNew<vtkCellArray> triangles;
    triangles->SetData(3, connectivity);
    Output->SetPoints(points);
    Output->SetPolys(triangles);
}

void xConnect::Build()
{
    if (!Usable() || !xPolyData::HasPoints(Output) || !xPolyData::HasPolys(Output))
        return;
    const vtkIdType columns = First->GetNumberOfPoints() - 1, n = Segments;
    vtkPoints *points = Output->GetPoints();
    const float step = 1.0f / static_cast<float>(n);
    for (vtkIdType i = 0; i < columns; ++i) {
        double a[3], b[3];
        First->GetPoint(i, a);
        Second->GetPoint(i, b);
        const float start[3] = {float(a[0]), float(a[1]), float(a[2])}, end[3] = {float(b[0]), float(b[1]), float(b[2])};
        const std::shared_ptr<xInterpolation> profile = CreateInterpolation(start, end);
        for (vtkIdType j = 0; j <= n; ++j) {
            float q[3];
            if (j == 0)
                std::copy(profile->GetStart(), profile->GetStart() + 3, q);
            else if (j == n)
                std::copy(profile->GetEnd(), profile->GetEnd() + 3, q);
            else
                profile->Evaluate(static_cast<float>(j) * step, q);
            points->SetPoint(i * (n + 1) + j, q);
        }
    }
    points->Modified();
    Output->Modified();
}

xRoundConnect::xRoundConnect(vtkPolyData *output, vtkPoints *first, vtkPoints *second, const float direction[3],
                             float radius, int segments)
    : xConnect(output, first, second, direction, segments), Radius(radius)
{}

std::shared_ptr<xInterpolation> xRoundConnect::CreateInterpolation(const float start[3], const float end[3])
{
    return std::make_shared<xRoundInterpolation>(start, end, Direction, Radius);
}
