// The one-time repair of the delivered slice geometry: the slice step, the order of the
// slices, a gap-free stack and the alignment of a tilted scanner frame with the patient
// axes.
#include "OrvanView/volume/TRawData.h"

#include "browser/kit/VectorMath.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"

#include <vtkDataArray.h>
#include <vtkImageChangeInformation.h>
#include <vtkImageData.h>
#include <vtkImageReslice.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>

namespace {
namespace raw_repair_detail {

void Warn(const QString &title, const QString &text)
{
    ShowWarning(title, text);
}

bool ReadsAs(const double v[3], int x, int y, int z)
{
    return int(v[0] * 100) == x && int(v[1] * 100) == y && int(v[2] * 100) == z;
}

} // namespace raw_repair_detail
} // namespace

double TRawData::GetModalStep(const double *steps, int n, bool &uniform)
{
    uniform = false;
    if (n <= 0)
        return 0.0;
    int bestIndex = -1;
    int bestCount = 0;
    for (int i = 0; i < n; ++i) {
        if (steps[i] <= 1e-6)
            continue;
        int count = 0;
        for (int k = 0; k < n; ++k)
            if (std::fabs(steps[k] - steps[i]) < 0.1)
                ++count;
        if (count > bestCount) {
            bestCount = count;
            bestIndex = i;
        }
    }
    if (bestIndex < 0)
        return steps[0];
    uniform = bestCount == n;
    return steps[bestIndex];
}

double TRawData::GetSliceStep(int axis, const double *positions) const
{
    const int n = dims[2];
    if (n < 2)
        return 0.0;
    const double *p = positions + std::size_t(axis) * std::size_t(n);
    std::vector<double> steps(static_cast<std::size_t>(n - 1));
    for (int k = 1; k < n; ++k)
        steps[std::size_t(k - 1)] = std::fabs(p[k] - p[k - 1]);
    bool uniform = false;
    return GetModalStep(steps.data(), n - 1, uniform);
}

bool TRawData::CheckSliceSpacing(const double *sortedPositions, int &neededSlices, double &step) const
{
    const int n = dims[2];
    const double *p = sortedPositions + std::size_t(sliceAxis) * std::size_t(n);
    std::vector<double> steps(static_cast<std::size_t>(std::max(n - 1, 0)));
    double sum = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
        steps[std::size_t(i)] = std::fabs(p[i] - p[i + 1]);
        sum += steps[std::size_t(i)];
    }
    bool uniform = false;
    step = GetModalStep(steps.data(), n - 1, uniform);
    if (step < 1e-6 || step > 10000)
        ShowInformation("Strange voxel dimensions!");
    if (!(step >= 1e-6)) {
        // No spacing between the slices: view units would not be defined.
        throw std::runtime_error("The slice positions of the series are all equal: it has no slice spacing.");
    }
    neededSlices = int(std::floor(std::fabs(p[n - 1] - p[0]) / step + 1.5));
    if (uniform)
        step = sum / (n - 1);
    return neededSlices > n && !uniform;
}

void TRawData::ReverseSlices(std::vector<double> &delivered)
{
    const std::size_t slice = sliceSize();
    std::unique_ptr<int16_t[]> buffer(new (std::nothrow) int16_t[slice]);
    if (!buffer) {
        raw_repair_detail::Warn(QStringLiteral("Not enough memory"),
                                QStringLiteral("Not enough memory for flipping data!"));
        return;
    }
    const int n = dims[2];
    for (int k = 0; k < n / 2; ++k) {
        int16_t *a = m_voxels + std::size_t(k) * slice;
        int16_t *b = m_voxels + std::size_t(n - 1 - k) * slice;
        std::memcpy(buffer.get(), a, slice * sizeof(int16_t));
        std::memcpy(a, b, slice * sizeof(int16_t));
        std::memcpy(b, buffer.get(), slice * sizeof(int16_t));
    }
    // Each stored slice keeps its own delivered position.
    for (int a = 0; a < 3; ++a)
        std::reverse(delivered.begin() + std::ptrdiff_t(a) * n, delivered.begin() + std::ptrdiff_t(a + 1) * n);
}

