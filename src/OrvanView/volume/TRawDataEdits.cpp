// Edits of the loaded voxels: flips, quarter turns, trimming to a box, median and
// sharpening filters, and the sculpting mask.
#include "OrvanView/volume/TRawData.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/volume/SculptMask.h"
#include "OrvanView/volumerender/xvtkOutputWindow.h"
#include "common/MessageDialogs.h"

#include <vtkImageData.h>
#include <vtkImageMedian3D.h>
#include <vtkPointData.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

namespace {
namespace raw_edits_detail {

// Swaps the first half of n blocks of size elements with the mirrored second half.
void MirrorBlocks(int16_t *data, std::size_t blocks, std::size_t size)
{
    std::vector<int16_t> scratch(size);
    for (std::size_t i = 0; i < blocks / 2; ++i) {
        int16_t *a = data + i * size;
        int16_t *b = data + (blocks - 1 - i) * size;
        std::memcpy(scratch.data(), a, size * sizeof(int16_t));
        std::memcpy(a, b, size * sizeof(int16_t));
        std::memcpy(b, scratch.data(), size * sizeof(int16_t));
    }
}

} // namespace raw_edits_detail
} // namespace

// ---------------------------------------------------------------- flips

void TRawData::FlipRows()
{
    const std::size_t row = std::size_t(dims[0]);
    const std::size_t slice = sliceSize();
    vtkSMPTools::For(0, dims[2], [&](vtkIdType first, vtkIdType last) {
        for (vtkIdType k = first; k < last; ++k)
            raw_edits_detail::MirrorBlocks(m_voxels + std::size_t(k) * slice, std::size_t(dims[1]), row);
    });
    m_image->Modified();
}

void TRawData::FlipColumns()
{
    const std::size_t rows = std::size_t(dims[1]) * std::size_t(dims[2]);
    const std::size_t nx = std::size_t(dims[0]);
    vtkSMPTools::For(0, vtkIdType(rows), [&](vtkIdType first, vtkIdType last) {
        for (vtkIdType r = first; r < last; ++r)
            std::reverse(m_voxels + std::size_t(r) * nx, m_voxels + std::size_t(r + 1) * nx);
    });
    m_image->Modified();
}

void TRawData::FlipSlices()
{
    const std::size_t slice = sliceSize();
    const int nz = dims[2];
    // Slice pairs in parallel, each swapped through a row-sized scratch.
    vtkSMPTools::For(0, nz / 2, [&](vtkIdType first, vtkIdType last) {
        for (vtkIdType k = first; k < last; ++k)
            std::swap_ranges(m_voxels + std::size_t(k) * slice, m_voxels + std::size_t(k + 1) * slice,
                             m_voxels + std::size_t(nz - 1 - k) * slice);
    });
    m_image->Modified();
}

// ---------------------------------------------------------------- rotations

void TRawData::TakeResult(std::unique_ptr<int16_t[]> result)
{
    if (voxelState == kLoaderBuffer) {
        std::memcpy(m_voxels, result.get(), voxelCount() * sizeof(int16_t));
        return;
    }
    // The result becomes the owned buffer: the old one (owned or held by a filter's
    // output) goes.
    m_ownedBuffer = std::move(result);
    m_voxels = m_ownedBuffer.get();
    m_resliceOutput = nullptr;
}

