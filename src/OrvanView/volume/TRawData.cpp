#include "OrvanView/volume/TRawData.h"

#include "OrvanView/volumerender/T3DEngine.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"
#include "common/UserDataFolder.h"

#include <QImage>

#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkShortArray.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {
namespace raw_data_detail {
TRawData *g_current = nullptr;
} // namespace raw_data_detail
} // namespace

TRawData *TRawData::Current()
{
    return raw_data_detail::g_current;
}

void TRawData::SetCurrent(TRawData *volume)
{
    raw_data_detail::g_current = volume;
}

TRawData::TRawData(int16_t *voxelBuffer, const int dimensions[3], const double spacings[3], const double cosines[9],
                   const double *positions, int defaultLevel, int defaultWidth, int mode)
    : volumeMode(mode)
{
    std::copy(dimensions, dimensions + 3, dims);
    std::copy(spacings, spacings + 3, spacing);
    std::copy(cosines, cosines + 9, orientation);
    for (int a = 0; a < 3; ++a)
        if (!(dims[a] > 0) || !(spacing[a] > 0) || !std::isfinite(spacing[a]))
            throw std::invalid_argument("The volume has no voxels or a spacing that is not positive.");
    defaultWindowLevel = defaultLevel;
    defaultWindowWidth = defaultWidth;
    voxelState = kLoaderBuffer;
    m_voxels = voxelBuffer;

    if (m_voxels) {
        const std::size_t n = std::size_t(dims[2]);
        std::vector<double> delivered(positions, positions + 3 * n);
        slicePositions = delivered;

        double best = 0.0;
        bool found = false;
        sliceAxis = 0;
        for (int a = 0; a < 3; ++a) {
            const double step = GetSliceStep(a, delivered.data());
            if (step > best) {
                best = step;
                sliceAxis = a;
                found = true;
            }
        }
        if (!found && volumeMode != kPlaceholder)
            ShowWarning(QStringLiteral("Invalid position vector!"), QStringLiteral("Invalid position vector!"));

        if (volumeMode != kPlaceholder)
            RearrangeSlices(delivered, slicePositions);
        RebuildImage();
        double range[2];
        m_image->GetScalarRange(range);
        minValue = int(range[0]);
        maxValue = int(range[1]);
        if (volumeMode != kPlaceholder)
            AlignToPatientAxes(orientation);
    } else {
        RebuildImage();
    }

    boneHU = ReadIntSetting(QString(), QStringLiteral("BoneHU"), 1000);
    std::copy(origin, origin + 3, loadOrigin);
    ReadDefaultWindow();
    windowWidth = defaultWindowWidth;
    windowLevel = defaultWindowLevel;
}

TRawData::~TRawData()
{
    DropUndoSnapshots();
    if (Current() == this)
        SetCurrent(nullptr);
    if (m_image)
        m_image->GetPointData()->SetScalars(nullptr);
}

void TRawData::ReadDefaultWindow()
{
    const int mode = ReadIntSetting(QString(), QStringLiteral("Override_DefaultWL"), 1);
    if (mode == 1) {
        defaultWindowWidth = ReadIntSetting(QString(), QStringLiteral("DefaultWW"), 4000);
        defaultWindowLevel = ReadIntSetting(QString(), QStringLiteral("DefaultWL"), 1000);
    } else if (mode == 2) {
        defaultWindowWidth = maxValue - minValue;
        defaultWindowLevel = (minValue + maxValue) / 2;
    }
    if (defaultWindowWidth <= 0) {
        defaultWindowWidth = 1200;
        defaultWindowLevel = 600;
    }
}

void TRawData::RebuildImage()
{
    if (!m_image)
        m_image = vtkSmartPointer<vtkImageData>::New();
    vtkNew<vtkShortArray> scalars;
    scalars->SetNumberOfComponents(1);
    if (m_voxels)
        scalars->SetArray(m_voxels, vtkIdType(voxelCount()), 1); // shared, never freed by VTK
    const double smin = GetMinSpacing();
    m_image->SetDimensions(dims);
    m_image->SetSpacing(spacing[0] / smin, spacing[1] / smin, spacing[2] / smin);
    m_image->SetOrigin(0, 0, 0);
    m_image->GetPointData()->SetScalars(scalars);
    m_image->Modified();
    if (T3DEngine *engine = T3DEngine::Instance())
        engine->SetInputImage(m_image);
}

void TRawData::TakeOwnCopy()
{
    if (voxelState != kLoaderBuffer || !m_voxels)
        return;
    std::unique_ptr<int16_t[]> copy(new int16_t[voxelCount()]);
    std::memcpy(copy.get(), m_voxels, voxelCount() * sizeof(int16_t));
    AdoptBuffer(std::move(copy));
    RebuildImage();
}

void TRawData::AdoptBuffer(std::unique_ptr<int16_t[]> buffer)
{
    m_ownedBuffer = std::move(buffer);
    m_voxels = m_ownedBuffer.get();
    m_resliceOutput = nullptr;
    if (voxelState == kLoaderBuffer)
        voxelState = kOwnCopy;
}

