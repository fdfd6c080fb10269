#include "OrvanCAD/registration/xMeshToMeshRegistration.h"

#include "OrvanCAD/geometry/xLandmarkTransform.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/registration/xIterativeClosestPointTransform.h"
#include "OrvanCAD/registration/xRegistrationGeometry.h"
#include "OrvanCAD/registration/xRegistrationSeed.h"

#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <tbb/parallel_sort.h>

#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCleanPolyData.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkIdTypeArray.h>
#include <vtkMatrix4x4.h>
#include <vtkMultiBlockDataSet.h>
#include <vtkPCAStatistics.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataConnectivityFilter.h>
#include <vtkSmartPointer.h>
#include <vtkTable.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <random>

namespace {
namespace mesh_registration_detail {

constexpr size_t kRunSortThreshold = 5000;
constexpr float kLargestFloat = 3.4028235e38f;

// The closest-point runs of one registration call and their candidate lists.
class CandidateRuns
{
public:
    CandidateRuns(vtkPolyData *mesh, xIterativeClosestPointTransform *icp) : m_mesh(mesh), m_icp(icp) {}

    // Runs the closest-point search from start; true when it became the best.
    bool Run(vtkTransform *start)
    {
        start->Update();
        auto copy = vtkSmartPointer<vtkPolyData>::New();
        vtkNew<vtkPoints> points;
        points->DeepCopy(m_mesh->GetPoints());
        copy->SetPoints(points);
        copy->SetPolys(m_mesh->GetPolys());
        vtkDataArray *normals = m_mesh->GetPointData()->GetNormals();
        if (!normals)
            normals = m_mesh->GetPointData()->GetArray("Normals");
        if (normals && normals->GetNumberOfComponents() == 3) {
            auto n = vtkSmartPointer<vtkFloatArray>::New();
            n->DeepCopy(normals);
            n->SetName("Normals");
            copy->GetPointData()->SetNormals(n);
        }
        double m[16];
        vtkMatrix4x4::DeepCopy(m, start->GetMatrix());
        vtkNew<vtkPoints> normalPoints;
        normalPoints->SetDataTypeToFloat();
        if (auto *n = vtkFloatArray::SafeDownCast(copy->GetPointData()->GetNormals()))
            normalPoints->SetData(n);
        xIterativeClosestPointTransform::TransformPointsAndNormals(copy->GetPoints(), normalPoints, m);
        m_icp->SetSource(copy);
        m_icp->Modified();
        m_icp->Update();
        const float error = m_icp->GetError();
        errors.push_back(error);
        starts.push_back(Copy(start->GetMatrix()));
        results.push_back(Copy(m_icp->GetMatrix()));
        if (std::isfinite(error) && error < bestError) {
            bestError = error;
            bestStart = starts.back();
            bestResult = results.back();
            return true;
        }
        return false;
    }

    // Keeps the candidates whose error is at most the third smallest (non-finite errors
    // rank last and go), in run order.
    void Cull()
    {
        std::vector<size_t> order(errors.size());
        std::iota(order.begin(), order.end(), size_t{0});
        auto before = [&](size_t a, size_t b) {
            const bool fa = std::isfinite(errors[a]), fb = std::isfinite(errors[b]);
            if (fa != fb)
                return fa;
            if (fa && errors[a] != errors[b])
                return errors[a] < errors[b];
            return a < b;
        };
        if (order.size() < kRunSortThreshold)
            std::sort(order.begin(), order.end(), before);
        else
            tbb::parallel_sort(order.begin(), order.end(), before);
        const float threshold = order.size() >= 3 ? errors[order[2]] : (order.empty() ? 0 : errors[order.back()]);
        for (size_t i = errors.size(); i-- > 0;)
            if (!std::isfinite(errors[i]) || errors[i] > threshold) {
                errors.erase(errors.begin() + static_cast<long>(i));
                starts.erase(starts.begin() + static_cast<long>(i));
                results.erase(results.begin() + static_cast<long>(i));
            }
    }

