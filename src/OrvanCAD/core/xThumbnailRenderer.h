// xThumbnailRenderer: renders a few props off screen into a QImage (object thumbnails,
// planning-object thumbnails, bar and abutment previews).
//
// All thumbnails share one off-screen render window with one xOpenGLRenderer, created on
// first use and kept to process exit. A thumbnail renderer borrows the pair for one
// picture: it sets the size and background, takes props, frames their bounds (or those
// of its bounds function) from one of the six standard directions, reads the pixels back
// and empties the renderer again when it goes.
//
// Thread safety: GUI thread only, one thumbnail at a time; the pixel conversion runs in
// parallel.
#pragma once

#include <QImage>

#include <functional>

class vtkImageData;
class vtkProp;
class vtkRenderWindow;
class vtkRenderer;

class xThumbnailRenderer
{
public:
    using Adjuster = std::function<int(int)>;
    using BoundsFunction = std::function<void(double bounds[6])>;

    xThumbnailRenderer(int width, int height, const double background[3], const Adjuster &widthAdjuster = {},
                       const Adjuster &heightAdjuster = {});
    ~xThumbnailRenderer();
    xThumbnailRenderer(const xThumbnailRenderer &) = delete;
    xThumbnailRenderer &operator=(const xThumbnailRenderer &) = delete;

    void AddProp(vtkProp *prop);
    void RemoveProp(vtkProp *prop);
    void SetBoundsFunction(BoundsFunction function) { m_bounds = std::move(function); }
    // Frames the props from the standard direction code (0 front ... 4 top, others 5),
    // zooms by the factor and writes the picture into image; nothing without a camera.
    void Render(QImage &image, int directionCode, double zoom);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool WasResized() const { return m_resized; }
    vtkRenderer *GetRenderer() const { return m_renderer; }
    vtkRenderWindow *GetRenderWindow() const { return m_window; }

private:
    BoundsFunction m_bounds;
    vtkRenderer *m_renderer;
    vtkRenderWindow *m_window;
    int m_height;
    int m_width;
    bool m_resized = false;
};

// An unsigned-char image of at least three components as an RGB32 QImage, rows flipped
// (QImage row y is data row height - 1 - y), opaque; null for an empty image or fewer
// than three components.
QImage ImageDataToQImage(vtkImageData *image);