bool TRawData::RotateAxes(int first, int second, int d)
{
    const std::size_t count = voxelCount();
    std::unique_ptr<int16_t[]> turned(new (std::nothrow) int16_t[count]);
    if (!turned) {
        ShowExceptionMessage(QStringLiteral("Not enough memory! Please save your work because program may become "
                                            "unstable."));
        return false;
    }
    const int n[3] = {dims[0], dims[1], dims[2]};
    int m[3] = {n[0], n[1], n[2]};
    std::swap(m[first], m[second]);
    // The source voxel of a target voxel q is base + q . step: the turn is a signed
    // permutation of the axes.
    const long long strides[3] = {1, n[0], (long long)n[0] * n[1]};
    long long step[3] = {strides[0], strides[1], strides[2]};
    long long base = 0;
    if (d == 1) { // q[first] = p[second], q[second] = n[first] - 1 - p[first]
        step[first] = strides[second];
        step[second] = -strides[first];
        base = strides[first] * (n[first] - 1);
    } else { // q[first] = n[second] - 1 - p[second], q[second] = p[first]
        step[first] = -strides[second];
        step[second] = strides[first];
        base = strides[second] * (n[second] - 1);
    }
    const int16_t *source = m_voxels;
    int16_t *target = turned.get();
    // Target blocks: the target's rows (x) and the target axis along which the source's
    // rows run are cut into runs of 64 voxels (whole rows when both are x), the third axis
    // into single planes, so each block reads and writes whole cache lines.
    int tile[3] = {64, 1, 1};
    for (int a = 0; a < 3; ++a)
        if (step[a] == 1 || step[a] == -1)
            tile[a] = a == 0 ? m[0] : 64;
    const int zTiles = (m[2] + tile[2] - 1) / tile[2];
    const std::size_t plane = std::size_t(m[0]) * std::size_t(m[1]);
    vtkSMPTools::For(0, zTiles, [&](vtkIdType tFirst, vtkIdType tLast) {
        for (vtkIdType t = tFirst; t < tLast; ++t) {
            const int z0 = int(t) * tile[2], z1 = std::min(z0 + tile[2], m[2]);
            for (int y0 = 0; y0 < m[1]; y0 += tile[1])
                for (int x0 = 0; x0 < m[0]; x0 += tile[0]) {
                    const int y1 = std::min(y0 + tile[1], m[1]), x1 = std::min(x0 + tile[0], m[0]);
                    for (int z = z0; z < z1; ++z)
                        for (int y = y0; y < y1; ++y) {
                            const int16_t *from = source + (base + z * step[2] + y * step[1]);
                            int16_t *to = target + std::size_t(z) * plane + std::size_t(y) * std::size_t(m[0]);
                            for (int x = x0; x < x1; ++x)
                                to[x] = from[x * step[0]];
                        }
                }
        }
    });
    TakeResult(std::move(turned));
    std::swap(dims[first], dims[second]);
    std::swap(spacing[first], spacing[second]);
    RebuildImage();
    // Older snapshots no longer match the voxel layout.
    DropUndoSnapshots();
    return true;
}

bool TRawData::RotateAboutZ(int d)
{
    return RotateAxes(0, 1, d);
}

bool TRawData::RotateAboutY(int d)
{
    return RotateAxes(0, 2, d);
}

bool TRawData::RotateAboutX(int d)
{
    return RotateAxes(1, 2, d);
}

// ---------------------------------------------------------------- trimming

void TRawData::ReleaseLoan()
{
    if (voxelState == kLoaderBuffer || voxelState == kOwnCopy) {
        if (voxelState == kLoaderBuffer)
            voxelState = kOwnCopy;
        if (TViewerCompletionCallback completion = ViewerCompletionCallback())
            completion(0);
        voxelState = kReleased;
    }
}

