#include "OrvanCAD/core/xOpenGLRenderer.h"

#include <vtkActor.h>
#include <vtkFXAAOptions.h>
#include <vtkHardwareSelector.h>
#include <vtkObjectFactory.h>
#include <vtkOpenGLFXAAFilter.h>
#include <vtkProp.h>
#include <vtkRenderState.h>
#include <vtkShadowMapBakerPass.h>
#include <vtkShadowMapPass.h>

vtkStandardNewMacro(xOpenGLRenderer);

int xOpenGLRenderer::UpdateGeometry(vtkFrameBufferObjectBase *fbo)
{
    NumberOfPropsRendered = 0;
    if (PropArrayCount == 0)
        return 0;

    if (Selector) {
        NumberOfPropsRendered = Selector->Render(this, PropArray, PropArrayCount);
        RenderTime.Modified();
        return NumberOfPropsRendered;
    }

    if (UseShadows) {
        if (!ShadowMapPass)
            ShadowMapPass = vtkShadowMapPass::New();
        vtkRenderState state(this);
        state.SetPropArrayAndCount(PropArray, PropArrayCount);
        state.SetFrameBuffer(fbo);
        ShadowMapPass->GetShadowMapBakerPass()->Render(&state);
        ShadowMapPass->Render(&state);
    } else {
        DeviceRenderOpaqueGeometry(fbo);
    }

    // FXAA smooths polygon edges; a scene of images and overlays only has none, and the
    // filter would only blur the image pixels (and cost a full-window pass).
    bool polygons = false;
    for (int i = 0; i < PropArrayCount && !polygons; ++i)
        polygons = vtkActor::SafeDownCast(PropArray[i]) != nullptr;
    if (UseFXAA && polygons) {
        if (!FXAAFilter)
            FXAAFilter = vtkOpenGLFXAAFilter::New();
        if (FXAAOptions)
            FXAAFilter->UpdateConfiguration(FXAAOptions);
        FXAAFilter->Execute(this);
    }

    for (int i = 0; i < PropArrayCount; ++i)
        NumberOfPropsRendered += PropArray[i]->RenderVolumetricGeometry(this);

    if (!UseShadows) {
        bool translucent = false;
        for (int i = 0; i < PropArrayCount && !translucent; ++i)
            translucent = PropArray[i]->HasTranslucentPolygonalGeometry() != 0;
        if (translucent)
            DeviceRenderTranslucentPolygonalGeometry(fbo);
    }

    for (int i = 0; i < PropArrayCount; ++i)
        NumberOfPropsRendered += PropArray[i]->RenderOverlay(this);

    RenderTime.Modified();
    return NumberOfPropsRendered;
}
