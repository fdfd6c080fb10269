// The optional display pipeline of a polyline interpolation, apart from its geometry and
// persistence.
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/curves/xPolyLineInterpolation.h"
#include "OrvanCAD/curves/xSplineInterpolation.h"

#include <vtkOpenGLActor.h>
#include <vtkOpenGLPolyDataMapper.h>
#include <vtkParametricFunctionSource.h>
#include <vtkPoints.h>
#include <vtkProperty.h>

#include <algorithm>
#include <cstring>

xPolyLineInterpolation::~xPolyLineInterpolation()
{
    if (Actor)
        if (xViewLayout *layout = xViewLayout::Get())
            layout->RemovePropFromViews(Actor);
}

vtkActor *xPolyLineInterpolation::GetActor() const
{
    return Actor;
}

void xPolyLineInterpolation::CreateRenderPipeline()
{
    const long long n = GetNumberOfPoints();
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(n);
    if (n > 0)
        std::memcpy(points->GetVoidPointer(0), Coordinates.data(), Coordinates.size() * sizeof(float));
    Spline = vtkSmartPointer<xSplineInterpolation>::New();
    Spline->SetSplineType(0);
    Spline->SetPoints(points);
    Spline->ParameterizeByLengthOff();
    Source = vtkSmartPointer<vtkParametricFunctionSource>::New();
    Source->SetParametricFunction(Spline);
    const int resolution = static_cast<int>(std::clamp<long long>(n, 1, 1 << 20));
    Source->SetUResolution(resolution);
    Source->SetVResolution(resolution);
    Source->SetWResolution(resolution);
    Mapper = vtkSmartPointer<vtkOpenGLPolyDataMapper>::New();
    Mapper->SetInputConnection(Source->GetOutputPort());
    Mapper->ScalarVisibilityOff();
    Actor = vtkSmartPointer<vtkOpenGLActor>::New();
    Actor->SetMapper(Mapper);
    Actor->PickableOff();
    vtkProperty *property = Actor->GetProperty();
    property->SetColor(0, 0, 0);
    property->EdgeVisibilityOn();
    property->SetEdgeColor(0, 0, 0);
    property->SetLineWidth(2);
    property->SetPointSize(1);
}

