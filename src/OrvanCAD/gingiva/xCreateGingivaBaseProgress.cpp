#include "OrvanCAD/gingiva/xCreateGingivaBaseProgress.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/MeshVertexPaths.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/meshalgo/xSmoothPointsAndNormals.h"
#include "OrvanCAD/meshedit/xCutSelection.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanCAD/meshops/MeshBorders.h"
#include "OrvanCAD/remesh/xVolumeRemesh.h"

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kMeshClean = QStringLiteral("Mesh Clean");

void NormalizeF(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length >= 1.1920929e-7f)
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
}

void Cross(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void CloseCurve(vtkPoints *curve)
{
    const vtkIdType n = curve->GetNumberOfPoints();
    if (n == 0)
        return;
    double first[3], last[3];
    curve->GetPoint(0, first);
    curve->GetPoint(n - 1, last);
    if (n == 1 || first[0] != last[0] || first[1] != last[1] || first[2] != last[2])
        curve->InsertNextPoint(first);
}

void DropLastPoint(vtkPoints *curve)
{
    if (curve->GetNumberOfPoints() > 0)
        curve->SetNumberOfPoints(curve->GetNumberOfPoints() - 1);
}

// The undercut direction of the label as a unit normal of its local frame.
void LocalDirection(xMeshLabel *label, float out[3])
{
    const double *world = label->GetUndercutDirectionArray();
    double local[3];
    vtkTransform *inverse = label->GetInverseTransform();
    inverse->Update();
    inverse->TransformNormal(world, local);
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(local[i]);
    NormalizeF(out);
}

// The band field of the re-framing: 2 at the seeds, falling with the surface distance to 0
// at 2 mm, -1 beyond. Propagated in queue order; a vertex is accepted only at 2 mm or less,
// so only the band and its rim are visited.
void BandField(vtkPolyData *mesh, const std::vector<std::vector<vtkIdType>> &neighbours,
               const std::vector<vtkIdType> &seeds, float *values)
{
    const vtkIdType n = mesh->GetNumberOfPoints();
    vtkSMPTools::For(0, n, [values](vtkIdType begin, vtkIdType end) {
        for (vtkIdType i = begin; i < end; ++i)
            values[i] = -1.0f;
    });
    const float *p = xPolyData::GetPointsPointer(mesh);
    std::vector<vtkIdType> queue;
    queue.reserve(static_cast<std::size_t>(n));
    for (vtkIdType seed : seeds)
        if (seed >= 0 && seed < n && values[seed] == -1.0f) {
            values[seed] = 0.0f;
            queue.push_back(seed);
        }
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const vtkIdType v = queue[head];
        for (vtkIdType q : neighbours[static_cast<std::size_t>(v)]) {
            if (values[q] != -1.0f)
                continue;
            float t = std::numeric_limits<float>::infinity();
            for (vtkIdType m : neighbours[static_cast<std::size_t>(q)]) {
                if (values[m] == -1.0f)
                    continue;
                const float d[3] = {p[3 * m] - p[3 * q], p[3 * m + 1] - p[3 * q + 1], p[3 * m + 2] - p[3 * q + 2]};
                t = std::min(t, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) + values[m]);
            }
            if (t <= 2.0f) {
                values[q] = t;
                queue.push_back(q);
            }
        }
    }
    vtkSMPTools::For(0, n, [values](vtkIdType begin, vtkIdType end) {
        for (vtkIdType i = begin; i < end; ++i)
            values[i] = 2.0f - (values[i] < 0 ? 3.0f : values[i]);
    });
}

} // namespace

void SmoothScalarsOnMesh(float *positions, float *values, const std::vector<std::vector<vtkIdType>> &neighbours,
                         vtkIdType count, int iterations)
{
    xPolyData::SmoothScalarsOverNeighbours(positions, values, neighbours, count, iterations);
}

xCreateGingivaBaseProgress::xCreateGingivaBaseProgress(xMeshLabel *label, double d1, double d2,
                                                       const std::vector<vtkIdType> *pathIds, vtkPolyData *firstOutput,
                                                       vtkPolyData *secondOutput, vtkPolyData *cutOutput, bool reframe,
                                                       bool flip)
    : m_label(label), m_d1(d1), m_d2(d2), m_pathIds(pathIds), m_firstOutput(firstOutput),
      m_secondOutput(secondOutput), m_cutOutput(cutOutput), m_reframe(reframe), m_flip(flip)
{
}

