// The registration of a scan onto the volume: the scan object that the matching moves,
// its saved pose, the point pairs clicked on the scan and on the volume, and the matching
// operations (point pairs and best fit; the computations are in registration/).
#include "OrvanView/TLayoutManager.h"

#include "OrvanCAD/jawregistration/DoubleScanMarkers.h"
#include "OrvanView/ImageMesh/VoxelImages.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "OrvanView/registration/ScanMatching.h"
#include "OrvanView/scene/xMarkerVTK.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

#include <QApplication>
#include <QColor>
#include <QDir>

#include <vtkActor.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

namespace {
namespace registration_detail {

// The marker colours by number on a side (the 17th and later repeat the table).
const char *const kMarkerColours[16] = {"blue",     "green",     "yellow",    "cyan",        "magenta", "red",
                                        "white",    "darkBlue",  "darkGreen", "darkYellow",  "darkCyan",
                                        "darkMagenta", "darkRed", "lightGray", "gray",       "darkGray"};

double MinSpacing()
{
    const TRawData *volume = TRawData::Current();
    return volume ? volume->GetMinSpacing() : 1.0;
}

std::vector<scan_matching::Point> PointsOf(const std::vector<xMarkerVTK *> &markers, std::size_t n)
{
    std::vector<scan_matching::Point> points;
    for (std::size_t i = 0; i < n && i < markers.size(); ++i) {
        scan_matching::Point p;
        markers[i]->GetPosition(p.data());
        points.push_back(p);
    }
    return points;
}

} // namespace registration_detail
} // namespace

using namespace registration_detail;

TImplant *TLayoutManager::GetRegistrationResult() const
{
    return static_cast<TImplant *>(m_registrationResult.data());
}

void TLayoutManager::SetRegistrationResult(TImplant *object)
{
    m_registrationResult = object;
    m_savedPose = nullptr;
    TImplantVTK *model = object ? object->GetModel() : nullptr;
    if (!model)
        return;
    model->GetPosition(m_savedPosition);
    model->GetAxes(m_savedAxis, m_savedReference);
    m_savedPose = vtkSmartPointer<vtkMatrix4x4>::New();
    m_savedPose->DeepCopy(model->GetActor()->GetMatrix());
}

void TLayoutManager::AddRegistrationPoint(const double point[3], bool stlSide, xViewWidgetBase *view)
{
    std::vector<xMarkerVTK *> &side = stlSide ? m_stlPoints : m_volumePoints;
    const int n = int(side.size());
    auto *marker = new xMarkerVTK(view, point, QString::number(n + 1), QColor(QLatin1String(kMarkerColours[n % 16])), 3.0);
    side.push_back(marker);
    if (m_mainForm) {
        const int link = m_mainForm->StartUndoOperation(marker, QStringLiteral("Add Marker"), 1);
        m_mainForm->EndUndoOperation(link, 0);
    }
    UpdateVisiblePresenters();
}

void TLayoutManager::AddRegistrationMarker(double x, double y, xViewWidgetBase *view)
{
    double point[3];
    if (!view || view->PickPoint(int(x), int(y), point, nullptr, 1) < 0)
        return;
    AddRegistrationPoint(point, false, view);
}

void TLayoutManager::DeleteLastRegistrationPoint(bool stlSide)
{
    std::vector<xMarkerVTK *> &side = stlSide ? m_stlPoints : m_volumePoints;
    if (side.empty())
        return;
    xMarkerVTK *marker = side.back();
    side.pop_back();
    marker->SetVisible(0);
    delete marker;
    UpdateVisiblePresenters();
}

void TLayoutManager::ClearRegistrationPoints(bool stlSide)
{
    std::vector<xMarkerVTK *> &side = stlSide ? m_stlPoints : m_volumePoints;
    for (xMarkerVTK *marker : side)
        delete marker;
    side.clear();
}

int TLayoutManager::GetRegistrationPointCount(bool stlSide) const
{
    return int((stlSide ? m_stlPoints : m_volumePoints).size());
}

xMarkerVTK *TLayoutManager::GetRegistrationMarker(int index, bool stlSide) const
{
    const std::vector<xMarkerVTK *> &side = stlSide ? m_stlPoints : m_volumePoints;
    return index >= 0 && index < int(side.size()) ? side[std::size_t(index)] : nullptr;
}

void TLayoutManager::RestoreRegistrationPose()
{
    TImplant *result = GetRegistrationResult();
    TImplantVTK *model = result ? result->GetModel() : nullptr;
    if (!model)
        return;
    result->SetVisible(1);
    model->SetAxes(m_savedAxis, m_savedReference);
    result->SetPosition(m_savedPosition);
    result->StoreCurrentFrame();
}

void TLayoutManager::FinishMatching()
{
    if (xVolumeVTK *volume = GetVolume(true))
        volume->SetRenderPending(1);
    if (m_mainForm)
        m_mainForm->ObjectChanged(GetRegistrationResult());
    UpdateVisiblePresenters();
}

void TLayoutManager::MatchByRegistrationPoints()
{
    const std::size_t n = std::min(m_stlPoints.size(), m_volumePoints.size());
    TImplant *result = GetRegistrationResult();
    if (n < 1 || !result) {
        m_bestFitEnabled = false;
        return;
    }
    // From the saved pose every time: the scan's points were taken in it.
    RestoreRegistrationPose();
    vtkSmartPointer<vtkMatrix4x4> transform = scan_matching::MatchPoints(PointsOf(m_stlPoints, n), PointsOf(m_volumePoints, n));
    result->ApplyTransform(transform);
    if (xVolumeVTK *volume = GetVolume(true))
        volume->ResetCameraZoom(0.78);
    FinishMatching();
    m_bestFitEnabled = true;
}

