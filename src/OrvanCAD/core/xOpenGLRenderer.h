// xOpenGLRenderer: the renderer of every planning and CAD view and of the thumbnails.
//
// It changes one thing against VTK's OpenGL renderer, the order of the geometry pass:
// opaque geometry (or the shadow-map passes when shadows are on), then FXAA, then the
// volumes, then translucent surfaces, then overlays. Volumes are so drawn before
// translucent surfaces (a translucent implant stays visible in front of the volume) and
// FXAA never blurs volumes or overlay text. FXAA runs only when polygonal actors were
// drawn: over images alone it would blur the pixels. A hardware selection renders
// through its selector as usual.
//
// Thread safety: as any VTK renderer, used on the thread owning its OpenGL context.
#pragma once

#include <vtkOpenGLRenderer.h>

class xOpenGLRenderer : public vtkOpenGLRenderer
{
public:
    static xOpenGLRenderer *New();
    vtkTypeMacro(xOpenGLRenderer, vtkOpenGLRenderer);

protected:
    xOpenGLRenderer() = default;
    ~xOpenGLRenderer() override = default;
    int UpdateGeometry(vtkFrameBufferObjectBase *fbo = nullptr) override;

private:
    xOpenGLRenderer(const xOpenGLRenderer &) = delete;
    void operator=(const xOpenGLRenderer &) = delete;
};
