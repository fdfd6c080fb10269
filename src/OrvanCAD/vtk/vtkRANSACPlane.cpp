#include "OrvanCAD/vtk/vtkRANSACPlane.h"

#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkMath.h>
#include <vtkObjectFactory.h>
#include <vtkPlane.h>
#include <vtkPlaneSource.h>
#include <vtkPointSet.h>
#include <vtkPolyData.h>

#include <cmath>
#include <iostream>
#include <sstream>
#include <vector>

vtkStandardNewMacro(vtkRANSACPlane);

vtkRANSACPlane::vtkRANSACPlane()
    : Sink([](const std::string &line) { std::cout << line << std::endl; })
{
}

vtkRANSACPlane::~vtkRANSACPlane() = default;

void vtkRANSACPlane::PrintSelf(ostream &os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
}

void vtkRANSACPlane::SetMaximumIterations(double count)
{
    if (static_cast<double>(MaximumIterations) == count)
        return;
    MaximumIterations = std::isfinite(count) && count > 0 ? static_cast<unsigned>(std::min(count, 4294967295.0)) : 0u;
    Modified();
}

double vtkRANSACPlane::GetMaximumIterations()
{
    return static_cast<double>(MaximumIterations);
}

void vtkRANSACPlane::GetFittedNormal(double normal[3])
{
    if (FittedPlane)
        FittedPlane->GetNormal(normal);
}

void vtkRANSACPlane::GetFittedOrigin(double origin[3])
{
    if (FittedPlane)
        FittedPlane->GetOrigin(origin);
}

int vtkRANSACPlane::FillInputPortInformation(int port, vtkInformation *info)
{
    if (port != 0)
        return 0;
    info->Set(vtkAlgorithm::INPUT_REQUIRED_DATA_TYPE(), "vtkPointSet");
    return 1;
}

namespace {
namespace ransac_plane_detail {

// The least-squares plane of the sampled points: origin at their mean, normal the
// eigenvector of the smallest eigenvalue of their covariance (sums over n - 1).
void FitPlane(vtkPoints *points, const std::vector<vtkIdType> &sample, double origin[3], double normal[3])
{
    origin[0] = origin[1] = origin[2] = 0.0;
    for (vtkIdType id : sample) {
        double p[3];
        points->GetPoint(id, p);
        for (int k = 0; k < 3; ++k)
            origin[k] += p[k];
    }
    const double n = static_cast<double>(sample.size());
    for (int k = 0; k < 3; ++k)
        origin[k] /= n;
    double c0[3] = {0, 0, 0}, c1[3] = {0, 0, 0}, c2[3] = {0, 0, 0};
    double *cov[3] = {c0, c1, c2};
    for (vtkIdType id : sample) {
        double p[3];
        points->GetPoint(id, p);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                cov[i][j] += (p[i] - origin[i]) * (p[j] - origin[j]);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            cov[i][j] /= n - 1;
    double values[3], v0[3], v1[3], v2[3];
    double *vectors[3] = {v0, v1, v2};
    vtkMath::Jacobi(cov, values, vectors); // eigenvalues descending, vectors in columns
    for (int k = 0; k < 3; ++k)
        normal[k] = vectors[k][2];
}

std::string Triple(const char *label, const double v[3])
{
    std::ostringstream s;
    s << label << v[0] << " " << v[1] << " " << v[2];
    return s.str();
}

} // namespace ransac_plane_detail
} // namespace

int vtkRANSACPlane::RequestData(vtkInformation *, vtkInformationVector **inputVector,
                                vtkInformationVector *outputVector)
{
    using namespace ransac_plane_detail;
    auto *input = vtkPointSet::GetData(inputVector[0]);
    auto *output = vtkPolyData::GetData(outputVector);
    auto say = [&](const std::string &line) {
        if (Sink)
            Sink(line);
    };
    FittedPlane = vtkSmartPointer<vtkPlane>::New();
    vtkPoints *points = input ? input->GetPoints() : nullptr;
    const vtkIdType n = points ? points->GetNumberOfPoints() : 0;
    unsigned bestCount = 0;
    // A sample of n distinct indices out of n is every index: taken directly, in
    // ascending order, without drawing from the shared random sequence.
    std::vector<vtkIdType> sample;
    if (n >= 3) {
        sample.resize(static_cast<size_t>(n));
        for (vtkIdType i = 0; i < n; ++i)
            sample[static_cast<size_t>(i)] = i;
    }
    for (unsigned iteration = 0; n >= 3 && iteration < MaximumIterations; ++iteration) {
        say("Iteration: " + std::to_string(iteration));
        double origin[3], normal[3];
        FitPlane(points, sample, origin, normal);
        unsigned count = 0;
        for (vtkIdType i = 0; i < n; ++i) {
            double p[3];
            points->GetPoint(i, p);
            const double d =
                (p[0] - origin[0]) * normal[0] + (p[1] - origin[1]) * normal[1] + (p[2] - origin[2]) * normal[2];
            if (std::fabs(d) < InlierDistance)
                ++count;
        }
        say("Number of inliers: " + std::to_string(count));
        if (count > bestCount) {
            bestCount = count;
            FittedPlane->SetOrigin(origin);
            FittedPlane->SetNormal(normal);
            say(Triple("normal: ", FittedPlane->GetNormal()));
        }
        if (static_cast<double>(count) > static_cast<double>(n) * AcceptFraction)
            break;
    }
    say("Best plane: ");
    say("---------------");
    say("Inliers: " + std::to_string(bestCount));
    say(Triple("normal: ", FittedPlane->GetNormal()));
    vtkNew<vtkPlaneSource> source;
    source->SetNormal(FittedPlane->GetNormal());
    source->SetCenter(FittedPlane->GetOrigin());
    source->Update();
    output->ShallowCopy(source->GetOutput());
    return 1;
}
