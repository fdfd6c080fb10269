// RANSAC plane fit of a point set. Each iteration fits the least-squares plane to a
// sample of distinct point indices (origin at their mean, normal the eigenvector of the
// smallest eigenvalue of their covariance), counts the points strictly closer to it than
// InlierDistance and keeps the plane with the most inliers (a later plane with an equal
// count does not replace it); the iterations stop early once a count exceeds
// AcceptFraction x points. The sample holds as many indices as the input has points, so
// it is every point in ascending order. Output: the default plane source turned to the
// fitted normal and centred on the fitted origin.
//
// Fewer than three points give no fit: the fitted plane stays the default one (normal
// (0, 0, 1), origin 0) and the output is that plane. Progress lines ("Iteration: ",
// "Number of inliers: ", "normal: ", the best plane) go to the line sink, by default the
// standard output.
//
// Thread safety: one run at a time per filter; filters share nothing.
#pragma once

#include <vtkPolyDataAlgorithm.h>
#include <vtkSmartPointer.h>

#include <functional>
#include <string>

class vtkPlane;

class vtkRANSACPlane : public vtkPolyDataAlgorithm
{
public:
    static vtkRANSACPlane *New();
    vtkTypeMacro(vtkRANSACPlane, vtkPolyDataAlgorithm);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    vtkSetMacro(InlierDistance, double);
    vtkGetMacro(InlierDistance, double);
    // Stored truncated toward zero (negative and non-finite values as 0).
    virtual void SetMaximumIterations(double count);
    virtual double GetMaximumIterations();
    vtkSetMacro(AcceptFraction, double);
    vtkGetMacro(AcceptFraction, double);

    // The best plane of the last run (null before the first run).
    vtkPlane *GetFittedPlane() { return FittedPlane; }
    void GetFittedNormal(double normal[3]);
    void GetFittedOrigin(double origin[3]);

    using LineSink = std::function<void(const std::string &line)>;
    // Where the progress lines go; an empty sink drops them.
    void SetLineSink(LineSink sink) { Sink = std::move(sink); }

protected:
    vtkRANSACPlane();
    ~vtkRANSACPlane() override;
    int FillInputPortInformation(int port, vtkInformation *info) override;
    int RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;

private:
    double InlierDistance = 1.0;
    unsigned MaximumIterations = 1000;
    double AcceptFraction = 1.0;
    vtkSmartPointer<vtkPlane> FittedPlane;
    LineSink Sink;

    vtkRANSACPlane(const vtkRANSACPlane &) = delete;
    void operator=(const vtkRANSACPlane &) = delete;
};
