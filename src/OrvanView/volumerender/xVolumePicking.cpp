// What the 3D view shows, asked of the volume object: the point under the mouse (a prop or
// the first visible voxel along the ray), the visible tissue inside the cropping box, the
// view as a picture, and the volume as an iso-surface mesh written to an STL file.
#include "OrvanView/volumerender/xVolumeVTK.h"

#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/volumerender/xvtkOutputWindow.h"
#include "common/FileUtilities.h"
#include "common/MessageDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <vtkAssemblyNode.h>
#include <vtkAssemblyPath.h>
#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkFlyingEdges3D.h>
#include <vtkImageData.h>
#include <vtkImageResample.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>
#include <vtkSTLWriter.h>
#include <vtkShortArray.h>
#include <vtkStructuredPoints.h>
#include <vtkVolume.h>
#include <vtkWorldPointPicker.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {
namespace volume_picking_detail {

double Length(const double v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

} // namespace volume_picking_detail
} // namespace

using namespace volume_picking_detail;

void xVolumeVTK::DisplayToWorld(const double display[3], double world[3]) const
{
    if (!m_renderer)
        return;
    m_renderer->SetDisplayPoint(display[0], display[1], display[2]);
    m_renderer->DisplayToView();
    m_renderer->ViewToWorld();
    double point[4];
    m_renderer->GetWorldPoint(point);
    const double w = point[3] != 0 ? point[3] : 1.0;
    for (int a = 0; a < 3; ++a)
        world[a] = point[a] / w;
}

bool xVolumeVTK::IsVisibleValue(double value) const
{
    return m_opacity && m_opacity->GetValue(value) > 0.001;
}

void xVolumeVTK::PickBox(double box[6]) const
{
    TRawData *raw = m_view ? m_view->GetVolume() : nullptr;
    double far[3] = {0, 0, 0};
    if (raw)
        raw->GetIsotropicDimensions(far);
    bool set = false;
    for (int a = 0; a < 3; ++a)
        set = set || m_clippingBox[a] != 0 || m_clippingBox[3 + a] != 0;
    for (int a = 0; a < 3; ++a) {
        box[2 * a] = set ? m_clippingBox[a] : 0.0;
        box[2 * a + 1] = set ? m_clippingBox[3 + a] : far[a];
    }
}