int TRawData::RearrangeSlices(std::vector<double> &delivered, std::vector<double> &sorted)
{
    const int n = dims[2];
    const int order = GetSliceOrder(sorted.data(), n, sliceAxis);
    bool reorder = false;
    if (order != 1) {
        dataChanged = 1;
        SortSlicePositions(sorted.data(), n, sliceAxis);
        reorder = true;
        if (sliceAxis == 2 && order == 2) {
            for (int i = 6; i < 9; ++i)
                orientation[i] = -orientation[i];
            ReverseSlices(delivered);
            reorder = false;
        }
    }
    origin[0] = sorted[0];
    origin[1] = sorted[std::size_t(n)];
    origin[2] = sorted[2 * std::size_t(n)];
    if (ReadIntSetting(QString(), QStringLiteral("Ignore_XY_PatientCoords"), 0) == 1 &&
        ReadIntSetting(QString(), QStringLiteral("Opened_From_Project"), 0) == 0) {
        origin[0] = 0;
        origin[1] = 0;
    }

    int needed = n;
    double step = 0.0;
    const bool missing = CheckSliceSpacing(sorted.data(), needed, step);
    if (!missing && !reorder) {
        spacing[2] = step;
        return 1;
    }

    dataChanged = 1;
    raw_repair_detail::Warn(
        QStringLiteral("Warning"),
        QStringLiteral(
            "Rearranging data due to missing slices/strange position data - the image may appear distorted."));
    spacing[2] = step;
    const std::size_t slice = sliceSize();
    const std::size_t total = slice * std::size_t(needed);
    std::unique_ptr<int16_t[]> buffer(new (std::nothrow) int16_t[total]);
    if (!buffer) {
        raw_repair_detail::Warn(
            QStringLiteral("Error"),
            QStringLiteral("Not enough memory for rearranging data! Orientation and slice distances may be "
                           "incorrect.\nUse Flip Data from Tools menu to fix the orientation!"));
        raw_repair_detail::Warn(QStringLiteral("Error"), QString::number(qulonglong(2 * total)) +
                                                             QStringLiteral(" bytes could not be allocated!"));
        return -1;
    }

    const double *s = sorted.data() + std::size_t(sliceAxis) * std::size_t(n);
    const double low = std::min(s[0], s[n - 1]);
    double largest = 0.0;
    for (int i = 0; i + 1 < n; ++i)
        largest = std::max(largest, std::fabs(s[i + 1] - s[i]));
    for (int i = 0; i + 1 < n; ++i) {
        if (std::fabs(std::fabs(s[i + 1] - s[i]) - largest) > 0.1) {
            raw_repair_detail::Warn(QStringLiteral("Warning"),
                                    QStringLiteral("Different slice spacing - the image may appear distorted."));
            break;
        }
    }

    std::fill(buffer.get(), buffer.get() + total, int16_t(minValue));
    const double *p = delivered.data() + std::size_t(sliceAxis) * std::size_t(n);
    for (int k = 0; k < n; ++k) {
        const long long target = (long long)std::floor((p[k] - low) / step + 0.5);
        if (target < 0 || target >= needed)
            continue; // cannot happen for positions of this series; guards the copy
        std::memcpy(buffer.get() + std::size_t(target) * slice, m_voxels + std::size_t(k) * slice,
                    slice * sizeof(int16_t));
    }
    AdoptBuffer(std::move(buffer));
    dims[2] = needed;
    return 0;
}

void TRawData::MirrorRows()
{
    const int nx = dims[0], ny = dims[1];
    std::vector<int16_t> row(static_cast<std::size_t>(nx));
    for (int k = 0; k < dims[2]; ++k) {
        for (int j = 0; j < ny / 2; ++j) {
            int16_t *a = m_voxels + Index(0, j, k);
            int16_t *b = m_voxels + Index(0, ny - 1 - j, k);
            std::memcpy(row.data(), a, std::size_t(nx) * sizeof(int16_t));
            std::memcpy(a, b, std::size_t(nx) * sizeof(int16_t));
            std::memcpy(b, row.data(), std::size_t(nx) * sizeof(int16_t));
        }
    }
}

int TRawData::AlignToPatientAxes(double cosines[9])
{
    double u[3] = {cosines[0], cosines[1], cosines[2]};
    double v[3] = {cosines[3], cosines[4], cosines[5]};
    double w[3] = {cosines[6], cosines[7], cosines[8]};
    Normalize(u);
    Normalize(v);
    Normalize(w);
    std::copy(u, u + 3, cosines);
    std::copy(v, v + 3, cosines + 3);
    std::copy(w, w + 3, cosines + 6);

    if (raw_repair_detail::ReadsAs(v, 0, -100, 0)) {
        MirrorRows();
        origin[1] -= dims[1] * spacing[1];
        v[0] = 0;
        v[1] = 1;
        v[2] = 0;
    }
    if (raw_repair_detail::ReadsAs(u, 100, 0, 0) && raw_repair_detail::ReadsAs(v, 0, 100, 0) &&
        raw_repair_detail::ReadsAs(w, 0, 0, 100))
        return 1;
    ResampleToPatientAxes(u, v, w);
    return 1;
}