xCreateGingivaBaseProgress::~xCreateGingivaBaseProgress() = default;

void xCreateGingivaBaseProgress::SetCutDirection(const float direction[3])
{
    std::copy(direction, direction + 3, m_cutDirection);
    m_hasCutDirection = true;
}

void xCreateGingivaBaseProgress::SetDropDistance(float distance)
{
    m_dropDistance = distance;
    m_hasDropDistance = true;
}

void xCreateGingivaBaseProgress::SetSecondLength(float length)
{
    m_secondLength = length;
    m_hasSecondLength = true;
}

void xCreateGingivaBaseProgress::SetProfileAngle(float angle)
{
    m_profileAngle = angle;
}

bool xCreateGingivaBaseProgress::Reframe(vtkPoints *curve)
{
    xPolyData::TransformPoints(curve, m_label->GetTransform(), false);
    m_label->SetTransform(nullptr, nullptr);
    vtkPolyData *mesh = m_label->GetMesh();
    const vtkIdType n = mesh->GetNumberOfPoints();
    xPointCellLinks links;
    links.Build(mesh);
    std::vector<std::vector<vtkIdType>> neighbours;
    xPolyData::BuildPointNeighbours(neighbours, mesh, &links, 1);
    std::vector<vtkIdType> seeds;
    FindClosestVertexIdsVector(mesh, curve, seeds);
    if (n == 0 || !xPolyData::HasPolys(mesh) || seeds.empty() || neighbours.size() != static_cast<std::size_t>(n))
        return false;

    auto distance = vtkSmartPointer<vtkFloatArray>::New();
    distance->SetName("Distance");
    distance->SetNumberOfTuples(n);
    BandField(mesh, neighbours, seeds, distance->GetPointer(0));
    SmoothScalarsOnMesh(xPolyData::GetPointsPointer(mesh), distance->GetPointer(0), neighbours, n, 10);
    mesh->GetPointData()->AddArray(distance);
    mesh->GetPointData()->SetActiveScalars("Distance");
    auto band = vtkSmartPointer<vtkPolyData>::New();
    xPolyData::ClipByScalars(mesh, band, nullptr, 0.0f, false, false);
    mesh->GetPointData()->RemoveArray("Distance");
    if (!xPolyData::HasPolys(band))
        return false;
    xPolyData::ComputeNormalsFast(band, false);
    SmoothPointsAndNormals(band, false, true, false, 50, 3, {});
    vtkDataArray *normals = band->GetPointData()->GetNormals();
    if (!normals)
        return false;

    std::vector<vtkIdType> nearest;
    FindClosestVertexIdsVector(band, curve, nearest);
    const vtkIdType m = static_cast<vtkIdType>(nearest.size());
    if (m == 0)
        return false;
    std::vector<float> N(static_cast<std::size_t>(3 * m)), V(static_cast<std::size_t>(3 * m));
    for (vtkIdType j = 0; j < m; ++j) {
        double normal[3];
        normals->GetTuple(nearest[static_cast<std::size_t>(j)], normal);
        for (int i = 0; i < 3; ++i)
            N[static_cast<std::size_t>(3 * j + i)] = static_cast<float>(normal[i]);
    }
    xPolyData::SmoothPointArray(N.data(), m, 5, 10, false, false);
    vtkSMPTools::For(0, m, [&N](vtkIdType begin, vtkIdType end) {
        for (vtkIdType j = begin; j < end; ++j)
            NormalizeF(&N[static_cast<std::size_t>(3 * j)]);
    });
    float c[3] = {0, 0, 0};
    const float *bp = xPolyData::GetPointsPointer(band);
    const vtkIdType bn = band->GetNumberOfPoints();
    for (vtkIdType i = 0; i < bn; ++i)
        for (int k = 0; k < 3; ++k)
            c[k] += bp[3 * i + k];
    for (float &value : c)
        value /= static_cast<float>(bn);
    // v_j: the unit part of N_j across r (r rotated a quarter turn about r x N_j), kept on
    // one side along the curve.
    for (vtkIdType j = 0; j < m; ++j) {
        const float *q = bp + 3 * nearest[static_cast<std::size_t>(j)];
        float r[3] = {q[0] - c[0], q[1] - c[1], q[2] - c[2]}, a[3];
        Cross(r, &N[static_cast<std::size_t>(3 * j)], a);
        NormalizeF(a);
        float v[3];
        Cross(a, r, v); // r rotated by 90 degrees about the unit axis a (a is across r)
        NormalizeF(v);
        float *out = &V[static_cast<std::size_t>(3 * j)];
        std::copy(v, v + 3, out);
        if (j > 0) {
            const float *prev = out - 3;
            if (prev[0] * out[0] + prev[1] * out[1] + prev[2] * out[2] < 0)
                for (int k = 0; k < 3; ++k)
                    out[k] = -out[k];
        }
    }
    xPolyData::SmoothPointArray(V.data(), m, 5, 10, false, false);
    float w[3] = {0, 0, 0};
    for (vtkIdType j = 0; j < m; ++j)
        for (int k = 0; k < 3; ++k)
            w[k] += V[static_cast<std::size_t>(3 * j + k)];
    NormalizeF(w);
    if (m_flip)
        for (float &value : w)
            value = -value;

    auto frame = vtkSmartPointer<vtkTransform>::New();
    xVolumeLibrary::AlignTransformToMeshF(mesh, frame, w);
    frame->Inverse();
    frame->Update();
    m_label->SetTransform(frame, nullptr);
    m_label->SetUndercutDirection(w);
    xPolyData::TransformPoints(curve, m_label->GetTransform(), true);
    return true;
}