bool TRawData::Trim(const int from[3], const int to[3])
{
    for (int a = 0; a < 3; ++a)
        if (!(from[a] >= 0 && from[a] < to[a] && to[a] <= dims[a]))
            return false;
    const int n[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    const std::size_t count = std::size_t(n[0]) * std::size_t(n[1]) * std::size_t(n[2]);
    std::unique_ptr<int16_t[]> box(new (std::nothrow) int16_t[count]);
    if (!box) {
        ShowWarning(QStringLiteral("Error"),
                    QStringLiteral("Not enough memory for saving project file! Disable Trim Mode and try again!"));
        return false;
    }
    dataChanged = 1;
    const double smin = GetMinSpacing();
    double shift[3];
    for (int a = 0; a < 3; ++a) {
        shift[a] = from[a] * spacing[a] / smin;
        origin[a] += from[a] * spacing[a];
    }
    const int16_t border = int16_t(minValue);
    vtkSMPTools::For(0, n[2], [&](vtkIdType zFirst, vtkIdType zLast) {
        for (vtkIdType z = zFirst; z < zLast; ++z)
            for (int y = 0; y < n[1]; ++y) {
                int16_t *target = box.get() + (std::size_t(z) * n[1] + y) * n[0];
                const bool edge = z == 0 || z == n[2] - 1 || y == 0 || y == n[1] - 1;
                if (edge) {
                    std::fill(target, target + n[0], border);
                    continue;
                }
                const int16_t *source = m_voxels + Index(from[0], from[1] + y, from[2] + int(z));
                std::copy(source, source + n[0], target);
                target[0] = border;
                target[n[0] - 1] = border;
            }
    });
    const bool loaned = voxelState == kLoaderBuffer;
    m_ownedBuffer = std::move(box);
    m_voxels = m_ownedBuffer.get();
    m_resliceOutput = nullptr;
    std::copy(n, n + 3, dims);
    if (loaned)
        ReleaseLoan();
    RebuildImage();
    DropUndoSnapshots();
    if (TMainForm *form = ViewerMainForm())
        if (TItem3DCollection *items = form->items3D())
            items->TranslateObjects(shift);
    return true;
}

// ---------------------------------------------------------------- filters

void TRawData::TakeFilterOutput(vtkImageData *output)
{
    auto *values = static_cast<int16_t *>(output->GetScalarPointer());
    if (voxelState == kLoaderBuffer) {
        std::memcpy(m_voxels, values, voxelCount() * sizeof(int16_t));
        return;
    }
    // The filter's output becomes the voxels without a copy.
    vtkSmartPointer<vtkImageData> keep = vtkSmartPointer<vtkImageData>::New();
    keep->ShallowCopy(output);
    m_ownedBuffer.reset();
    m_resliceOutput = keep;
    m_voxels = static_cast<int16_t *>(keep->GetScalarPointer());
}

bool TRawData::MedianFilter(int n)
{
    try {
        xvtkErrorModeGuard guard;
        vtkNew<vtkImageMedian3D> median;
        median->SetInputData(m_image);
        median->SetKernelSize(n, n, n);
        median->Update();
        guard.ThrowIfFailed();
        vtkImageData *output = median->GetOutput();
        if (!output->GetPointData()->GetScalars() || output->GetNumberOfPoints() != vtkIdType(voxelCount()))
            throw std::runtime_error("Memory error");
        TakeFilterOutput(output);
        RebuildImage();
    } catch (const std::exception &error) {
        ShowExceptionMessage(QStringLiteral("Not enough memory for filtering."), &error);
        return false;
    }
    return true;
}

bool TRawData::SharpenFilter(double amount)
{
    try {
        xvtkErrorModeGuard guard;
        vtkNew<vtkImageMedian3D> median;
        median->SetInputData(m_image);
        median->SetKernelSize(3, 3, 3);
        median->Update();
        guard.ThrowIfFailed();
        vtkImageData *output = median->GetOutput();
        if (!output->GetPointData()->GetScalars() || output->GetNumberOfPoints() != vtkIdType(voxelCount()))
            throw std::runtime_error("Memory error");
        const auto *medians = static_cast<const int16_t *>(output->GetScalarPointer());
        vtkSMPTools::For(0, vtkIdType(voxelCount()), [&](vtkIdType first, vtkIdType last) {
            for (vtkIdType i = first; i < last; ++i) {
                const double v = m_voxels[i];
                const double sharpened = std::trunc(v + (v - medians[i]) * amount);
                m_voxels[i] = int16_t(std::clamp(sharpened, -32768.0, 32767.0));
            }
        });
        m_image->Modified();
    } catch (const std::exception &error) {
        ShowExceptionMessage(QStringLiteral("Not enough memory for filtering."), &error);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- sculpting

void TRawData::MaskRelease::operator()(std::atomic<uint8_t> *mask) const
{
    std::free(mask);
}

bool TRawData::InitSculptMask()
{
    const std::size_t count = voxelCount();
    static_assert(sizeof(std::atomic<uint8_t>) == 1, "a mask byte is one byte");
    if (!m_sculptMask) {
        // Zeroed by the allocator (untouched pages stay the system's zero page).
        m_sculptMask.reset(static_cast<std::atomic<uint8_t> *>(std::calloc(count, 1)));
        if (m_sculptMask)
            return true;
    }
    if (!m_sculptMask) {
        ShowWarning(QStringLiteral("Warning"), QStringLiteral("Not enough memory for sculpting!"));
        return false;
    }
    // A mask kept from before: one byte per mark with no other state, cleared as plain
    // bytes before any worker marks them.
    auto *bytes = reinterpret_cast<unsigned char *>(m_sculptMask.get());
    vtkSMPTools::For(0, vtkIdType(count), vtkIdType(1) << 22, [bytes](vtkIdType first, vtkIdType last) {
        std::memset(bytes + first, 0, std::size_t(last - first));
    });
    return true;
}

void TRawData::MarkSculptLine(const double start[3], int footprint, const double direction[3], int axis,
                              double axisComponent)
{
    if (m_sculptMask)
        MarkSculptRay(m_sculptMask.get(), dims, start, footprint, direction, axis, axisComponent);
}

void TRawData::MarkSculptRays(const double *starts, std::size_t count, int footprint, const double viewDirection[3])
{
    if (!m_sculptMask)
        return;
    double d[3];
    ScaleToMinSpacing(viewDirection, d);
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(length > 0))
        return;
    for (double &c : d)
        c /= length;
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (std::fabs(d[a]) > std::fabs(d[axis]))
            axis = a;
    const double component = std::fabs(d[axis]);
    std::vector<double> voxelStarts(3 * count);
    for (std::size_t i = 0; i < count; ++i)
        ScaleToMinSpacing(starts + 3 * i, voxelStarts.data() + 3 * i);
    // A ray along an axis marks the same voxels in every slice: that footprint is found
    // once and laid into each slice.
    const int b = axis == 0 ? 1 : (axis == 1 ? 0 : 1);
    const int e = axis == 0 ? 2 : (axis == 1 ? 2 : 0);
    if (d[b] == 0.0 && d[e] == 0.0) {
        const std::vector<std::size_t> offsets = AxisRayFootprint(dims, voxelStarts.data(), count, footprint, axis);
        vtkSMPTools::For(0, vtkIdType(dims[axis]), [&](vtkIdType first, vtkIdType last) {
            MarkFootprintInSlices(m_sculptMask.get(), dims, offsets, axis, int(first), int(last));
        });
        return;
    }
    // Slice-major: the workers take disjoint slices of the dominant axis, so each slice's
    // mask bytes stay in the cache while every ray passes it.
    vtkSMPTools::For(0, vtkIdType(dims[axis]), [&](vtkIdType first, vtkIdType last) {
        MarkSculptRaysInSlices(m_sculptMask.get(), dims, voxelStarts.data(), count, footprint, d, axis, component,
                               int(first), int(last));
    });
}

bool TRawData::IsSculptMarked(int i, int j, int k) const
{
    return m_sculptMask && m_sculptMask[Index(i, j, k)].load(std::memory_order_relaxed) == 1;
}

void TRawData::ApplySculptMask(bool invert, int value)
{
    if (!m_sculptMask)
        return;
    dataChanged = 1;
    const int16_t v = int16_t(std::clamp(value, -32768, 32767));
    const uint8_t hit = invert ? 0 : 1;
    // The markers have finished: the mask is read as plain bytes, and the select below
    // vectorises.
    const auto *marks = reinterpret_cast<const uint8_t *>(m_sculptMask.get());
    int16_t *voxels = m_voxels;
    vtkSMPTools::For(0, vtkIdType(voxelCount()), [&](vtkIdType first, vtkIdType last) {
        for (vtkIdType i = first; i < last; ++i)
            voxels[i] = marks[i] == hit ? v : voxels[i];
    });
    m_sculptMask.reset();
    m_image->Modified();
}