    // The start transform followed by the run's result, of candidate i.
    vtkSmartPointer<vtkTransform> Total(size_t i) const
    {
        auto t = vtkSmartPointer<vtkTransform>::New();
        t->PostMultiply();
        t->Concatenate(starts[i]);
        t->Concatenate(results[i]);
        return t;
    }

    bool HasBest() const { return bestStart != nullptr; }

    std::vector<float> errors;
    std::vector<vtkSmartPointer<vtkMatrix4x4>> starts, results;
    float bestError = kLargestFloat;
    vtkSmartPointer<vtkMatrix4x4> bestStart, bestResult;

private:
    static vtkSmartPointer<vtkMatrix4x4> Copy(vtkMatrix4x4 *m)
    {
        auto c = vtkSmartPointer<vtkMatrix4x4>::New();
        c->DeepCopy(m);
        return c;
    }

    vtkPolyData *m_mesh;
    xIterativeClosestPointTransform *m_icp;
};

// The rotation that turns the source camera's view into the target camera's, as angle
// and axis, applied about the pivot.
void AddCameraRotation(vtkTransform *t, vtkCamera *sourceCamera, vtkCamera *targetCamera, const double pivot[3])
{
    vtkNew<vtkMatrix4x4> inverseTarget;
    vtkMatrix4x4::Invert(targetCamera->GetModelViewTransformMatrix(), inverseTarget);
    vtkNew<vtkMatrix4x4> relative;
    vtkMatrix4x4::Multiply4x4(inverseTarget, sourceCamera->GetModelViewTransformMatrix(), relative);
    vtkNew<vtkTransform> rotation;
    rotation->SetMatrix(relative);
    double wxyz[4];
    rotation->GetOrientationWXYZ(wxyz);
    t->Translate(-pivot[0], -pivot[1], -pivot[2]);
    if (wxyz[0] != 0)
        t->RotateWXYZ(wxyz[0], wxyz[1], wxyz[2], wxyz[3]);
    t->Translate(pivot[0], pivot[1], pivot[2]);
}

void RotateXYZAbout(vtkTransform *t, const double pivot[3], double ax, double ay, double az)
{
    t->Translate(-pivot[0], -pivot[1], -pivot[2]);
    t->RotateX(ax);
    t->RotateY(ay);
    t->RotateZ(az);
    t->Translate(pivot[0], pivot[1], pivot[2]);
}

vtkSmartPointer<vtkTransform> NewPostMultiply()
{
    auto t = vtkSmartPointer<vtkTransform>::New();
    t->PostMultiply();
    return t;
}

// The average of the patch's "Normals" over the neighbourhood of its point nearest to q:
// weight 3 for that point, 1 for the others, divided by (size + 2), not renormalised.
void AveragedNormal(vtkPolyData *patch, const double q[3], double out[3])
{
    out[0] = out[1] = out[2] = 0;
    auto *normals = vtkFloatArray::SafeDownCast(patch->GetPointData()->GetArray("Normals"));
    if (!normals || patch->GetNumberOfPoints() == 0)
        return;
    double distance = 0;
    const vtkIdType nearest = xPolyData::FindClosestPointIndexD(patch->GetPoints(), q, &distance);
    if (nearest < 0)
        return;
    vtkNew<vtkIdList> ids;
    xMeshToMeshRegistration::GetPointNeighbourhood(patch, nearest, ids);
    for (vtkIdType j = 0; j < ids->GetNumberOfIds(); ++j) {
        const double w = j == 0 ? 3.0 : 1.0;
        const float *n = normals->GetPointer(3 * ids->GetId(j));
        for (int k = 0; k < 3; ++k)
            out[k] += w * n[k];
    }
    for (int k = 0; k < 3; ++k)
        out[k] /= static_cast<double>(ids->GetNumberOfIds() + 2);
}

// The settings both registrations start their closest-point runs with.
void ConfigureSearch(xIterativeClosestPointTransform *icp, vtkPolyData *target, int landmarks, int errorLandmarks,
                     float outliers)
{
    icp->SetTarget(target);
    icp->GetLandmarkTransform()->SetModeToRigidBody();
    icp->SetStartByMatchingCentroids(0);
    icp->SetMeanDistanceMode(1);
    icp->SetErrorMode(2);
    icp->SetWeightingMode(3);
    icp->SetMaximumNumberOfIterations(50);
    icp->SetOutlierFraction(outliers);
    icp->SetErrorOutlierFraction(outliers);
    icp->SetMaximumNumberOfLandmarks(landmarks);
    icp->SetMaximumNumberOfErrorLandmarks(errorLandmarks);
    icp->SetCheckMeanDistance(1);
    icp->SetMaximumMeanDistance(0.05f);
    icp->SetNumberOfClosestPoints(1);
}

// Refines the first three survivors with long runs on up to half of the n points, then
// writes first, the best start and the best run's result into result (post-multiplied).
bool RefineAndWrite(CandidateRuns &runs, xIterativeClosestPointTransform *icp, vtkIdType n, int closestPoints,
                    vtkMatrix4x4 *first, vtkTransform *result)
{
    icp->SetMaximumNumberOfIterations(150);
    icp->SetMaximumNumberOfLandmarks(static_cast<int>(
        std::min<vtkIdType>({std::max<vtkIdType>(static_cast<vtkIdType>(std::floor(n * 0.5)), 5000), n, 10000})));
    icp->SetCheckMeanDistance(1);
    icp->SetMaximumMeanDistance(0.005f);
    icp->SetNumberOfClosestPoints(closestPoints);
    const size_t finalists = std::min<size_t>(3, runs.errors.size());
    std::vector<vtkSmartPointer<vtkTransform>> finals;
    for (size_t i = 0; i < finalists; ++i)
        finals.push_back(runs.Total(i));
    for (auto &t : finals)
        runs.Run(t);
    result->Identity();
    result->PostMultiply();
    if (first)
        result->Concatenate(first);
    if (!runs.HasBest())
        return false;
    result->Concatenate(runs.bestStart);
    result->Concatenate(runs.bestResult);
    result->Update();
    return true;
}

} // namespace mesh_registration_detail
} // namespace

