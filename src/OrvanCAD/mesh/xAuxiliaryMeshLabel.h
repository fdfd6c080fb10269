// xAuxiliaryMeshLabel: a mesh shown in one CAD view as a plain coloured overlay that is
// not part of the document (previews of the mesh tools and panels).
//
// It owns a private copy of the mesh (taken once, at construction) and the mapper and
// actor that draw it under the tool light; the actor is not pickable. The view whose
// kind equals the overlay's view id adds the actor on render mode 2 and removes it on
// mode 3; other views and modes are ignored. Destroying the overlay takes the actor out
// of every view of the layout and out of the current tool.
//
// Thread safety: GUI thread.
#pragma once

#include "OrvanCAD/carve/xVisualDebugObject.h"
#include "OrvanCAD/core/xCADColors.h"

#include <vtkSmartPointer.h>

class vtkActor;
class vtkOpenGLPolyDataMapper;
class vtkPolyData;
class vtkTransform;
class xPolyData;

class xAuxiliaryMeshLabel : public xVisualDebugObject
{
public:
    // mesh may be null (an empty overlay); colour: red, green, blue and opacity.
    xAuxiliaryMeshLabel(vtkPolyData *mesh, const xColorRGBA &colour, int viewId);
    ~xAuxiliaryMeshLabel() override;

    void UpdateRenderProperty(xViewWidget *view, int renderMode) override;
    void SetOpacity(double opacity);
    // Takes the transform's current matrix; later changes of it are not followed.
    void SetTransform(vtkTransform *transform);

    int GetViewId() const { return ViewId; }
    vtkActor *GetActor() const;
    xPolyData *GetMesh() const;

private:
    int ViewId = 0;
    float Rgb[3] = {1, 1, 1};
    float Opacity = 1.0f;
    vtkSmartPointer<vtkTransform> Transform;
    vtkSmartPointer<xPolyData> Mesh;
    vtkSmartPointer<vtkOpenGLPolyDataMapper> Mapper;
    vtkSmartPointer<vtkActor> Actor;
};