void TLayoutManager::MatchBestFit(double radiusMm)
{
    const std::size_t n = std::min(m_stlPoints.size(), m_volumePoints.size());
    const double radius = radiusMm / MinSpacing();
    TImplant *result = GetRegistrationResult();
    TImplantVTK *model = result ? result->GetModel() : nullptr;
    const TRawData *raw = TRawData::Current();
    if (n == 0 || radius == 0 || !model || !raw || !m_savedPose)
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The volume's surface inside the clipping box, at the displayed level's lower edge.
    double boxMin[3] = {0, 0, 0}, boxMax[3] = {0, 0, 0};
    int window = 0, level = 0;
    xVolumeVTK *volume = GetVolume(true);
    if (volume) {
        volume->GetClippingBox(boxMin, boxMax);
        volume->GetWindowLevel(window, level);
    } else {
        double bounds[6];
        raw->GetImage()->GetBounds(bounds);
        for (int i = 0; i < 3; ++i) {
            boxMin[i] = bounds[2 * i];
            boxMax[i] = bounds[2 * i + 1];
        }
    }
    auto target = scan_matching::VolumeSurface(raw->GetImage(), boxMin, boxMax, level - window / 2);

    // The scan where it stands now, and its registration points carried along from the
    // saved pose.
    vtkNew<vtkTransform> placement;
    placement->SetMatrix(model->GetActor()->GetMatrix());
    vtkNew<vtkTransformPolyDataFilter> placed;
    placed->SetInputData(model->GetPolyData());
    placed->SetTransform(placement);
    placed->Update();
    vtkNew<vtkMatrix4x4> savedInverse;
    vtkMatrix4x4::Invert(m_savedPose, savedInverse);
    vtkNew<vtkMatrix4x4> carry;
    vtkMatrix4x4::Multiply4x4(model->GetActor()->GetMatrix(), savedInverse, carry);
    std::vector<scan_matching::Point> centres;
    for (const scan_matching::Point &p : PointsOf(m_stlPoints, n)) {
        double in[4] = {p[0], p[1], p[2], 1}, out[4];
        carry->MultiplyPoint(in, out);
        centres.push_back({out[0], out[1], out[2]});
    }
    auto source = scan_matching::ScanNeighbourhoods(placed->GetOutput(), centres, radius);
    const scan_matching::BestFitResult fit = scan_matching::FitSurfaces(source, target);
    if (fit.fitted) {
        if (volume && fit.meanDistance >= 0)
            volume->SetMatchingDelta(fit.meanDistance * MinSpacing());
        const int link = m_mainForm ? m_mainForm->StartUndoOperation(result, QStringLiteral("Best Fit")) : -1;
        result->ApplyTransform(fit.transform);
        if (m_mainForm)
            m_mainForm->EndUndoOperation(link);
        FinishMatching();
    }
    QApplication::restoreOverrideCursor();
}

void TLayoutManager::ToSTLCoordinates(const double in[3], double out[3]) const
{
    const double spacing = MinSpacing();
    double p[4] = {(in[0] - m_stlOffset[0]) / spacing, (in[1] - m_stlOffset[1]) / spacing,
                   (in[2] - m_stlOffset[2]) / spacing, 1};
    vtkNew<vtkMatrix4x4> actorInverse;
    vtkMatrix4x4::Invert(m_actorMatrix, actorInverse);
    double q[4], r[4];
    actorInverse->MultiplyPoint(p, q);
    m_userMatrix->MultiplyPoint(q, r);
    for (int i = 0; i < 3; ++i)
        out[i] = r[i];
}

void TLayoutManager::DetectDoubleScanMarkersOnce()
{
    const TRawData *raw = TRawData::Current();
    if (m_doubleScanMarkersDetected || !raw || !m_mainForm || !raw->voxels())
        return;
    m_doubleScanMarkersDetected = true;
    // The helper library's volume in millimetres: the voxels with their spacing and origin.
    auto volume = std::make_shared<Images3D_S>(raw->dims[0], raw->dims[1], raw->dims[2]);
    for (int i = 0; i < 3; ++i) {
        volume->spacing[i] = float(raw->spacing[i]);
        volume->origin[i] = float(raw->origin[i]);
    }
    const int16_t *voxels = raw->voxels();
    for (int z = 0; z < raw->dims[2]; ++z)
        for (int y = 0; y < raw->dims[1]; ++y)
            for (int x = 0; x < raw->dims[0]; ++x)
                volume->At(x, y, z) = voxels[x + std::size_t(raw->dims[0]) * (y + std::size_t(raw->dims[1]) * z)];
    const QString folder = m_mainForm->projectFolder;
    QDir().mkpath(folder);
    const QString markerFile = folder + QStringLiteral("double_scan.markers");
    const int found = DetectDoubleScanMarkers(volume, markerFile);
    if (found < 0) {
        LogLine(QStringLiteral("Double scan markers not written: ") + markerFile);
        ShowExceptionMessage(QStringLiteral("Detected Markers: 0. ") + markerFile);
        return;
    }
    ShowExceptionMessage(QStringLiteral("Detected Markers: %1. %2").arg(found).arg(markerFile));
    CXml origin;
    origin.SetDoubleArray("DOUBLE_SCAN::ORIGIN", raw->origin, 3);
    if (origin.SaveToFile(markerFile + QStringLiteral(".xml")) != 1)
        LogLine(QStringLiteral("Double scan origin not written: ") + markerFile + QStringLiteral(".xml"));
}
