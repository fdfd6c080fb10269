#include "OrvanCAD/jawregistration/PerturbedIcpRegistration.h"

#include "OrvanCAD/geometry/xLandmarkTransform.h"
#include "OrvanCAD/registration/xIterativeClosestPointTransform.h"
#include "OrvanCAD/registration/xRegistrationGeometry.h"
#include "OrvanCAD/registration/xRegistrationSeed.h"

#include <tbb/parallel_sort.h>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataConnectivityFilter.h>
#include <vtkPolyDataNormals.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <iostream>
#include <numeric>
#include <random>

namespace {
namespace perturbed_icp_detail {

constexpr size_t kCandidateSortThreshold = 5000;
constexpr double kPi = 3.14159265358979323846;

bool HasFloatArray(vtkPolyData *mesh, const char *name)
{
    auto *a = vtkFloatArray::SafeDownCast(name ? mesh->GetPointData()->GetArray(name) : mesh->GetPointData()->GetNormals());
    return a && a->GetNumberOfTuples() > 0;
}

std::vector<float> WeightsOf(vtkPolyData *mesh)
{
    auto *a = vtkFloatArray::SafeDownCast(mesh->GetPointData()->GetArray("SourceWeights"));
    if (!a)
        return {};
    return std::vector<float>(a->GetPointer(0), a->GetPointer(0) + a->GetNumberOfTuples());
}

vtkSmartPointer<vtkPolyData> MovedCopy(vtkPolyData *mesh, vtkAbstractTransform *t)
{
    vtkNew<vtkTransformPolyDataFilter> filter;
    filter->SetInputData(mesh);
    filter->SetTransform(t);
    filter->Update();
    auto copy = vtkSmartPointer<vtkPolyData>::New();
    copy->DeepCopy(filter->GetOutput());
    return copy;
}

// A transform that applies first then second (post-multiply order).
vtkSmartPointer<vtkTransform> Then(vtkLinearTransform *first, vtkMatrix4x4 *second)
{
    auto t = vtkSmartPointer<vtkTransform>::New();
    t->PostMultiply();
    t->Concatenate(first);
    t->Concatenate(second);
    return t;
}

vtkSmartPointer<vtkMatrix4x4> Copy(vtkMatrix4x4 *m)
{
    auto copy = vtkSmartPointer<vtkMatrix4x4>::New();
    copy->DeepCopy(m);
    return copy;
}

} // namespace perturbed_icp_detail
} // namespace

using namespace perturbed_icp_detail;

void CopyTriangleGeometry(vtkPolyData *from, vtkPolyData *to)
{
    if (!from || !to || from == to)
        return;
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(from->GetNumberOfPoints());
    for (vtkIdType i = 0; i < from->GetNumberOfPoints(); ++i)
        points->SetPoint(i, from->GetPoint(i));
    vtkNew<vtkCellArray> polys;
    if (from->GetPolys())
        polys->DeepCopy(from->GetPolys());
    to->Initialize();
    to->GetPointData()->Initialize();
    to->GetCellData()->Initialize();
    to->SetPoints(points);
    to->SetPolys(polys);
}

PerturbedIcpRegistration::PerturbedIcpRegistration()
    : Source(vtkSmartPointer<vtkPolyData>::New()), Target(vtkSmartPointer<vtkPolyData>::New()),
      Output(vtkSmartPointer<vtkPolyData>::New()), Transform(vtkSmartPointer<vtkTransform>::New()),
      BestError(FLT_MAX), BestErrorMeanDistance(FLT_MAX)
{}

PerturbedIcpRegistration::~PerturbedIcpRegistration() = default;

void PerturbedIcpRegistration::SetSource(vtkPolyData *mesh)
{
    Source = xCopyWithRegistrationNormals(mesh);
}

void PerturbedIcpRegistration::SetTarget(vtkPolyData *mesh)
{
    Target = xCopyWithRegistrationNormals(mesh);
    if (TargetWeights.size() != static_cast<size_t>(Target->GetNumberOfPoints()))
        TargetWeights.assign(static_cast<size_t>(Target->GetNumberOfPoints()), 1.0f);
}

void PerturbedIcpRegistration::SetSourceCentroid(float x, float y, float z)
{
    SourceCentroid = {{x, y, z}, true};
}

