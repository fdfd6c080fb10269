#include "OrvanCAD/mesh/xAuxiliaryMeshLabel.h"

#include "OrvanCAD/core/xToolLightShader.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <vtkOpenGLActor.h>
#include <vtkOpenGLPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTransform.h>

xAuxiliaryMeshLabel::xAuxiliaryMeshLabel(vtkPolyData *mesh, const xColorRGBA &colour, int viewId) : ViewId(viewId)
{
    Mesh = vtkSmartPointer<xPolyData>::New();
    if (mesh)
        CopyPolyData(mesh, Mesh, false, false);
    else
        xPolyData::ResetToEmptyMesh(Mesh);
    for (int k = 0; k < 3; ++k)
        Rgb[k] = colour[static_cast<size_t>(k)];
    Opacity = colour[3];
    Transform = vtkSmartPointer<vtkTransform>::New();
    Mapper = vtkSmartPointer<vtkOpenGLPolyDataMapper>::New();
    Mapper->SetInputData(Mesh);
    Mapper->ScalarVisibilityOff();
    Actor = vtkSmartPointer<vtkOpenGLActor>::New();
    Actor->SetMapper(Mapper);
    Actor->PickableOff();
    Actor->GetProperty()->SetColor(Rgb[0], Rgb[1], Rgb[2]);
    Actor->GetProperty()->SetOpacity(Opacity);
    Actor->SetUserTransform(Transform);
    xSetToolLightShader(Actor);
}

xAuxiliaryMeshLabel::~xAuxiliaryMeshLabel()
{
    if (xViewLayout *layout = xViewLayout::Get())
        layout->RemovePropFromViews(Actor);
}

void xAuxiliaryMeshLabel::UpdateRenderProperty(xViewWidget *view, int renderMode)
{
    if (!view || view->GetViewKind() != ViewId)
        return;
    if (renderMode == 2)
        view->AddActor(Actor, false, 0);
    else if (renderMode == 3)
        view->RemoveProp(Actor);
}

void xAuxiliaryMeshLabel::SetOpacity(double opacity)
{
    Opacity = static_cast<float>(opacity);
    Actor->GetProperty()->SetOpacity(opacity);
}

void xAuxiliaryMeshLabel::SetTransform(vtkTransform *transform)
{
    if (!transform)
        return;
    transform->Update();
    Transform->Identity();
    Transform->Concatenate(transform->GetMatrix());
    Transform->Modified();
}

vtkActor *xAuxiliaryMeshLabel::GetActor() const
{
    return Actor;
}

xPolyData *xAuxiliaryMeshLabel::GetMesh() const
{
    return Mesh;
}
