#include "OrvanView/objects/vtk/xImplantSource.h"

#include <vtkAppendPolyData.h>
#include <vtkCellArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTriangleFilter.h>

#include <cmath>
#include <vector>

namespace {
namespace implant_source_detail {

// The angular step of the rings: this rounded turn, not 2 pi at full precision, so that
// rings match the bodies already saved with the plans.
constexpr double kTurn = 6.283185308;

struct Ring {
    double radius;
    double y;
};

// One segment between an upper and a lower ring: n quads and, with capping, one polygon
// per ring over its own copy of the ring points. The far (lower) ring goes through the
// tilt when one is given.
vtkSmartPointer<vtkPolyData> BuildSegment(const double centre[3], int n, Ring upper, Ring lower, bool capping,
                                          vtkTransform *tilt)
{
    const double step = kTurn / n;
    auto ringPoint = [&](const Ring &ring, int i, bool tilted, double out[3]) {
        const double t = i * step;
        out[0] = centre[0] + ring.radius * std::cos(t);
        out[1] = ring.y;
        out[2] = centre[2] - ring.radius * std::sin(t);
        if (tilted && tilt)
            tilt->TransformPoint(out, out);
    };
    vtkNew<vtkPoints> points;
    points->SetNumberOfPoints(vtkIdType(capping ? 4 * n : 2 * n));
    vtkNew<vtkCellArray> cells;
    cells->AllocateEstimate(capping ? n + 2 : n, n + 1);
    double p[3];
    for (int i = 0; i < n; ++i) {
        ringPoint(upper, i, false, p);
        points->SetPoint(2 * i, p);
        ringPoint(lower, i, true, p);
        points->SetPoint(2 * i + 1, p);
    }
    for (int i = 0; i < n; ++i) {
        const vtkIdType next = (2 * i + 3) % (2 * n);
        const vtkIdType quad[4] = {2 * i, 2 * i + 1, next, next - 1};
        cells->InsertNextCell(4, quad);
    }
    if (capping) {
        for (int i = 0; i < n; ++i) {
            ringPoint(upper, i, false, p);
            points->SetPoint(2 * n + i, p);
            ringPoint(lower, i, true, p);
            points->SetPoint(4 * n - 1 - i, p);
        }
        std::vector<vtkIdType> cap(static_cast<std::size_t>(n));
        for (int c = 0; c < 2; ++c) {
            for (int i = 0; i < n; ++i)
                cap[std::size_t(i)] = (2 + c) * n + i;
            cells->InsertNextCell(n, cap.data());
        }
    }
    auto segment = vtkSmartPointer<vtkPolyData>::New();
    segment->SetPoints(points);
    segment->SetPolys(cells);
    return segment;
}

} // namespace implant_source_detail
} // namespace

using namespace implant_source_detail;

xImplantSource *xImplantSource::New(int resolution)
{
    auto *source = new xImplantSource(resolution);
    source->InitializeObjectBase();
    return source;
}

xImplantSource::xImplantSource(int resolution) : Resolution(resolution)
{
    SetNumberOfInputPorts(0);
}

void xImplantSource::PrintSelf(ostream &os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
    os << indent << "Resolution: " << Resolution << "\n"
       << indent << "Height: " << Height << "\n"
       << indent << "Top Radius: " << TopRadius << "\n"
       << indent << "Bottom Radius: " << BottomRadius << "\n"
       << indent << "Extension Height: " << ExtensionHeight << "\n"
       << indent << "Extension Angle: " << ExtensionAngle << "\n"
       << indent << "Center: (" << Center[0] << ", " << Center[1] << ", " << Center[2] << ")\n"
       << indent << "Capping: " << (Capping ? "On\n" : "Off\n") << indent << "Shape: " << Shape << "\n";
}

int xImplantSource::RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *outputVector)
{
    vtkPolyData *output = vtkPolyData::GetData(outputVector);
    const int n = Resolution;
    const double H = Height, h = ExtensionHeight;
    ExtensionCenter[0] = Center[0];
    ExtensionCenter[1] = Center[1] - H / 2 - h / 2;
    ExtensionCenter[2] = Center[2];
    const double joint[3] = {Center[0], Center[1] - H / 2, Center[2]};
    vtkNew<vtkTransform> tilt;
    tilt->Translate(joint);
    tilt->RotateX(ExtensionAngle);
    tilt->Translate(-joint[0], -joint[1], -joint[2]);

    vtkNew<vtkAppendPolyData> append;
    bool built = false;
    if ((Shape == 1 || Shape == 2 || Shape == 3) && h > 0) {
        const double jointRadius = Shape == 2 ? BottomRadius : TopRadius;
        append->AddInputData(BuildSegment(Center, n, {jointRadius, joint[1]}, {BottomRadius, joint[1] - h},
                                          Capping != 0, tilt));
        built = true;
    }
    if (Shape == 0 || Shape == 2 || Shape == 3) {
        const double lowerRadius = Shape == 3 ? TopRadius : BottomRadius;
        append->AddInputData(BuildSegment(Center, n, {TopRadius, Center[1] + H / 2}, {lowerRadius, Center[1] - H / 2},
                                          Capping != 0, nullptr));
        built = true;
    }
    output->Initialize();
    if (!built)
        return 1;
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(append->GetOutputPort());
    triangles->Update();
    output->ShallowCopy(triangles->GetOutput());
    return 1;
}