using namespace mesh_registration_detail;

void xMeshToMeshRegistration::KeepLargeRegions(vtkPolyData *mesh, float fraction)
{
    if (!mesh || mesh->GetNumberOfCells() == 0)
        return;
    vtkNew<vtkPolyDataConnectivityFilter> connectivity;
    connectivity->SetInputData(mesh);
    connectivity->SetExtractionModeToAllRegions();
    connectivity->Update();
    vtkIdTypeArray *sizes = connectivity->GetRegionSizes();
    vtkIdType largest = 0;
    for (vtkIdType r = 0; r < sizes->GetNumberOfTuples(); ++r)
        largest = std::max(largest, sizes->GetValue(r));
    std::vector<vtkIdType> keep;
    for (vtkIdType r = 0; r < sizes->GetNumberOfTuples(); ++r)
        if (static_cast<double>(sizes->GetValue(r)) > static_cast<double>(fraction) * static_cast<double>(largest))
            keep.push_back(r);
    connectivity->SetExtractionModeToSpecifiedRegions();
    connectivity->InitializeSpecifiedRegionList();
    for (vtkIdType r : keep)
        connectivity->AddSpecifiedRegion(r);
    connectivity->Update();
    if (connectivity->GetOutput()->GetNumberOfPoints() == 0)
        return;
    vtkNew<vtkCleanPolyData> clean;
    clean->SetInputData(connectivity->GetOutput());
    clean->PointMergingOn();
    clean->ToleranceIsAbsoluteOff();
    clean->SetTolerance(1e-4);
    clean->Update();
    if (clean->GetOutput()->GetNumberOfPoints() > 0)
        mesh->DeepCopy(clean->GetOutput());
}