bool xCreateGingivaBaseProgress::Execute()
{
    if (!m_label || !m_cutOutput || !m_firstOutput || !m_pathIds || !xPolyData::HasPolys(m_label->GetMesh()))
        return false;
    auto curve = vtkSmartPointer<vtkPoints>::New();
    curve->SetDataTypeToFloat();
    ExtractVertexPathCurve(m_label->GetMesh(), *m_pathIds, curve);
    if (curve->GetNumberOfPoints() == 0)
        return false;
    if (m_reframe)
        Reframe(curve);
    Report(10);

    auto selection = vtkSmartPointer<vtkPolyData>::New();
    xCutSelection cut(m_label->GetMesh(), m_cutOutput, selection, curve, m_reframe ? 8 : 0);
    float reference[3];
    LocalDirection(m_label, reference);
    if (m_reframe)
        cut.SetSecondDirection(reference);
    if (m_hasCutDirection)
        cut.SetCutDirection(m_cutDirection);
    cut.CutMeshInsideLoop(m_reframe);
    CleanPolyData(m_cutOutput, m_cutOutput, false, false, false, kMeshClean);
    if (!xPolyData::HasPolys(m_cutOutput))
        return false;
    if (curve->GetNumberOfPoints() > 2) {
        SnapCurveToBoundaryLoop(m_cutOutput, curve, curve);
        OrientPolylineOnMesh(m_cutOutput, curve, false);
    }
    Report(20);

    const double first[6] = {m_d1, 10, m_hasSecondLength ? m_secondLength : 10.0, 10,
                             m_hasDropDistance ? m_dropDistance : 0.0, m_profileAngle};
    CloseCurve(curve);
    cut.BuildBaseSurface(m_label, m_firstOutput, first, nullptr, m_hasDropDistance ? reference : nullptr);
    DropLastPoint(curve);
    Report(60);

    cut.OffsetCutBoundary(static_cast<float>(m_d2));
    Report(70);

    auto source = vtkSmartPointer<vtkPoints>::New();
    source->DeepCopy(curve);
    const float offset = static_cast<float>(m_d1 + static_cast<double>(0.1f));
    xPolyData::OffsetPolyline(source, curve, offset, reference, true, 2, 10, 10);
    Report(90);

    CloseCurve(curve);
    if (m_secondOutput) {
        const double second[6] = {30, 80, 50, 50, 0, 0.15707963267948966};
        cut.BuildBaseSurface(m_label, m_secondOutput, second, reference, nullptr);
    }
    DropLastPoint(curve);
    Report(100);
    return true;
}
