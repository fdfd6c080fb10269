#include "OrvanCAD/curves/xDebugLabels.h"

#include "OrvanCAD/core/xViewLayout.h"

#include <vtkActor.h>
#include <vtkColorTransferFunction.h>
#include <vtkFloatArray.h>
#include <vtkLineSource.h>
#include <vtkNew.h>
#include <vtkOpenGLSphereMapper.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

namespace {

void RemoveFromAllViews(vtkActor *actor)
{
    if (xViewLayout *layout = xViewLayout::Get())
        layout->RemovePropFromViews(actor);
}

} // namespace

xLineLabel::xLineLabel(const float start[3], const float direction[3], float length, const float colour[4],
                       int viewNumber)
    : ViewNumber(viewNumber)
{
    Line = vtkSmartPointer<vtkLineSource>::New();
    const double a[3] = {start[0], start[1], start[2]};
    const double b[3] = {a[0] + static_cast<double>(length) * direction[0],
                         a[1] + static_cast<double>(length) * direction[1],
                         a[2] + static_cast<double>(length) * direction[2]};
    Line->SetPoint1(a);
    Line->SetPoint2(b);
    for (int k = 0; k < 4; ++k)
        Color[k] = colour[k];
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(Line->GetOutputPort());
    mapper->ScalarVisibilityOff();
    Actor = vtkSmartPointer<vtkActor>::New();
    Actor->SetMapper(mapper);
    Actor->PickableOff();
    Actor->GetProperty()->SetColor(Color[0], Color[1], Color[2]);
}

xLineLabel::~xLineLabel()
{
    RemoveFromAllViews(Actor);
}

vtkActor *xLineLabel::GetActor() const
{
    return Actor;
}

void xLineLabel::UpdateRenderProperty(xViewWidget *view, int renderMode)
{
    if (renderMode == 2 && view && view->GetViewKind() == ViewNumber)
        view->AddActor(Actor, true, 0);
}

xPointsLabel::xPointsLabel(vtkPoints *points, float radius, const float colourA[4], const float colourB[3],
                           const int &viewNumber)
    : ViewNumber(viewNumber)
{
    Mesh = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> copy;
    copy->SetDataTypeToFloat();
    if (points)
        copy->DeepCopy(points);
    Mesh->SetPoints(copy);
    const vtkIdType n = copy->GetNumberOfPoints();
    vtkNew<vtkFloatArray> ramp;
    ramp->SetNumberOfTuples(n);
    for (vtkIdType i = 0; i < n; ++i) // a single point sits at the start of the ramp
        ramp->SetValue(i, n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f);
    Mesh->GetPointData()->SetScalars(ramp);
    Colors = vtkSmartPointer<vtkColorTransferFunction>::New();
    Colors->AddRGBPoint(0.0, colourA[0], colourA[1], colourA[2]);
    Colors->AddRGBPoint(1.0, colourB[0], colourB[1], colourB[2]);
    Colors->SetAlpha(colourA[3]);
    vtkNew<vtkOpenGLSphereMapper> mapper;
    mapper->SetInputData(Mesh);
    mapper->SetRadius(radius);
    mapper->SetLookupTable(Colors);
    mapper->SetScalarRange(0.0, 1.0);
    Actor = vtkSmartPointer<vtkActor>::New();
    Actor->SetMapper(mapper);
    Actor->PickableOff();
    Actor->GetProperty()->SetOpacity(colourA[3]);
}

xPointsLabel::~xPointsLabel()
{
    RemoveFromAllViews(Actor);
}

vtkActor *xPointsLabel::GetActor() const
{
    return Actor;
}

vtkPolyData *xPointsLabel::GetMesh() const
{
    return Mesh;
}

vtkColorTransferFunction *xPointsLabel::GetColorFunction() const
{
    return Colors;
}

void xPointsLabel::UpdateRenderProperty(xViewWidget *view, int renderMode)
{
    if (renderMode == 2 && view && view->GetViewKind() == ViewNumber)
        view->AddActor(Actor, false, 0);
}