// ---- geometry

double TRawData::GetMinSpacing() const
{
    return std::min({spacing[0], spacing[1], spacing[2]});
}

void TRawData::GetSpacing(double out[3]) const
{
    std::copy(spacing, spacing + 3, out);
}

void TRawData::GetDimensions(int out[3]) const
{
    std::copy(dims, dims + 3, out);
}

void TRawData::GetIsotropicDimensions(double out[3]) const
{
    const double smin = GetMinSpacing();
    for (int a = 0; a < 3; ++a)
        out[a] = dims[a] * spacing[a] / smin;
}

void TRawData::ScaleToMinSpacing(const double p[3], double out[3]) const
{
    const double smin = GetMinSpacing();
    for (int a = 0; a < 3; ++a)
        out[a] = p[a] * smin / spacing[a];
}

void TRawData::VoxelIndexToView(const double p[3], double out[3]) const
{
    const double smin = GetMinSpacing();
    for (int a = 0; a < 3; ++a)
        out[a] = p[a] * spacing[a] / smin;
}

void TRawData::ViewToPatient(const double p[3], double out[3]) const
{
    const double smin = GetMinSpacing();
    for (int a = 0; a < 3; ++a)
        out[a] = p[a] * smin + origin[a];
}

void TRawData::PatientToView(const double p[3], double out[3]) const
{
    const double smin = GetMinSpacing();
    for (int a = 0; a < 3; ++a)
        out[a] = (p[a] - origin[a]) / smin;
}

double TRawData::StepLengthInView(const double p[3]) const
{
    return (std::fabs(p[0]) * spacing[0] + std::fabs(p[1]) * spacing[1] + std::fabs(p[2]) * spacing[2]) /
           GetMinSpacing();
}

void TRawData::ClampToViewExtent(double p[3]) const
{
    const double smin = GetMinSpacing();
    for (int a = 0; a < 3; ++a)
        p[a] = std::clamp(p[a], 0.0, std::max(0.0, dims[a] * spacing[a] / smin - 1.0));
}

void TRawData::ClampToVoxelGrid(double p[3]) const
{
    for (int a = 0; a < 3; ++a)
        p[a] = std::clamp(p[a], 0.0, double(std::max(0, dims[a] - 1)));
}

void TRawData::NormalizeToBounds(const double p[3], double out[3]) const
{
    double bounds[6];
    m_image->GetBounds(bounds);
    double extent = 0.0;
    for (int a = 0; a < 3; ++a)
        extent = std::max(extent, std::max(0.0, bounds[2 * a + 1] - bounds[2 * a]));
    for (int a = 0; a < 3; ++a)
        out[a] = extent > 0 ? (p[a] - bounds[2 * a]) / extent : 0.0;
}

bool TRawData::IsInsideVolume(const double p[3]) const
{
    double index[3];
    ScaleToMinSpacing(p, index);
    for (int a = 0; a < 3; ++a)
        if (!(index[a] >= 0 && index[a] < dims[a]))
            return false;
    return true;
}

double TRawData::GetValueAtView(const double p[3]) const
{
    double index[3];
    ScaleToMinSpacing(p, index);
    return GetVoxel(int(index[0]), int(index[1]), int(index[2]));
}

void TRawData::GetFullRangeWindow(int &width, int &level) const
{
    width = maxValue - minValue;
    level = (minValue + maxValue) / 2;
}

bool TRawData::SaveSliceBitmap(const int16_t *values, int width, int height) const
{
    if (!values || width <= 0 || height <= 0)
        return false;
    QImage picture(width, height, QImage::Format_RGB32);
    const int low = defaultWindowLevel - defaultWindowWidth / 2;
    const int high = defaultWindowLevel + defaultWindowWidth / 2;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int v = values[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            int g = 0;
            if (v > high)
                g = 255;
            else if (v >= low)
                g = int(double(v - low) * 255.0 / defaultWindowWidth);
            g = std::clamp(g, 0, 255);
            line[x] = qRgba(g, g, g, 255);
        }
    }
    return picture.save(GetUserDataFolder() + QStringLiteral("output.bmp"), "BMP");
}

void TRawData::SaveProjectKeys(CXml &document, const QString &prefix) const
{
    Q_UNUSED(prefix);
    for (int i = 0; i < 3; ++i) {
        document.SetInt(QStringLiteral("DIM_%1").arg(i), dims[i]);
        document.SetDouble(QStringLiteral("MM_%1").arg(i), spacing[i]);
    }
    document.SetInt("WW", windowWidth);
    document.SetInt("WL", windowLevel);
    document.SetString(QStringLiteral("PATIENT_DATA"), patientBlock);
    document.SetString(QStringLiteral("SERIES_DATA"), seriesBlock);
    document.SetString(QStringLiteral("DICOM_DATA"), studyLines);
    document.SetInt("ORIGINAL_DATA_CHANGED", dataChanged);
    for (int i = 0; i < 3; ++i)
        document.SetDouble(QStringLiteral("OFFSET_%1").arg(i), origin[i]);
}
