#include "OrvanCAD/meshedit/xCutSelection.h"

#include "OrvanCAD/filters/vtkSelectPolyData2.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <QString>

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>

#include <algorithm>
#include <cmath>
#include <vector>

std::array<std::int32_t, 9> xCutSelection::TuningValues = {0, 0, 40, 40, 10, 10, 10, 100, 0};

namespace {

const QString kMeshClean = QStringLiteral("Mesh Clean");

void Normalize(double v[3])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 1.1920929e-7)
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
}

// The curve's points without a closing repetition of the first.
std::vector<std::array<double, 3>> OpenCurve(vtkPoints *curve)
{
    std::vector<std::array<double, 3>> points;
    if (!curve)
        return points;
    for (vtkIdType i = 0; i < curve->GetNumberOfPoints(); ++i) {
        std::array<double, 3> p;
        curve->GetPoint(i, p.data());
        points.push_back(p);
    }
    if (points.size() > 1 && points.front() == points.back())
        points.pop_back();
    return points;
}

} // namespace

xCutSelection::xCutSelection(vtkPolyData *mesh, vtkPolyData *result, vtkPolyData *selection, vtkPoints *curve,
                             int mode)
    : m_working(vtkSmartPointer<vtkPolyData>::New()), m_result(result), m_selection(selection), m_curve(curve),
      m_mode(mode)
{
    if (mesh && xPolyData::HasPolys(mesh))
        CleanPolyData(mesh, m_working, false, false, false, kMeshClean);
}

xCutSelection::~xCutSelection() = default;

void xCutSelection::SetDirection(const float direction[3])
{
    std::copy(direction, direction + 3, m_direction);
}

void xCutSelection::SetSecondDirection(const float direction[3])
{
    std::copy(direction, direction + 3, m_secondDirection);
}

void xCutSelection::SetCutDirection(const float direction[3])
{
    std::copy(direction, direction + 3, m_cutDirection);
    m_hasCutDirection = true;
}

void xCutSelection::ComputeLoopScalars()
{
    m_scalars = vtkSmartPointer<vtkPolyData>::New();
    const std::vector<std::array<double, 3>> loop = OpenCurve(m_curve);
    if (loop.size() < 3 || !xPolyData::HasPolys(m_working))
        return;
    auto points = vtkSmartPointer<vtkPoints>::New();
    for (const auto &p : loop)
        points->InsertNextPoint(p.data());
    auto select = vtkSmartPointer<vtkSelectPolyData2>::New();
    select->SetInputData(m_working);
    select->SetLoop(points);
    select->SetInsideMode(vtkSelectPolyData2::InsideSmallestRegion);
    select->GenerateSelectionScalarsOn();
    select->Update();
    vtkPolyData *output = select->GetOutput();
    if (output->GetPointData()->GetScalars() && output->GetNumberOfPoints() == m_working->GetNumberOfPoints()) {
        m_scalars->DeepCopy(output);
        m_scalars->GetPointData()->GetScalars()->SetName("CutScalars");
    }
}

bool xCutSelection::CutMeshInsideLoop(bool)
{
    if (!m_result)
        return false;
    ComputeLoopScalars();
    if (!m_scalars->GetPointData()->GetScalars())
        return false;
    auto inside = vtkSmartPointer<vtkPolyData>::New();
    xPolyData::ClipByScalars(m_scalars, inside, nullptr, 0.0f, false, true);
    CopyPolyData(inside, m_result, false, false);
    if (m_selection)
        CopyPolyData(inside, m_selection, false, false);
    return xPolyData::HasPolys(m_result);
}

void xCutSelection::OffsetCutBoundary(float distance)
{
    if (!m_result || !xPolyData::HasPolys(m_result) || distance == 0.0f || !m_curve ||
        m_curve->GetNumberOfPoints() <= 2)
        return;
    if (!m_scalars || !m_scalars->GetPointData()->GetScalars())
        ComputeLoopScalars();
    if (!m_scalars->GetPointData()->GetScalars())
        return;
    auto widened = vtkSmartPointer<vtkPolyData>::New();
    xPolyData::ClipByScalars(m_scalars, widened, nullptr, distance, false, true);
    if (xPolyData::HasPolys(widened))
        CopyPolyData(widened, m_result, false, false);
}

void xCutSelection::BuildBaseSurface(xVisualObject *, vtkPolyData *output, const double record[6],
                                     const float *direction, const float *drop)
{
    if (!output)
        return;
    const std::vector<std::array<double, 3>> loop = OpenCurve(m_curve);
    const std::size_t n = loop.size();
    if (n < 3 || !xPolyData::HasPolys(m_working))
        return;
    auto normals = vtkSmartPointer<vtkPolyDataNormals>::New();
    normals->SetInputData(m_working);
    normals->SplittingOff();
    normals->ComputePointNormalsOn();
    normals->Update();
    vtkDataArray *pointNormals = normals->GetOutput()->GetPointData()->GetNormals();
    auto curvePoints = vtkSmartPointer<vtkPoints>::New();
    for (const auto &p : loop)
        curvePoints->InsertNextPoint(p.data());
    std::vector<vtkIdType> nearest;
    FindClosestVertexIdsVector(normals->GetOutput(), curvePoints, nearest);
    if (nearest.size() != n || !pointNormals)
        return;
    double centre[3] = {0, 0, 0};
    for (const auto &p : loop)
        for (int i = 0; i < 3; ++i)
            centre[i] += p[i] / static_cast<double>(n);

    constexpr int rows = 6;
    const double below = record[0], above = record[2], angle = record[5];
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    for (std::size_t j = 0; j < n; ++j) {
        double normal[3];
        pointNormals->GetTuple(nearest[j], normal);
        if (direction)
            for (int i = 0; i < 3; ++i)
                normal[i] = direction[i];
        Normalize(normal);
        // Outward: away from the curve's centre, across the normal.
        double outward[3];
        for (int i = 0; i < 3; ++i)
            outward[i] = loop[j][i] - centre[i];
        const double along = outward[0] * normal[0] + outward[1] * normal[1] + outward[2] * normal[2];
        for (int i = 0; i < 3; ++i)
            outward[i] -= along * normal[i];
        Normalize(outward);
        for (int k = 0; k < rows; ++k) {
            const double share = static_cast<double>(k) / (rows - 1);
            const double t = -below + share * (below + above);
            // The tilt grows over the rows above the surface only, so the wall crosses the
            // surface along its normal.
            const double tilt = t > 0 ? angle * share : 0.0;
            double p[3];
            for (int i = 0; i < 3; ++i)
                p[i] = loop[j][i] + t * (std::cos(tilt) * normal[i] + std::sin(tilt) * outward[i]);
            if (drop && k == rows - 1)
                for (int i = 0; i < 3; ++i)
                    p[i] -= record[4] * drop[i];
            points->InsertNextPoint(p);
        }
    }
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    for (std::size_t j = 0; j < n; ++j) {
        const vtkIdType a = static_cast<vtkIdType>(j) * rows, b = static_cast<vtkIdType>((j + 1) % n) * rows;
        for (int k = 0; k + 1 < rows; ++k) {
            const vtkIdType first[3] = {a + k, b + k, b + k + 1};
            const vtkIdType second[3] = {a + k, b + k + 1, a + k + 1};
            polys->InsertNextCell(3, first);
            polys->InsertNextCell(3, second);
        }
    }
    output->Initialize();
    output->SetPoints(points);
    output->SetPolys(polys);
}