void PerturbedIcpRegistration::SetTargetCentroid(float x, float y, float z)
{
    TargetCentroid = {{x, y, z}, true};
}

void PerturbedIcpRegistration::SetUpAxis(float x, float y, float z)
{
    UpAxis = {{x, y, z}, true};
}

void PerturbedIcpRegistration::SetFrontAxis(float x, float y, float z)
{
    FrontAxis = {{x, y, z}, true};
}

bool PerturbedIcpRegistration::ComputeSourceWeights(vtkPolyData *mesh)
{
    if (!mesh || HasFloatArray(mesh, "SourceWeights"))
        return false;
    vtkNew<vtkPolyDataConnectivityFilter> connectivity;
    connectivity->SetInputData(mesh);
    connectivity->SetExtractionModeToAllRegions();
    connectivity->ColorRegionsOn();
    connectivity->Update();
    vtkPolyData *out = connectivity->GetOutput();
    vtkIdTypeArray *sizes = connectivity->GetRegionSizes();
    double total = 0;
    for (vtkIdType r = 0; r < sizes->GetNumberOfTuples(); ++r)
        total += static_cast<double>(sizes->GetValue(r));
    std::vector<float> share(static_cast<size_t>(sizes->GetNumberOfTuples()));
    for (size_t r = 0; r < share.size(); ++r)
        share[r] = static_cast<float>(static_cast<double>(sizes->GetValue(static_cast<vtkIdType>(r))) / total);

    // The connectivity output renumbers (and drops unused) points: the weights follow it.
    const vtkIdType n = out->GetNumberOfPoints();
    auto weights = vtkSmartPointer<vtkFloatArray>::New();
    weights->SetName("SourceWeights");
    weights->SetNumberOfComponents(1);
    weights->SetNumberOfTuples(n);
    vtkDataArray *regionIds = out->GetPointData()->GetArray("RegionId");
    for (vtkIdType j = 0; j < n; ++j) {
        const vtkIdType region = regionIds ? static_cast<vtkIdType>(regionIds->GetTuple1(j)) : -1;
        weights->SetValue(j, region >= 0 && static_cast<size_t>(region) < share.size()
                                 ? share[static_cast<size_t>(region)]
                                 : 0.0f);
    }
    vtkSmartPointer<vtkFloatArray> normals;
    if (auto *made = vtkFloatArray::SafeDownCast(out->GetPointData()->GetNormals());
        made && made->GetNumberOfTuples() > 0) {
        normals = vtkSmartPointer<vtkFloatArray>::New();
        normals->DeepCopy(made);
        normals->SetName(made->GetName());
    }
    auto geometry = vtkSmartPointer<vtkPolyData>::New();
    geometry->ShallowCopy(out);
    CopyTriangleGeometry(geometry, mesh);
    if (normals)
        mesh->GetPointData()->SetNormals(normals);

    // Frame of the arch, unless all three parts are given.
    float up[3] = {0, 0, 0}, front[3] = {0, 0, 0};
    double c[3] = {0, 0, 0};
    const bool allGiven = UpAxis.given && FrontAxis.given && SourceCentroid.given;
    auto *meshNormals = vtkFloatArray::SafeDownCast(mesh->GetPointData()->GetNormals());
    if (!allGiven) {
        if (meshNormals) {
            for (vtkIdType j = 0; j < meshNormals->GetNumberOfTuples(); ++j) {
                float *v = meshNormals->GetPointer(3 * j);
                xMakeUnit(v);
                for (int k = 0; k < 3; ++k)
                    up[k] += v[k];
            }
            for (int k = 0; k < 3; ++k)
                up[k] /= static_cast<float>(std::max<vtkIdType>(1, meshNormals->GetNumberOfTuples()));
            xMakeUnit(up);
        }
        xMeanOfPoints(mesh, c);
        if (UpAxis.given)
            std::copy(UpAxis.v, UpAxis.v + 3, up);
        double sum[3] = {0, 0, 0};
        for (vtkIdType j = 0; j < n; ++j) {
            double p[3], d[3];
            mesh->GetPoint(j, p);
            for (int k = 0; k < 3; ++k)
                d[k] = p[k] - c[k];
            const double h = d[0] * up[0] + d[1] * up[1] + d[2] * up[2];
            double r[3] = {d[0] - h * up[0], d[1] - h * up[1], d[2] - h * up[2]};
            xMakeUnit(r);
            for (int k = 0; k < 3; ++k)
                sum[k] += r[k];
        }
        for (int k = 0; k < 3; ++k)
            front[k] = static_cast<float>(n ? sum[k] / static_cast<double>(n) : 0.0);
        xMakeUnit(front);
    }
    if (UpAxis.given)
        std::copy(UpAxis.v, UpAxis.v + 3, up);
    if (FrontAxis.given)
        std::copy(FrontAxis.v, FrontAxis.v + 3, front);
    if (SourceCentroid.given)
        for (int k = 0; k < 3; ++k)
            c[k] = SourceCentroid.v[k];

    // Frontal factor: a point straight in front keeps its share, one behind nearly none.
    for (vtkIdType j = 0; j < n; ++j) {
        double p[3], d[3];
        mesh->GetPoint(j, p);
        for (int k = 0; k < 3; ++k)
            d[k] = p[k] - c[k];
        xMakeUnit(d);
        const double h = d[0] * up[0] + d[1] * up[1] + d[2] * up[2];
        double r[3] = {d[0] - h * up[0], d[1] - h * up[1], d[2] - h * up[2]};
        xMakeUnit(r);
        const double g = std::clamp(r[0] * front[0] + r[1] * front[1] + r[2] * front[2], -0.9999999, 0.9999999);
        weights->SetValue(j, static_cast<float>(weights->GetValue(j) * (1.0 - std::acos(g) / kPi)));
    }
    mesh->GetPointData()->AddArray(weights);
    weights->Modified();
    mesh->Modified();
    return true;
}