void xMeshToMeshRegistration::ComputeRegionWeights(vtkPolyData *mesh, std::vector<float> &weights)
{
    const vtkIdType n = mesh ? mesh->GetNumberOfPoints() : 0;
    weights.assign(static_cast<size_t>(n), 1.0f);
    if (n == 0 || mesh->GetNumberOfCells() == 0)
        return;
    // The filter renumbers the points it keeps: a pass-through id array maps them back.
    auto input = vtkSmartPointer<vtkPolyData>::New();
    input->ShallowCopy(mesh);
    vtkNew<vtkIdTypeArray> original;
    original->SetName("xOriginalPointId");
    original->SetNumberOfTuples(n);
    std::iota(original->GetPointer(0), original->GetPointer(0) + n, vtkIdType{0});
    input->GetPointData()->AddArray(original);
    vtkNew<vtkPolyDataConnectivityFilter> connectivity;
    connectivity->SetInputData(input);
    connectivity->SetExtractionModeToAllRegions();
    connectivity->ColorRegionsOn();
    connectivity->Update();
    vtkPolyData *out = connectivity->GetOutput();
    vtkIdTypeArray *sizes = connectivity->GetRegionSizes();
    auto *regions = vtkIdTypeArray::SafeDownCast(out->GetPointData()->GetArray("RegionId"));
    auto *ids = vtkIdTypeArray::SafeDownCast(out->GetPointData()->GetArray("xOriginalPointId"));
    if (!regions || !ids)
        return;
    double total = 0;
    for (vtkIdType r = 0; r < sizes->GetNumberOfTuples(); ++r)
        total += static_cast<double>(sizes->GetValue(r));
    std::fill(weights.begin(), weights.end(), 0.1f); // points of no region
    for (vtkIdType j = 0; j < out->GetNumberOfPoints(); ++j) {
        const vtkIdType region = regions->GetValue(j), id = ids->GetValue(j);
        if (id < 0 || id >= n)
            continue;
        weights[static_cast<size_t>(id)] =
            region >= 0 && region < sizes->GetNumberOfTuples()
                ? static_cast<float>(static_cast<double>(sizes->GetValue(region)) / total)
                : 0.1f;
    }
}