int xVolumeVTK::PickPoint(int x, int y, int mode, double world[3], vtkProp **picked)
{
    if (picked)
        *picked = nullptr;
    if (!m_renderer)
        return mode == 0 ? 0 : -1;
    if (mode == 1 || mode == 2) {
        if (!m_cellPicker || !m_cellPicker->Pick(x, y, 0, m_renderer))
            return -1;
        m_cellPicker->GetPickPosition(world);
        if (picked)
            *picked = m_cellPicker->GetViewProp();
        return mode == 1 ? int(m_cellPicker->GetPointId()) : int(m_cellPicker->GetCellId());
    }
    vtkAssemblyPath *path = m_renderer->PickProp(x, y);
    if (vtkProp *prop = path ? path->GetFirstNode()->GetViewProp() : nullptr) {
        if (prop != m_volume.Get()) {
            if (picked)
                *picked = prop;
            m_worldPointPicker->Pick(x, y, 0, m_renderer);
            m_worldPointPicker->GetPickPosition(world);
            return 1;
        }
    }
    TRawData *raw = m_view ? m_view->GetVolume() : nullptr;
    if (!raw || !raw->voxels() || !m_volume || !IsVisible() || !m_opacity)
        return 0;
    const double start[3] = {double(x), double(y), 0.0};
    double p[3];
    DisplayToWorld(start, p);
    double d[3];
    vtkCamera *camera = m_renderer->GetActiveCamera();
    if (camera->GetParallelProjection()) {
        camera->GetDirectionOfProjection(d);
    } else {
        // The ray through the pixel: from the near plane towards a point deeper in the view.
        const double deeper[3] = {double(x), double(y), 0.1};
        double q[3];
        DisplayToWorld(deeper, q);
        for (int a = 0; a < 3; ++a)
            d[a] = q[a] - p[a];
    }
    const double length = Length(d);
    if (length < 1e-6)
        return 0;
    for (double &c : d)
        c /= length;
    double spacing[3] = {1, 1, 1};
    if (vtkImageData *image = raw->GetImage())
        image->GetSpacing(spacing);
    const double s = raw->dims[0] * spacing[0] + raw->dims[1] * spacing[1] + raw->dims[2] * spacing[2];
    double budget = 20 * s;
    if (budget >= Length(p))
        budget = 2 * (Length(p) + s);
    double box[6];
    PickBox(box);
    auto inside = [&] {
        for (int a = 0; a < 3; ++a)
            if (p[a] < box[2 * a] || p[a] > box[2 * a + 1])
                return false;
        return true;
    };
    const long long maxSteps = budget > 0 ? static_cast<long long>(budget) : 0;
    for (long long steps = 0; !inside() && steps < maxSteps; ++steps)
        for (int a = 0; a < 3; ++a)
            p[a] += d[a];
    if (!inside())
        return 0;
    double best = -10000000;
    double bestPoint[3] = {p[0], p[1], p[2]};
    while (inside()) {
        double index[3];
        raw->ScaleToMinSpacing(p, index);
        int i[3];
        for (int a = 0; a < 3; ++a)
            i[a] = std::clamp(int(index[a]), 0, std::max(0, raw->dims[a] - 1));
        const double value = raw->GetVoxel(i[0], i[1], i[2]);
        if (m_mip == 1) {
            if (value > best) {
                best = value;
                std::copy(p, p + 3, bestPoint);
            }
        } else if (IsVisibleValue(value)) {
            std::copy(p, p + 3, world);
            return 1;
        }
        for (int a = 0; a < 3; ++a)
            p[a] += d[a];
    }
    if (m_mip == 1) {
        std::copy(bestPoint, bestPoint + 3, world);
        return 1;
    }
    return 0;
}

double xVolumeVTK::MeasureVisibleVoxels(double &mean) const
{
    mean = 0;
    TRawData *raw = m_view ? m_view->GetVolume() : nullptr;
    if (!raw || !raw->voxels())
        return 0;
    int from[3] = {0, 0, 0};
    int to[3] = {raw->dims[0], raw->dims[1], raw->dims[2]};
    if (m_clippingBoxOn) {
        double low[3], high[3], lowIndex[3], highIndex[3];
        for (int a = 0; a < 3; ++a) {
            low[a] = m_clippingBox[a];
            high[a] = m_clippingBox[3 + a];
        }
        raw->ScaleToMinSpacing(low, lowIndex);
        raw->ScaleToMinSpacing(high, highIndex);
        for (int a = 0; a < 3; ++a) {
            from[a] = std::clamp(int(lowIndex[a]), 0, raw->dims[a]);
            to[a] = std::clamp(int(highIndex[a]), 0, raw->dims[a]);
        }
    }
    // Which of the 65536 values are visible, looked up once.
    std::vector<unsigned char> visible(65536);
    for (int v = -32768; v < 32768; ++v)
        visible[std::size_t(v + 32768)] = IsVisibleValue(v) ? 1 : 0;
    const int16_t *voxels = raw->voxels();
    long long count = 0;
    double sum = 0;
    const std::size_t row = std::size_t(raw->dims[0]);
    const std::size_t slice = row * std::size_t(raw->dims[1]);
    for (int z = from[2]; z < to[2]; ++z)
        for (int y = from[1]; y < to[1]; ++y) {
            const int16_t *line = voxels + std::size_t(z) * slice + std::size_t(y) * row;
            for (int x = from[0]; x < to[0]; ++x)
                if (visible[std::size_t(line[x] + 32768)]) {
                    ++count;
                    sum += line[x];
                }
        }
    mean = count > 0 ? sum / double(count) : 0.0;
    return double(count) * raw->spacing[0] * raw->spacing[1] * raw->spacing[2];
}

