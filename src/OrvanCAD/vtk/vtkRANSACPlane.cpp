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
#include <numeric>
#include <random>
#include <vector>

vtkStandardNewMacro(vtkRANSACPlane);

vtkRANSACPlane::vtkRANSACPlane()
{
    BestPlane = vtkPlane::New();
    BestPlane->SetNormal(0, 0, 1);
    BestPlane->SetOrigin(0, 0, 0);
}

vtkRANSACPlane::~vtkRANSACPlane()
{
    BestPlane->Delete();
}

int vtkRANSACPlane::FillInputPortInformation(int, vtkInformation *info)
{
    info->Set(vtkAlgorithm::INPUT_REQUIRED_DATA_TYPE(), "vtkPointSet");
    return 1;
}

namespace {
namespace ransac_plane_detail {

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
    const double norm = n > 1 ? n - 1 : 1;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            cov[i][j] /= norm;
    double values[3], v0[3], v1[3], v2[3];
    double *vectors[3] = {v0, v1, v2};
    vtkMath::Jacobi(cov, values, vectors); // eigenvalues descending, vectors in columns
    for (int k = 0; k < 3; ++k)
        normal[k] = vectors[k][2];
    vtkMath::Normalize(normal);
}

} // namespace ransac_plane_detail
} // namespace

int vtkRANSACPlane::RequestData(vtkInformation *, vtkInformationVector **inputVector,
                                vtkInformationVector *outputVector)
{
    auto *input = vtkPointSet::GetData(inputVector[0]);
    auto *output = vtkPolyData::GetData(outputVector);
    if (!input || !input->GetPoints())
        return 1;
    vtkPoints *points = input->GetPoints();
    const vtkIdType n = points->GetNumberOfPoints();
    if (n < 3)
        return 1;
    std::mt19937 random(12345u);
    vtkIdType bestCount = 0;
    std::vector<vtkIdType> sample(static_cast<size_t>(n));
    std::vector<vtkIdType> inliers;
    for (unsigned iteration = 0; iteration < MaxIterations; ++iteration) {
        std::cout << "Iteration: " << iteration << std::endl;
        std::iota(sample.begin(), sample.end(), vtkIdType(0));
        std::shuffle(sample.begin(), sample.end(), random);
        double origin[3], normal[3];
        ransac_plane_detail::FitPlane(points, sample, origin, normal);
        vtkIdType count = 0;
        for (vtkIdType i = 0; i < n; ++i) {
            double p[3];
            points->GetPoint(i, p);
            const double d =
                (p[0] - origin[0]) * normal[0] + (p[1] - origin[1]) * normal[1] + (p[2] - origin[2]) * normal[2];
            if (std::fabs(d) < InlierThreshold)
                ++count;
        }
        std::cout << "Number of inliers: " << count << std::endl;
        if (count > bestCount) {
            bestCount = count;
            BestPlane->SetOrigin(origin);
            BestPlane->SetNormal(normal);
            std::cout << "normal: " << normal[0] << " " << normal[1] << " " << normal[2] << std::endl;
        }
        if (static_cast<double>(count) > StopFraction * static_cast<double>(n))
            break;
    }
    double *o = BestPlane->GetOrigin(), *nn = BestPlane->GetNormal();
    std::cout << "Best plane: " << o[0] << " " << o[1] << " " << o[2] << " " << nn[0] << " " << nn[1] << " " << nn[2]
              << std::endl;
    std::cout << "Inliers: " << bestCount << std::endl;
    vtkNew<vtkPlaneSource> source;
    source->SetCenter(o);
    source->SetNormal(nn);
    source->Update();
    output->ShallowCopy(source->GetOutput());
    return 1;
}