xMeshToMeshRegistration::Axes xMeshToMeshRegistration::ComputePrincipalFrame(vtkPolyData *mesh)
{
    Axes axes{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const vtkIdType n = mesh ? mesh->GetNumberOfPoints() : 0;
    if (n < 2)
        return axes;
    vtkNew<vtkTable> table;
    vtkSmartPointer<vtkDoubleArray> columns[3];
    const char *names[3] = {"M0", "M1", "M2"};
    for (int k = 0; k < 3; ++k) {
        columns[k] = vtkSmartPointer<vtkDoubleArray>::New();
        columns[k]->SetName(names[k]);
        columns[k]->SetNumberOfTuples(n);
    }
    tbb::parallel_for(vtkIdType{0}, n, [&](vtkIdType i) {
        double p[3];
        mesh->GetPoints()->GetPoint(i, p);
        for (int k = 0; k < 3; ++k)
            columns[k]->SetValue(i, p[k]);
    });
    for (auto &c : columns)
        table->AddColumn(c);
    vtkNew<vtkPCAStatistics> pca;
    pca->SetInputData(vtkStatisticsAlgorithm::INPUT_DATA, table);
    for (const char *name : names)
        pca->SetColumnStatus(name, 1);
    pca->RequestSelectedColumns();
    pca->SetDeriveOption(true);
    pca->Update();
    vtkNew<vtkDoubleArray> eigenvector;
    for (int k = 0; k < 3; ++k) {
        pca->GetEigenvector(k, eigenvector);
        if (eigenvector->GetNumberOfTuples() < 3 && eigenvector->GetNumberOfComponents() < 3)
            return Axes{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        for (int j = 0; j < 3; ++j)
            axes[static_cast<size_t>(k)][static_cast<size_t>(j)] = eigenvector->GetValue(j);
        xMakeUnit(axes[static_cast<size_t>(k)].data());
    }
    return axes;
}

xMeshToMeshRegistration::Axes xMeshToMeshRegistration::ComputeNormalFrame(vtkPolyData *mesh)
{
    Axes axes{};
    const vtkIdType n = mesh ? mesh->GetNumberOfPoints() : 0;
    auto *normals = n ? vtkFloatArray::SafeDownCast(mesh->GetPointData()->GetNormals()) : nullptr;
    if (!normals || normals->GetNumberOfTuples() != n)
        return Axes{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    double *a1 = axes[0].data(), *a2 = axes[1].data(), *a3 = axes[2].data();
    for (vtkIdType i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            a1[k] += normals->GetValue(3 * i + k);
    xMakeUnit(a1);
    double c[3];
    xMeanOfPoints(mesh, c);
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3], d[3];
        mesh->GetPoint(i, p);
        for (int k = 0; k < 3; ++k)
            d[k] = p[k] - c[k];
        const double h = d[0] * a1[0] + d[1] * a1[1] + d[2] * a1[2];
        for (int k = 0; k < 3; ++k)
            d[k] -= h * a1[k];
        xMakeUnit(d);
        for (int k = 0; k < 3; ++k)
            a2[k] += d[k];
    }
    for (int k = 0; k < 3; ++k)
        a2[k] /= static_cast<double>(n);
    xMakeUnit(a2);
    a3[0] = a2[1] * a1[2] - a2[2] * a1[1];
    a3[1] = a2[2] * a1[0] - a2[0] * a1[2];
    a3[2] = a2[0] * a1[1] - a2[1] * a1[0];
    xMakeUnit(a3);
    return axes;
}

void xMeshToMeshRegistration::AlignFrames(vtkPolyData *source, vtkPolyData *target, vtkTransform *start,
                                          FrameKind kind)
{
    const Axes a = kind == PrincipalFrame ? ComputePrincipalFrame(source) : ComputeNormalFrame(source);
    const Axes b = kind == PrincipalFrame ? ComputePrincipalFrame(target) : ComputeNormalFrame(target);
    vtkNew<vtkMatrix4x4> R;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            R->SetElement(i, j,
                          b[static_cast<size_t>(i)][0] * a[static_cast<size_t>(j)][0] +
                              b[static_cast<size_t>(i)][1] * a[static_cast<size_t>(j)][1] +
                              b[static_cast<size_t>(i)][2] * a[static_cast<size_t>(j)][2]);
    double c[3];
    xMeanOfPoints(source, c);
    start->Identity();
    start->PostMultiply();
    start->Translate(-c[0], -c[1], -c[2]);
    start->Concatenate(R);
    start->Translate(c[0], c[1], c[2]);
}

void xMeshToMeshRegistration::GetPointNeighbourhood(vtkPolyData *mesh, vtkIdType point, vtkIdList *ids)
{
    ids->Reset();
    ids->InsertNextId(point);
    if (mesh->NeedToBuildCells())
        mesh->BuildCells();
    mesh->BuildLinks();
    vtkNew<vtkIdList> cells, cellPoints;
    mesh->GetPointCells(point, cells);
    for (vtkIdType c = 0; c < cells->GetNumberOfIds(); ++c) {
        mesh->GetCellPoints(cells->GetId(c), cellPoints);
        for (vtkIdType j = 0; j < cellPoints->GetNumberOfIds(); ++j)
            ids->InsertUniqueId(cellPoints->GetId(j));
    }
}

bool xMeshToMeshRegistration::RegisterMeshToMeshByBrush(vtkPolyData *source, vtkPolyData *target,
                                                        vtkTransform *result, float minimumRegionFraction,
                                                        vtkCamera *sourceCamera, vtkCamera *targetCamera)
{
    result->Identity();
    if (!source || !target || source->GetNumberOfPoints() == 0 || target->GetNumberOfPoints() == 0)
        return false;
    std::vector<float> sourceWeights, targetWeights;
    double cs[3], ct[3];
    auto prepare = [minimumRegionFraction](vtkPolyData *mesh, double c[3], std::vector<float> &weights) {
        KeepLargeRegions(mesh, minimumRegionFraction);
        xPolyData::ComputeNormalsFast(mesh, false);
        xMeanOfPoints(mesh, c);
        ComputeRegionWeights(mesh, weights);
    };
    tbb::parallel_invoke([&] { prepare(source, cs, sourceWeights); }, [&] { prepare(target, ct, targetWeights); });
    vtkNew<vtkTransform> centroidMove;
    centroidMove->Translate(ct[0] - cs[0], ct[1] - cs[1], ct[2] - cs[2]);
    centroidMove->Update();

    vtkNew<vtkTransform> principalStart, normalStart;
    tbb::parallel_invoke([&] { AlignFrames(source, target, principalStart, PrincipalFrame); },
                         [&] { AlignFrames(source, target, normalStart, NormalFrame); });
    std::vector<vtkSmartPointer<vtkTransform>> startList = {principalStart.Get(), normalStart.Get()};
    if (sourceCamera && targetCamera) {
        auto camera = NewPostMultiply();
        AddCameraRotation(camera, sourceCamera, targetCamera, cs);
        startList.push_back(camera);
    }

    const vtkIdType n = source->GetNumberOfPoints();
    vtkNew<xIterativeClosestPointTransform> icp;
    ConfigureSearch(icp, target, static_cast<int>(std::min<vtkIdType>(n, 5000)), 5000, 0.3f);
    icp->SetSourceWeights(sourceWeights);
    icp->SetTargetWeights(targetWeights);
    CandidateRuns runs(source, icp);

    for (auto &start : startList) {
        auto t = NewPostMultiply();
        t->Concatenate(start);
        t->Concatenate(centroidMove);
        runs.Run(t);
    }

    // The 24 rotations of a cube, from the 125 combinations of quarter turns.
    const double angles[5] = {0, 90, 180, -90, 0};
    std::vector<std::array<double, 9>> accepted;
    for (double ax : angles)
        for (double ay : angles)
            for (double az : angles) {
                vtkNew<vtkTransform> rotation;
                rotation->PostMultiply();
                rotation->RotateX(ax);
                rotation->RotateY(ay);
                rotation->RotateZ(az);
                std::array<double, 9> axes{};
                for (int k = 0; k < 3; ++k) {
                    double unit[3] = {k == 0 ? 1.0 : 0.0, k == 1 ? 1.0 : 0.0, k == 2 ? 1.0 : 0.0};
                    rotation->TransformVector(unit, axes.data() + 3 * k);
                }
                const bool seen = std::any_of(accepted.begin(), accepted.end(), [&](const std::array<double, 9> &a) {
                    for (int k = 0; k < 3; ++k)
                        if (a[3 * k] * axes[3 * k] + a[3 * k + 1] * axes[3 * k + 1] + a[3 * k + 2] * axes[3 * k + 2] <=
                            0.99)
                            return false;
                    return true;
                });
                if (seen)
                    continue;
                accepted.push_back(axes);
                auto t = NewPostMultiply();
                RotateXYZAbout(t, cs, ax, ay, az);
                t->Concatenate(centroidMove);
                runs.Run(t);
            }

    icp->SetMaximumNumberOfLandmarks(static_cast<int>(std::min<vtkIdType>(n, 500)));
    std::mt19937 rng(xRegistrationSeed());
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * std::generate_canonical<double, 53>(rng); };
    const int randomStarts = runs.bestError < 0.2f ? 8 : 25;
    for (int i = 0; i < randomStarts; ++i) {
        const double ax = uniform(-180, 180), ay = uniform(-180, 180), az = uniform(-180, 180);
        auto t = NewPostMultiply();
        RotateXYZAbout(t, cs, ax, ay, az);
        t->Concatenate(centroidMove);
        runs.Run(t);
    }
    runs.Cull();

    const size_t survivors = std::min<size_t>(3, runs.errors.size());
    std::vector<vtkSmartPointer<vtkTransform>> bases;
    for (size_t i = 0; i < survivors; ++i)
        bases.push_back(runs.Total(i));
    for (auto &base : bases) {
        for (int k = 0; k < 25; ++k) {
            const double scale = k < 12.5 ? 1.0 : (k < 20 ? 0.5 : 0.25);
            const double ax = uniform(-45, 45) * scale, ay = uniform(-45, 45) * scale, az = uniform(-45, 45) * scale;
            const double sx = uniform(-20, 20) * scale, sy = uniform(-20, 20) * scale, sz = uniform(-20, 20) * scale;
            auto t = NewPostMultiply();
            t->Concatenate(base);
            RotateXYZAbout(t, ct, ax, ay, az);
            t->Translate(sx, sy, sz);
            const float previous = runs.bestError;
            if (runs.Run(t) && runs.bestError / previous < 0.98f)
                k -= 10;
        }
    }
    runs.Cull();
    return RefineAndWrite(runs, icp, n, 10, nullptr, result);
}

bool xMeshToMeshRegistration::RegisterMeshToMeshByPoints(vtkPoints *sourcePoints, vtkPoints *targetPoints,
                                                         vtkPolyData *sourcePatches, vtkPolyData *targetPatches,
                                                         vtkTransform *result, float matchingDiameter,
                                                         vtkCamera *sourceCamera, vtkCamera *targetCamera)
{
    result->Identity();
    result->PostMultiply();
    const vtkIdType E = sourcePoints && targetPoints
                            ? std::min(sourcePoints->GetNumberOfPoints(), targetPoints->GetNumberOfPoints())
                            : 0;
    if (E == 0)
        return false;
    vtkNew<vtkPoints> src, tgt;
    for (vtkIdType g = 0; g < E; ++g) {
        src->InsertNextPoint(sourcePoints->GetPoint(g));
        tgt->InsertNextPoint(targetPoints->GetPoint(g));
    }
    double sweepAxis[3] = {0, 0, 0};
    if (E < 3) {
        for (vtkIdType g = 0; g < E; ++g) {
            double s[3], t[3], ns[3], nt[3];
            src->GetPoint(g, s);
            tgt->GetPoint(g, t);
            AveragedNormal(sourcePatches, s, ns);
            AveragedNormal(targetPatches, t, nt);
            src->InsertNextPoint(s[0] + 10 * ns[0], s[1] + 10 * ns[1], s[2] + 10 * ns[2]);
            tgt->InsertNextPoint(t[0] + 10 * nt[0], t[1] + 10 * nt[1], t[2] + 10 * nt[2]);
            if (g == 0) {
                // The source, once its picked point and normal lie on the target's, may
                // still turn about the averaged target normal.
                std::copy(nt, nt + 3, sweepAxis);
                xMakeUnit(sweepAxis);
            }
        }
    }
    vtkNew<xLandmarkTransform> landmarks;
    landmarks->SetModeToRigidBody();
    landmarks->SetSourceLandmarks(src);
    landmarks->SetTargetLandmarks(tgt);
    landmarks->Update();
    vtkNew<vtkMatrix4x4> landmarkStart;
    landmarkStart->DeepCopy(landmarks->GetMatrix());
    result->SetMatrix(landmarkStart);

    auto moved = vtkSmartPointer<vtkPolyData>::New();
    moved->DeepCopy(sourcePatches);
    {
        double m[16];
        vtkMatrix4x4::DeepCopy(m, landmarkStart);
        vtkNew<vtkPoints> normalPoints;
        normalPoints->SetDataTypeToFloat();
        if (auto *n = vtkFloatArray::SafeDownCast(moved->GetPointData()->GetArray("Normals")))
            normalPoints->SetData(n);
        xIterativeClosestPointTransform::TransformPointsAndNormals(moved->GetPoints(), normalPoints, m);
    }
    const vtkIdType count = moved->GetNumberOfPoints();
    if (count == 0 || !targetPatches || targetPatches->GetNumberOfPoints() == 0)
        return false;
    double centre[3];
    {
        float sum[3] = {0, 0, 0};
        for (vtkIdType i = 0; i < count; ++i) {
            double p[3];
            moved->GetPoint(i, p);
            for (int k = 0; k < 3; ++k)
                sum[k] += static_cast<float>(p[k]);
        }
        for (int k = 0; k < 3; ++k)
            centre[k] = sum[k] / static_cast<float>(count);
    }

    const float share = std::clamp(matchingDiameter * 0.25f * matchingDiameter / 250.0f, 0.025f, 0.3f);
    const int landmarkCount = static_cast<int>(
        std::min<vtkIdType>({std::max<vtkIdType>(static_cast<vtkIdType>(std::floor(count * 0.2)), 2000), count, 10000}));
    vtkNew<xIterativeClosestPointTransform> icp;
    ConfigureSearch(icp, targetPatches, landmarkCount, landmarkCount, share);
    icp->SetMaximumMatchDistance(5.0f);
    CandidateRuns runs(moved, icp);

    if (E == 1) {
        for (int step = 0; step < 24; ++step) {
            auto t = NewPostMultiply();
            t->Translate(-centre[0], -centre[1], -centre[2]);
            t->RotateWXYZ(15.0 * step, sweepAxis);
            t->Translate(centre[0], centre[1], centre[2]);
            runs.Run(t);
        }
        if (sourceCamera && targetCamera) {
            double unmoved[3];
            xMeanOfPoints(sourcePatches, unmoved);
            auto t = NewPostMultiply();
            vtkNew<vtkMatrix4x4> undo;
            vtkMatrix4x4::Invert(landmarkStart, undo);
            t->Concatenate(undo);
            AddCameraRotation(t, sourceCamera, targetCamera, unmoved);
            double s0[3], t0[3];
            src->GetPoint(0, s0);
            tgt->GetPoint(0, t0);
            t->Translate(t0[0] - s0[0], t0[1] - s0[1], t0[2] - s0[2]);
            runs.Run(t);
        }
    }
    vtkNew<vtkMatrix4x4> baseStart;
    if (E == 1 && runs.HasBest())
        baseStart->DeepCopy(runs.bestStart);

    std::mt19937 rng(xRegistrationSeed());
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * std::generate_canonical<double, 53>(rng); };
    const int total = E == 1 ? 100 : 50;
    bool first = true;
    for (int k = 0; k < total; ++k) {
        double angleScale = 0.25, shiftScale = 0.25;
        if (k < 0.7 * total) {
            angleScale = E == 1 ? 2 : 1;
            shiftScale = 1;
        } else if (k < 0.85 * total) {
            angleScale = shiftScale = 0.5;
        }
        const double ax = uniform(-15, 15) * angleScale, ay = uniform(-15, 15) * angleScale,
                     az = uniform(-15, 15) * angleScale;
        const double sx = uniform(-2, 2) * shiftScale, sy = uniform(-2, 2) * shiftScale, sz = uniform(-2, 2) * shiftScale;
        auto t = NewPostMultiply();
        if (!first) {
            t->Concatenate(baseStart);
            t->Translate(-centre[0], -centre[1], -centre[2]);
            t->RotateX(ax);
            t->RotateY(ay);
            t->RotateZ(az);
            if (E == 1 && k < 0.5 * total)
                t->RotateWXYZ(uniform(-15, 15) * 12, sweepAxis);
            t->Translate(centre[0], centre[1], centre[2]);
            t->Translate(sx, sy, sz);
        }
        first = false; // the plain landmark start is always tried first
        const float previous = runs.bestError;
        if (runs.Run(t) && runs.bestError / previous < 0.98f)
            k -= 10;
    }
    runs.Cull();

    return RefineAndWrite(runs, icp, count, 5, landmarkStart, result);
}