// The working state of one Register call.
struct PerturbedIcpRegistration::Search {
    struct Candidate {
        float error;
        int section;
        float meanDistance;
        vtkSmartPointer<vtkMatrix4x4> start, icp;
    };

    PerturbedIcpRegistration &owner;
    vtkSmartPointer<vtkPolyData> work;
    vtkSmartPointer<xIterativeClosestPointTransform> icp;
    float sectionBestError[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    vtkSmartPointer<vtkMatrix4x4> sectionBestStart[3];
    float overallBestError = 1e10f;
    vtkSmartPointer<vtkMatrix4x4> bestStart = vtkSmartPointer<vtkMatrix4x4>::New();
    vtkSmartPointer<vtkMatrix4x4> bestIcp = vtkSmartPointer<vtkMatrix4x4>::New();
    std::vector<Candidate> candidates;

    explicit Search(PerturbedIcpRegistration &o) : owner(o)
    {
        for (auto &m : sectionBestStart)
            m = vtkSmartPointer<vtkMatrix4x4>::New();
    }

    // Runs the closest-point search from t; returns its error.
    float Run(vtkTransform *t)
    {
        t->Modified();
        t->Update();
        vtkSmartPointer<vtkPolyData> moved = MovedCopy(work, t);
        icp->SetSource(moved);
        icp->SetSourceWeights(WeightsOf(moved));
        icp->Modified();
        icp->Update();
        return icp->GetError();
    }

    // Trial evaluation: true when the run became the new overall best.
    bool Evaluate(vtkTransform *t, int section, bool accept, float *errorOut = nullptr)
    {
        const float e = Run(t);
        if (errorOut)
            *errorOut = e;
        bool best = false;
        if (e < overallBestError && std::isfinite(e)) {
            overallBestError = e;
            bestStart->DeepCopy(t->GetMatrix());
            bestIcp->DeepCopy(icp->GetMatrix());
            best = true;
        }
        if (!accept)
            return best;
        const bool keep = section < 2 ? 2.0f * sectionBestError[section] > e
                                      : 1.1 * static_cast<double>(sectionBestError[section]) > static_cast<double>(e);
        if (keep && std::isfinite(e)) {
            if (e < sectionBestError[section])
                sectionBestStart[section]->DeepCopy(t->GetMatrix());
            sectionBestError[section] = std::min(sectionBestError[section], e);
            candidates.push_back({e, section, icp->GetErrorMeanDistance(), Copy(t->GetMatrix()), Copy(icp->GetMatrix())});
        }
        return best;
    }
};

void PerturbedIcpRegistration::Register()
{
    const auto started = std::chrono::steady_clock::now();
    Search search(*this);
    search.work = vtkSmartPointer<vtkPolyData>::New();
    search.work->DeepCopy(Source);
    const vtkIdType N = search.work->GetNumberOfPoints();

    if (!SourceCentroid.given)
        xMeanOfPointsF(search.work, SourceCentroid.v);
    const float *sc = SourceCentroid.v;
    vtkNew<vtkTransform> initial;
    initial->PostMultiply();
    if (MatchCentroids) {
        if (!TargetCentroid.given) {
            xMeanOfPointsF(Target, TargetCentroid.v);
            TargetCentroid.given = true;
        }
        initial->Translate(TargetCentroid.v[0] - sc[0], TargetCentroid.v[1] - sc[1], TargetCentroid.v[2] - sc[2]);
    }
    initial->Update();
    Transform->SetMatrix(initial->GetMatrix());

    auto finish = [&] {
        Output = MovedCopy(search.work, Transform);
        if (Verbose) {
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
            std::cout << "Selected final error: " << BestError << std::endl;
            std::cout << "ICP registration took: " << ms << "ms\n";
        }
    };
    if (N == 0 || Target->GetNumberOfPoints() == 0)
        return finish();

    const vtkIdType L = std::min<vtkIdType>({std::max<vtkIdType>(static_cast<vtkIdType>(0.05 * N), 5000), N, 10000});
    if (Verbose)
        std::cout << "# landmarks: " << L << ", all source points: " << N << std::endl;

    auto &icp = search.icp;
    icp = vtkSmartPointer<xIterativeClosestPointTransform>::New();
    ComputeSourceWeights(search.work);
    icp->SetSource(search.work);
    icp->SetSourceWeights(WeightsOf(search.work));
    icp->SetTarget(Target);
    if (UseTargetWeights)
        icp->SetTargetWeights(TargetWeights);
    icp->GetLandmarkTransform()->SetMode(xLandmarkTransform::RigidBody);
    icp->SetStartByMatchingCentroids(0);
    icp->SetMeanDistanceMode(1);
    icp->SetErrorMode(2);
    icp->SetWeightingMode(3);
    icp->SetMaximumNumberOfIterations(50);
    icp->SetMaximumMatchDistance(2.0f);
    icp->SetOutlierFraction(0.3f);
    icp->SetErrorOutlierFraction(0.3f);
    icp->SetMaximumNumberOfLandmarks(static_cast<int>(L));
    icp->SetMaximumNumberOfErrorLandmarks(static_cast<int>(L));
    icp->SetCheckMeanDistance(1);
    icp->SetMaximumMeanDistance(0.05f);
    icp->SetNumberOfClosestPoints(1);
    icp->Modified();

    // Translated starts, then the same after a half turn about y.
    for (int section = 0; section < 2; ++section) {
        if (Verbose && section == 0)
            std::cout << "\nTranslations" << std::endl;
        for (int k : {4, 3, 2, 1, 0, -1, -3}) {
            const double z = (section == 0 ? -7.5 : 7.5) * k;
            for (double y : k == 1 ? std::vector<double>{0, -10, 10} : std::vector<double>{0}) {
                vtkNew<vtkTransform> t;
                t->PostMultiply();
                if (section == 1) {
                    t->Translate(-sc[0], -sc[1], -sc[2]);
                    t->RotateWXYZ(180, 0, 1, 0);
                    t->Translate(sc[0], sc[1], sc[2]);
                }
                t->Translate(0, y, z);
                t->Concatenate(initial);
                float e = 0;
                search.Evaluate(t, section, true, &e);
                if (Verbose)
                    std::cout << "Error: " << e << std::endl;
            }
        }
    }

    if (RandomPerturbations && search.overallBestError > RandomPerturbationThreshold) {
        if (Verbose)
            std::cout << "\nRandom Perturbations" << std::endl;
        std::mt19937 rng(xRegistrationSeed());
        auto u = [&] { return std::generate_canonical<double, 53>(rng); };
        icp->SetMaximumNumberOfIterations(50);
        icp->SetMaximumNumberOfLandmarks(static_cast<int>(std::min<vtkIdType>(N, 2000)));
        icp->SetMaximumMeanDistance(0.05f);
        int count = NumberOfRandomPerturbations;
        bool extended = false;
        for (int i = 0; i < count; ++i) {
            std::uniform_int_distribution<int> degrees(0, 359), coin(0, 1);
            const int ax = degrees(rng), ay = degrees(rng), az = degrees(rng);
            double tx = 20 * u() - 10, ty = 20 * u() - 10;
            double tz = coin(rng) == 1 ? 30 : -30;
            if (i > 100) {
                tx = 60 * u() - 30;
                ty = 60 * u() - 30;
                tz = 30 * u() - 15;
            }
            vtkNew<vtkTransform> t;
            t->PostMultiply();
            t->Translate(-sc[0], -sc[1], -sc[2]);
            t->RotateWXYZ(ax, 1, 0, 0);
            t->RotateWXYZ(ay, 0, 1, 0);
            t->RotateWXYZ(az, 0, 0, 1);
            t->Translate(sc[0], sc[1], sc[2]);
            t->Translate(tx, ty, tz);
            t->Concatenate(initial);
            float e = 0;
            if (search.Evaluate(t, 2, true, &e) && Verbose)
                std::cout << "Error: " << e << " , Iter #: " << i << std::endl;
            if (i > count / 2 && search.overallBestError < 0.25f && !extended)
                break;
            if (i == count - 1 && search.overallBestError > 3.0f && !extended) {
                count = static_cast<int>(count * 1.5);
                extended = true;
            }
        }
        vtkSmartPointer<vtkTransform> base = Then(vtkSmartPointer<vtkTransform>::New(), search.bestStart);
        base->Concatenate(search.bestIcp);
        float c[3];
        xMeanOfPointsF(MovedCopy(search.work, base), c);
        for (int j = 0; j < 4; ++j) {
            vtkNew<vtkTransform> t;
            t->PostMultiply();
            t->Concatenate(base->GetMatrix());
            if (j >= 2) {
                t->Translate(-c[0], -c[1], -c[2]);
                t->RotateWXYZ(180, 0, 1, 0);
                t->Translate(c[0], c[1], c[2]);
            }
            t->Translate(0, 0, j % 2 == 0 ? 20 : -20);
            float e = 0;
            if (search.Evaluate(t, 2, true, &e) && Verbose)
                std::cout << "Error: " << e << (j >= 2 ? " Translated/Rotated" : " Translated") << std::endl;
        }
    }

    if (FinePerturbations) {
        if (Verbose)
            std::cout << "\nFine Perturbations" << std::endl;
        icp->SetMaximumNumberOfIterations(30);
        icp->SetMaximumNumberOfLandmarks(static_cast<int>(std::min<vtkIdType>(N, 2000)));
        icp->SetMaximumMeanDistance(0.05f);
        bool extended = false;
        const auto &cands = search.candidates;
        std::vector<size_t> order(cands.size());
        std::iota(order.begin(), order.end(), size_t{0});
        auto byError = [&](size_t a, size_t b) {
            return cands[a].error != cands[b].error ? cands[a].error < cands[b].error : a < b;
        };
        if (order.size() < kCandidateSortThreshold)
            std::sort(order.begin(), order.end(), byError);
        else
            tbb::parallel_sort(order.begin(), order.end(), byError);
        float last[3] = {-1, -1, -1};
        std::vector<size_t> kept;
        for (size_t j = 0; j < order.size(); ++j) {
            const Search::Candidate &cand = cands[order[j]];
            float &l = last[cand.section];
            const float e = cand.error;
            if (l < 0)
                l = e;
            else if (l * 0.0025f > e - l && j + 1 < order.size() && cands[order[j + 1]].error < e + 0.05f)
                continue;
            else
                l = e;
            kept.push_back(order[j]);
        }
        for (int pass = 1; pass <= 2; ++pass) {
            int used[3] = {0, 0, 0};
            for (size_t index : kept) {
                const Search::Candidate &cand = cands[index];
                const int s = cand.section;
                if (used[s] >= MaximumCandidatesPerSection)
                    continue;
                ++used[s];
                if (Verbose)
                    std::cout << "Best transform, section # " << s << " , Min Error: " << cand.error << std::endl;
                vtkSmartPointer<vtkTransform> base = Then(vtkSmartPointer<vtkTransform>::New(), cand.start);
                base->Concatenate(cand.icp);
                base->Update();
                if (BestError > cand.error) {
                    Transform->SetMatrix(base->GetMatrix());
                    BestError = cand.error;
                    BestErrorMeanDistance = cand.meanDistance;
                }
                float c[3];
                xMeanOfPointsF(MovedCopy(search.work, base), c);
                std::mt19937 rng(xRegistrationSeed());
                auto u = [&] { return std::generate_canonical<double, 53>(rng); };
                const int K = extended ? 80 : 30;
                for (int k = 0; k < K; ++k) {
                    const double af = k < 0.7 * K ? 1.0 : 0.5;
                    const double tf = k < 0.7 * K ? 1.0 : (k < 0.85 * K ? 0.5 : 0.25);
                    const double rx = (90 * u() - 45) * af * 0.25, ry = (90 * u() - 45) * af * 0.25,
                                 rz = (90 * u() - 45) * af;
                    const double tx = (20 * u() - 10) * tf * 5, ty = (20 * u() - 10) * tf * 5,
                                 tz = (20 * u() - 10) * tf * 0.5;
                    vtkNew<vtkTransform> t;
                    t->PostMultiply();
                    t->Concatenate(base->GetMatrix());
                    t->Translate(-c[0], -c[1], -c[2]);
                    t->RotateWXYZ(rx, 1, 0, 0);
                    t->RotateWXYZ(ry, 0, 1, 0);
                    t->RotateWXYZ(rz, 0, 0, 1);
                    t->Translate(c[0], c[1], c[2]);
                    t->Translate(tx, ty, tz);
                    float e = 0;
                    if (search.Evaluate(t, s, false, &e)) {
                        if (Verbose)
                            std::cout << "Error: " << e << " Fine, Iter #: " << k << std::endl;
                        k -= 10;
                    }
                    if (e < search.sectionBestError[s]) {
                        search.sectionBestError[s] = e;
                        search.sectionBestStart[s]->DeepCopy(t->GetMatrix());
                    }
                    if (BestError > e) {
                        vtkSmartPointer<vtkTransform> total = Then(t, icp->GetMatrix());
                        total->Update();
                        Transform->SetMatrix(total->GetMatrix());
                        BestError = e;
                        BestErrorMeanDistance = icp->GetErrorMeanDistance();
                    }
                }
            }
            int close = -1;
            for (float sectionError : search.sectionBestError)
                close += std::fabs(sectionError - search.overallBestError) < 0.05f;
            if ((search.overallBestError < 0.35f && close <= 0) || pass == 2)
                break;
            extended = true;
            icp->SetMaximumNumberOfLandmarks(static_cast<int>(std::min<vtkIdType>(N, 2000)));
            icp->SetMaximumNumberOfIterations(30);
            icp->SetMaximumMeanDistance(0.025f);
            icp->SetRandomLandmarkSampling(1);
        }
    }

    for (int s = 0; s < 3; ++s) {
        if (!(search.sectionBestError[s] < FLT_MAX))
            continue;
        vtkSmartPointer<vtkTransform> start = Then(vtkSmartPointer<vtkTransform>::New(), search.sectionBestStart[s]);
        vtkSmartPointer<vtkPolyData> moved = MovedCopy(search.work, start);
        icp->SetSource(moved);
        icp->SetSourceWeights(WeightsOf(moved));
        icp->SetMaximumNumberOfIterations(150);
        icp->SetMaximumNumberOfLandmarks(static_cast<int>(0.25 * N));
        icp->SetMaximumMeanDistance(0.005f);
        icp->SetNumberOfClosestPoints(10);
        icp->SetRandomLandmarkSampling(0);
        icp->Modified();
        icp->Update();
        const float e = icp->GetError();
        if (BestError > e) {
            vtkSmartPointer<vtkTransform> total = Then(start, icp->GetMatrix());
            total->Update();
            Transform->SetMatrix(total->GetMatrix());
            BestError = e;
            BestErrorMeanDistance = icp->GetErrorMeanDistance();
        }
        if (Verbose) {
            std::cout << "\nFinal ICP: " << std::endl;
            std::cout << "    Mean distance: " << icp->GetMeanDistance() << std::endl;
            std::cout << "    Num iterations: " << icp->GetNumberOfIterations() << std::endl;
            std::cout << "    Num of landmarks: " << icp->GetMaximumNumberOfLandmarks() << std::endl;
            std::cout << "    Num of error landmarks: " << icp->GetMaximumNumberOfErrorLandmarks() << std::endl;
            std::cout << "    Final error: " << icp->GetError() << std::endl;
        }
    }
    finish();
}

void ComputeWeightedCentroid(vtkPolyData *mesh, const std::vector<float> &weights, float out[3], float fraction)
{
    out[0] = out[1] = out[2] = 0;
    const size_t n = mesh ? std::min(static_cast<size_t>(mesh->GetNumberOfPoints()), weights.size()) : 0;
    if (n > 0) {
        const float threshold = fraction * *std::max_element(weights.begin(), weights.end());
        double sum[3] = {0, 0, 0}, total = 0.01;
        size_t count = 0;
        for (size_t i = 0; i < n; ++i) {
            if (!(weights[i] >= threshold))
                continue;
            double p[3];
            mesh->GetPoint(static_cast<vtkIdType>(i), p);
            for (int k = 0; k < 3; ++k)
                sum[k] += weights[i] * p[k];
            total += weights[i];
            ++count;
        }
        if (static_cast<double>(count) < 0.2 * static_cast<double>(weights.size())) {
            sum[0] = sum[1] = sum[2] = 0;
            total = 0.01;
            for (size_t i = 0; i < n; ++i) {
                double p[3];
                mesh->GetPoint(static_cast<vtkIdType>(i), p);
                const double w2 = static_cast<double>(weights[i]) * weights[i];
                for (int k = 0; k < 3; ++k)
                    sum[k] += w2 * p[k];
                total += w2;
            }
        }
        for (int k = 0; k < 3; ++k)
            out[k] = static_cast<float>(sum[k] / total);
    }
    std::cout << "Centroid: " << out[0] << " " << out[1] << " " << out[2] << " " << std::endl;
}

void AlignToPrincipalFrame(vtkPolyData *mesh, vtkTransform *result)
{
    if (!mesh || !result || mesh->GetNumberOfPoints() == 0)
        return;
    if (!HasFloatArray(mesh, nullptr))
        mesh->DeepCopy(xCopyWithRegistrationNormals(mesh));
    double c[3];
    xMeanOfPoints(mesh, c);
    double n[3] = {0, 0, 0};
    auto *normals = vtkFloatArray::SafeDownCast(mesh->GetPointData()->GetNormals());
    const vtkIdType count = mesh->GetNumberOfPoints();
    if (normals)
        for (vtkIdType i = 0; i < normals->GetNumberOfTuples(); ++i)
            for (int k = 0; k < 3; ++k)
                n[k] += normals->GetValue(3 * i + k);
    xMakeUnit(n);
    double f[3] = {0, 0, 0};
    for (vtkIdType i = 0; i < count; ++i) {
        double p[3], d[3];
        mesh->GetPoint(i, p);
        for (int k = 0; k < 3; ++k)
            d[k] = p[k] - c[k];
        const double h = d[0] * n[0] + d[1] * n[1] + d[2] * n[2];
        double r[3] = {d[0] - h * n[0], d[1] - h * n[1], d[2] - h * n[2]};
        xMakeUnit(r);
        for (int k = 0; k < 3; ++k)
            f[k] += r[k];
    }
    xMakeUnit(f);
    double s[3] = {f[1] * n[2] - f[2] * n[1], f[2] * n[0] - f[0] * n[2], f[0] * n[1] - f[1] * n[0]};
    xMakeUnit(s);
    vtkNew<vtkMatrix4x4> rotation;
    for (int k = 0; k < 3; ++k) {
        rotation->SetElement(0, k, -s[k]);
        rotation->SetElement(1, k, -f[k]);
        rotation->SetElement(2, k, n[k]);
    }
    vtkNew<vtkTransform> t;
    t->PostMultiply();
    t->Translate(-c[0], -c[1], -c[2]);
    t->Concatenate(rotation);
    t->Translate(c[0], c[1], c[2]);
    t->Update();
    vtkSmartPointer<vtkPolyData> moved = MovedCopy(mesh, t);
    mesh->DeepCopy(moved);
    result->SetMatrix(t->GetMatrix());
}
