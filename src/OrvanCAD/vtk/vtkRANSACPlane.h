// RANSAC plane fit of a point set. Each iteration draws distinct random point indices
// (as many as the input has points), fits the least-squares plane to them (origin at
// their mean, normal the eigenvector of the smallest eigenvalue of their covariance),
// counts the points strictly closer than the inlier threshold and keeps the plane with
// the most inliers; it stops early once the count exceeds StopFraction x points.
// Output: a plane source of the best plane. Progress lines go to standard output.
#pragma once

#include <vtkPolyDataAlgorithm.h>
#include <vtkSmartPointer.h>

class vtkPlane;

class vtkRANSACPlane : public vtkPolyDataAlgorithm
{
public:
    static vtkRANSACPlane *New();
    vtkTypeMacro(vtkRANSACPlane, vtkPolyDataAlgorithm);

    void SetInlierThreshold(double t) { InlierThreshold = t; }
    double GetInlierThreshold() const { return InlierThreshold; }
    void SetMaxIterations(double n) { MaxIterations = n > 0 ? static_cast<unsigned>(n) : 0u; }
    unsigned GetMaxIterations() const { return MaxIterations; }
    void SetStopFraction(double f) { StopFraction = f; }
    vtkPlane *GetBestPlane() { return BestPlane; }

protected:
    vtkRANSACPlane();
    ~vtkRANSACPlane() override;
    int FillInputPortInformation(int port, vtkInformation *info) override;
    int RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;

private:
    double InlierThreshold = 1.0;
    unsigned MaxIterations = 1000;
    double StopFraction = 1.0;
    vtkPlane *BestPlane = nullptr;

    vtkRANSACPlane(const vtkRANSACPlane &) = delete;
    void operator=(const vtkRANSACPlane &) = delete;
};
