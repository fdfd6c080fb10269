// Construction, set-up, layer and cursor of the dental curve reslice.
#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDentalCurveReslice.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/reslice/xCurveFrames.h"
#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"
#include "OrvanCAD/vtk/xCallbackCommand.h"
#include "OrvanCAD/vtk/xCursorPlanes.h"
#include "OrvanCAD/vtk/xPlane.h"

#include <vtkCellArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>

#include <algorithm>
#include <cmath>

namespace {
namespace dental_curve_setup_detail {

void ImageCentre(vtkImageData *image, double centre[3])
{
    const double *b = image->GetBounds();
    for (int a = 0; a < 3; ++a)
        centre[a] = 0.5 * (b[2 * a] + b[2 * a + 1]);
}

} // namespace dental_curve_setup_detail
} // namespace

using namespace dental_curve_setup_detail;

xDentalCurveReslice::xDentalCurveReslice()
    : m_cursorPlanes(std::make_unique<xCursorPlanes>()), m_curveColor(RandomHueColorRGBA()),
      m_baseCurve(vtkSmartPointer<xPolyData>::New()), m_offsetCurve(vtkSmartPointer<xPolyData>::New()),
      m_panoramic(vtkSmartPointer<vtkImageData>::New()),
      m_offsetLocator(vtkSmartPointer<vtkStaticPointLocator2>::New()),
      m_baseLocator(vtkSmartPointer<vtkStaticPointLocator2>::New())
{
    // A changed cursor plane is told to the listeners; this may run on worker threads.
    m_cursorPlanes->SetChangeCallback([](int plane) {
        if (xInputMode *input = xInputMode::Get())
            input->xResliceChangeEventSource::Notify(nullptr, &IxResliceChangeEvent::OnResliceNotice4, plane);
    });
}

void xDentalCurveReslice::Setup(vtkPoints *points, const double up[3], const double ownerOrigin[3], double height)
{
    xCADVolume *volume = xDocument::GetVolumeRef()->get();
    if (!volume || !volume->GetImage() || !points || points->GetNumberOfPoints() < 2)
        return;
    // The control points as floats in a curve of their own (the caller's stay untouched).
    vtkNew<xPolyData> given;
    vtkNew<vtkPoints> controls;
    controls->SetDataTypeToFloat();
    controls->DeepCopy(points);
    given->SetPoints(controls);
    const double length = xPolyData::PolylineLength(controls, false);
    const double step = volume->GetMinSpacing();
    const double samples = step > 0.0 ? std::ceil(length / step) : 0.0;
    if (!(samples >= 2.0) || samples > 1e7)
        return; // shorter than one CT spacing (or no spacing): the frames would be undefined
    const int n = static_cast<int>(samples);

    m_height = height;
    const double upLength = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
    for (int c = 0; c < 3; ++c) {
        m_up[c] = upLength != 0.0 ? up[c] / upLength : up[c];
        m_ownerOrigin[c] = ownerOrigin[c];
    }
    xPolyData::ResetToEmptyMesh(m_baseCurve);
    vtkPoints *base = m_baseCurve->GetPoints();
    xPolyData::SplineResamplePolyline(controls, n, base, false, 1, true);
    xPolyData::SplineResamplePolyline(base, n, controls, false, 1, true);
    xPolyData::SplineResamplePolyline(controls, n, base, false, 1, true);
    const double v = static_cast<double>(xPolyData::PolylineLength(base, false)) / (n - 1);
    m_spacing = {v, v, v};
    vtkNew<vtkCellArray> line;
    line->InsertNextCell(n);
    for (vtkIdType i = 0; i < n; ++i)
        line->InsertCellPoint(i);
    m_baseCurve->SetLines(line);
    ComputeCurveTangentsAndNormals(m_baseCurve, m_up);
    RefreshBasePointers();
    m_baseLocator = BuildCurveLocator(m_baseCurve);

    UpdateImage();
    ResetCursor();
}

void xDentalCurveReslice::SetOffset(double offset)
{
    m_offset = offset;
    xPolyData::ResetToEmptyMesh(m_offsetCurve);
    CopyPolyData(m_baseCurve, m_offsetCurve, true, false);
    const vtkIdType n = m_offsetCurve->GetNumberOfPoints();
    if (n > 0 && m_basePoints && m_baseNormals) {
        auto *q = static_cast<float *>(m_offsetCurve->GetPoints()->GetVoidPointer(0));
        for (vtkIdType i = 0; i < 3 * n; ++i)
            q[i] = static_cast<float>(static_cast<double>(m_basePoints[i]) +
                                      static_cast<double>(m_baseNormals[i]) * offset);
    }
    m_offsetCurve->GetPoints()->Modified();
    m_offsetCurve->Modified();
    ComputeCurveTangentsAndNormals(m_offsetCurve, m_up);
    RefreshOffsetPointers();
    m_offsetLocator = BuildCurveLocator(m_offsetCurve);
    Notify3();
}

void xDentalCurveReslice::ShiftLayer(double steps)
{
    const double *spacing = m_panoramic->GetSpacing();
    double centre[3];
    ImageCentre(m_panoramic, centre);
    double offset = steps * spacing[1] + m_offset;
    if (std::fabs(offset) > 10.0)
        offset = std::copysign(10.0, offset);
    double cursor[3] = {centre[0], centre[1] + offset, centre[2]};
    if (m_panoramic->GetNumberOfPoints() > 0) {
        const double *bounds = m_panoramic->GetBounds();
        for (int a = 0; a < 3; ++a)
            cursor[a] = std::clamp(cursor[a], bounds[2 * a], bounds[2 * a + 1]);
        xVolumeLibrary::SnapToVoxel(m_panoramic, cursor);
    }
    SetCursorPosition(cursor[0], cursor[1], cursor[2]);
    SetOffset(offset);
    m_cursorPlanes->NotifyModified();
    Notify5();
}

void xDentalCurveReslice::ResetCursor()
{
    double centre[3];
    ImageCentre(m_panoramic, centre);
    m_cursorPlanes->Reset(centre, false);
    SetOffset(0.0);
    m_cursorPlanes->NotifyModified();
    Notify5();
}
