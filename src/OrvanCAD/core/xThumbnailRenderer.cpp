#include "OrvanCAD/core/xThumbnailRenderer.h"

#include "OrvanCAD/core/xOpenGLRenderer.h"
#include "OrvanCAD/core/xViewWidget.h"

#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkSMPTools.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {
namespace thumbnail_detail {

struct SharedPair {
    vtkSmartPointer<vtkRenderWindow> window;
    vtkSmartPointer<xOpenGLRenderer> renderer;
};

SharedPair &Pair()
{
    static SharedPair pair;
    static std::once_flag once;
    std::call_once(once, [] {
        pair.window = vtkSmartPointer<vtkRenderWindow>::New();
        pair.window->SetOffScreenRendering(1);
        pair.window->SetMultiSamples(0);
        pair.window->SetAlphaBitPlanes(1);
        pair.window->SetPointSmoothing(1);
        pair.window->SetLineSmoothing(1);
        pair.renderer = vtkSmartPointer<xOpenGLRenderer>::New();
        pair.renderer->SetUseFXAA(true);
        pair.renderer->SetUseDepthPeeling(1);
        pair.renderer->SetMaximumNumberOfPeels(200);
        pair.renderer->SetOcclusionRatio(0.1);
        pair.window->AddRenderer(pair.renderer);
    });
    return pair;
}

} // namespace thumbnail_detail
} // namespace

xThumbnailRenderer::xThumbnailRenderer(int width, int height, const double background[3], const Adjuster &widthAdjuster,
                                       const Adjuster &heightAdjuster)
{
    auto &pair = thumbnail_detail::Pair();
    m_renderer = pair.renderer;
    m_window = pair.window;
    if (width < 300 && height < 300 && width > 0) {
        height = int(std::ceil(double(height) / width * 300.0));
        width = 300;
    }
    if (widthAdjuster)
        width = widthAdjuster(width);
    if (heightAdjuster)
        height = heightAdjuster(height);
    m_width = width;
    m_height = height;
    m_renderer->SetBackground(background[0], background[1], background[2]);
    const int *size = m_window->GetSize();
    if (size[0] != width || size[1] != height) {
        m_window->SetSize(width, height);
        m_resized = true;
    }
}

xThumbnailRenderer::~xThumbnailRenderer()
{
    m_renderer->RemoveAllViewProps();
    m_bounds = nullptr;
}

void xThumbnailRenderer::AddProp(vtkProp *prop)
{
    if (prop && !m_renderer->HasViewProp(prop))
        m_renderer->AddViewProp(prop);
}

void xThumbnailRenderer::RemoveProp(vtkProp *prop)
{
    if (prop && m_renderer->HasViewProp(prop))
        m_renderer->RemoveViewProp(prop);
}

void xThumbnailRenderer::Render(QImage &image, int code, double zoom)
{
    vtkCamera *camera = m_renderer->GetActiveCamera();
    if (!camera)
        return;
    double up[3], d[3];
    GetStandardOrientationVectors(code, up, d);
    camera->ParallelProjectionOn();

    double b[6];
    if (m_bounds)
        m_bounds(b);
    else
        m_renderer->ComputeVisiblePropBounds(b);
    const double dx = b[1] - b[0], dy = b[3] - b[2], dz = b[5] - b[4];
    const double c[3] = {(b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2};
    double depth, height, width;
    if (code == 0 || code == 1) {
        depth = dy, height = dz, width = dx;
    } else if (code == 2 || code == 3) {
        depth = dx, height = dz, width = dy;
    } else {
        depth = dz, height = dy, width = dx;
    }
    double aspect[2];
    m_renderer->ComputeAspect();
    m_renderer->GetAspect(aspect);
    const double halfAngle = camera->GetViewAngle() * 0.017453292519943295 / 2;
    const double w = std::tan(halfAngle) * depth / 2;
    const double s = std::max(std::max(w, height / 2) / aspect[1], std::max(w, width / 2) / aspect[0]);
    camera->SetParallelScale(1.1 * s);
    camera->SetFocalPoint(c);
    const double distance = s / std::sin(halfAngle);
    camera->SetPosition(c[0] - d[0] * distance, c[1] - d[1] * distance, c[2] - d[2] * distance);
    camera->SetViewUp(up);
    camera->Zoom(zoom);
    m_renderer->ResetCameraClippingRange();
    m_window->Render();

    const int *actual = m_window->GetSize();
    const int outW = std::min(m_width, actual[0]);
    const int outH = std::min(m_height, actual[1]);
    if (outW <= 0 || outH <= 0)
        return;
    vtkNew<vtkUnsignedCharArray> pixels;
    m_window->GetPixelData(0, 0, outW - 1, outH - 1, 1, pixels);
    vtkNew<vtkImageData> data;
    data->SetDimensions(outW, outH, 1);
    pixels->SetNumberOfComponents(3);
    data->GetPointData()->SetScalars(pixels);
    image = ImageDataToQImage(data);
}

QImage ImageDataToQImage(vtkImageData *image)
{
    if (!image)
        return QImage();
    int dims[3];
    image->GetDimensions(dims);
    vtkDataArray *scalars = image->GetPointData() ? image->GetPointData()->GetScalars() : nullptr;
    auto *bytes = vtkUnsignedCharArray::SafeDownCast(scalars);
    if (!bytes || dims[0] <= 0 || dims[1] <= 0 || bytes->GetNumberOfComponents() < 3 ||
        bytes->GetNumberOfTuples() < vtkIdType(dims[0]) * dims[1])
        return QImage();
    const int width = dims[0], height = dims[1], components = bytes->GetNumberOfComponents();
    QImage result(width, height, QImage::Format_RGB32);
    const unsigned char *source = bytes->GetPointer(0);
    uchar *target = result.bits();
    const qsizetype stride = result.bytesPerLine();
    vtkSMPTools::For(0, height, [&](vtkIdType first, vtkIdType last) {
        for (vtkIdType y = first; y < last; ++y) {
            auto *line = reinterpret_cast<QRgb *>(target + stride * y);
            const unsigned char *row = source + std::size_t(height - 1 - y) * std::size_t(width) * components;
            for (int x = 0; x < width; ++x, row += components)
                line[x] = qRgba(row[0], row[1], row[2], 255);
        }
    });
    return result;
}