void xVolumeVTK::GrabImage(QImage &image, vtkRenderWindow *window)
{
    image = QImage();
    if (m_view)
        m_view->GrabImage(image, window);
}

void xVolumeVTK::DeleteSurfacePipeline()
{
    m_surfaceContour = nullptr;
    m_surfaceImage = nullptr;
    m_surfaceResample = nullptr;
}

QString xVolumeVTK::GenerateSurface(int16_t *buffer, const int *dims, double iso, const int factors[3])
{
    TRawData *raw = m_view ? m_view->GetVolume() : nullptr;
    try {
        if (!raw || !raw->GetImage())
            throw std::runtime_error("no volume");
        int f[3];
        for (int a = 0; a < 3; ++a)
            f[a] = factors && factors[a] > 0 ? factors[a] : 1;
        xvtkOutputWindow::SetErrorMode(2);
        xvtkOutputWindow::TakeErrorMark();
        m_surfaceContour = vtkSmartPointer<vtkFlyingEdges3D>::New();
        m_surfaceContour->ComputeGradientsOff();
        m_surfaceContour->ComputeNormalsOff();
        if (buffer) {
            if (!dims || dims[0] <= 0 || dims[1] <= 0 || dims[2] <= 0)
                throw std::runtime_error("bad dimensions");
            const double *spacing = raw->GetImage()->GetSpacing();
            m_surfaceImage = vtkSmartPointer<vtkStructuredPoints>::New();
            m_surfaceImage->SetDimensions(dims[0], dims[1], dims[2]);
            m_surfaceImage->SetSpacing(spacing[0] * f[0], spacing[1] * f[1], spacing[2] * f[2]);
            vtkNew<vtkShortArray> scalars;
            scalars->SetArray(buffer, vtkIdType(dims[0]) * dims[1] * dims[2], 1); // the caller's, never freed here
            m_surfaceImage->GetPointData()->SetScalars(scalars);
            m_surfaceContour->SetInputData(m_surfaceImage);
        } else {
            m_surfaceResample = vtkSmartPointer<vtkImageResample>::New();
            m_surfaceResample->SetDimensionality(3);
            m_surfaceResample->SetInputData(raw->GetImage());
            for (int a = 0; a < 3; ++a)
                m_surfaceResample->SetAxisMagnificationFactor(a, 1.0 / f[a]);
            m_surfaceResample->Update();
            m_surfaceContour->SetInputConnection(m_surfaceResample->GetOutputPort());
        }
        m_surfaceContour->SetValue(0, iso);
        m_surfaceContour->Update();
        if (xvtkOutputWindow::TakeErrorMark())
            throw std::runtime_error("Out of Memory - Surface Generation");
        QString path;
        if (TMainForm *form = ViewerMainForm(); form && !form->surfaceOutputPath.isEmpty()) {
            path = form->surfaceOutputPath;
        } else {
            // The viewer's data folder (the per-user one before the viewer starts): an unset
            // folder must never turn into the system's "/tmp/".
            const QString folder = ViewerDataFolder() + QStringLiteral("tmp/");
            QDir().mkpath(folder);
            for (int i = 0;; ++i) {
                path = folder + QString::number(i) + QStringLiteral("generate_surface.stl");
                if (!QFileInfo::exists(path))
                    break;
            }
        }
        vtkNew<vtkSTLWriter> writer;
        writer->SetInputConnection(m_surfaceContour->GetOutputPort());
        writer->SetFileName(QFile::encodeName(path).constData());
        writer->SetFileTypeToBinary();
        if (!writer->Write() || xvtkOutputWindow::TakeErrorMark())
            throw std::runtime_error("the surface could not be written");
        DeleteSurfacePipeline();
        xvtkOutputWindow::SetErrorMode(0);
        return path;
    } catch (const std::exception &) {
        DeleteSurfacePipeline();
        xvtkOutputWindow::SetErrorMode(0);
        ShowExceptionMessage(QStringLiteral("Not enough memory! Please save your work because program may become "
                                            "unstable.\nTry restarting the application and using lower quality "
                                            "setting for surface generation."));
        return QString();
    }
}