void TRawData::ResampleToPatientAxes(const double u[3], const double v[3], const double w[3])
{
    try {
        vtkNew<vtkMatrix4x4> m;
        for (int c = 0; c < 3; ++c) {
            m->SetElement(0, c, u[c]);
            m->SetElement(1, c, v[c]);
            m->SetElement(2, c, w[c]);
        }
        vtkNew<vtkMatrix4x4> inverse;
        vtkMatrix4x4::Invert(m, inverse);

        vtkNew<vtkImageChangeInformation> centre;
        centre->SetInputData(GetImage());
        centre->CenterImageOn();
        vtkNew<vtkImageReslice> reslice;
        reslice->SetInputConnection(centre->GetOutputPort());
        double axes[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                axes[r][c] = inverse->GetElement(r, c);
        reslice->SetResliceAxesDirectionCosines(axes[0], axes[1], axes[2]);
        reslice->SetInterpolationModeToLinear();
        reslice->AutoCropOutputOn();
        reslice->SetBackgroundLevel(minValue);
        reslice->Update();
        vtkImageData *output = reslice->GetOutput();

        const double oldMin = GetMinSpacing();
        int newDims[3];
        double newSpacing[3];
        output->GetDimensions(newDims);
        output->GetSpacing(newSpacing);
        for (double &s : newSpacing)
            s *= oldMin;

        // Corners of the delivered box, taken into the patient frame.
        double lowest[3] = {double(INT_MAX), double(INT_MAX), double(INT_MAX)};
        const double ex = dims[0] * spacing[0], ey = dims[1] * spacing[1], ez = dims[2] * spacing[2];
        for (int corner = 0; corner < 8; ++corner) {
            const double c[3] = {(corner & 1) ? ex : 0.0, (corner & 2) ? ey : 0.0, (corner & 4) ? -ez : 0.0};
            double t[3];
            for (int col = 0; col < 3; ++col)
                t[col] = c[0] * inverse->GetElement(0, col) + c[1] * inverse->GetElement(1, col) +
                         c[2] * inverse->GetElement(2, col);
            t[2] -= newDims[2] * newSpacing[2];
            for (int a = 0; a < 3; ++a)
                lowest[a] = std::min(lowest[a], t[a]);
        }

        auto *scalars = output->GetPointData()->GetScalars();
        if (!scalars || scalars->GetDataType() != VTK_SHORT)
            throw std::runtime_error("The resampled volume has no 16-bit voxels.");
        const std::size_t newCount = std::size_t(newDims[0]) * std::size_t(newDims[1]) * std::size_t(newDims[2]);
        auto *values = static_cast<int16_t *>(scalars->GetVoidPointer(0));
        if (newCount <= voxelCount() && voxelState != kLoaderBuffer) {
            std::memcpy(m_voxels, values, newCount * sizeof(int16_t));
        } else if (newCount <= voxelCount()) {
            // The browser's loan is never rewritten: the result gets a buffer of its own.
            std::unique_ptr<int16_t[]> own(new int16_t[newCount]);
            std::memcpy(own.get(), values, newCount * sizeof(int16_t));
            AdoptBuffer(std::move(own));
        } else {
            vtkSmartPointer<vtkImageData> keep = vtkSmartPointer<vtkImageData>::New();
            keep->ShallowCopy(output);
            m_ownedBuffer.reset();
            m_resliceOutput = keep;
            m_voxels = static_cast<int16_t *>(keep->GetPointData()->GetScalars()->GetVoidPointer(0));
            if (voxelState == kLoaderBuffer)
                voxelState = kOwnCopy;
        }
        for (int a = 0; a < 3; ++a) {
            origin[a] += lowest[a];
            dims[a] = newDims[a];
            spacing[a] = newSpacing[a];
        }
        RebuildImage();
    } catch (const std::exception &error) {
        ShowExceptionMessage(QStringLiteral("Not enough memory for transformation data"), &error);
        RebuildImage();
    }
}
