#include "OrvanCAD/guidedraw/xCutOffsetProgress.h"

#include "OrvanCAD/core/xCADLog.h"
#include "OrvanCAD/volume/xVoxelDispatch.h"

#include <vtkCellArray.h>
#include <vtkImageData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace {

constexpr std::uint8_t kWall = 1, kSeen = 2, kReached = 4;

struct Grid {
    int dims[3];
    double origin[3], spacing[3];
    vtkIdType Index(int i, int j, int k) const { return i + static_cast<vtkIdType>(dims[0]) * (j + static_cast<vtkIdType>(dims[1]) * k); }
};

// Marks the eight voxels around every sample of every triangle (samples at most half a
// voxel apart), a wall that a six-connected walk cannot cross.
void MarkWall(vtkPolyData *surface, const Grid &grid, std::vector<std::uint8_t> &flags)
{
    vtkPoints *points = surface->GetPoints();
    vtkCellArray *polys = surface->GetPolys();
    const vtkIdType *ids = nullptr;
    vtkIdType size = 0;
    polys->InitTraversal();
    while (polys->GetNextCell(size, ids)) {
        if (size < 3)
            continue;
        for (vtkIdType fan = 1; fan + 1 < size; ++fan) {
            double corner[3][3];
            const vtkIdType cornerIds[3] = {ids[0], ids[fan], ids[fan + 1]};
            for (int c = 0; c < 3; ++c) {
                double p[3];
                points->GetPoint(cornerIds[c], p);
                for (int a = 0; a < 3; ++a)
                    corner[c][a] = (p[a] - grid.origin[a]) / grid.spacing[a];
            }
            double longest = 0;
            for (int c = 0; c < 3; ++c) {
                const double *p = corner[c], *q = corner[(c + 1) % 3];
                longest = std::max(longest, std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                                      (p[2] - q[2]) * (p[2] - q[2])));
            }
            if (!std::isfinite(longest) || longest > 1e5)
                continue;
            const int steps = static_cast<int>(std::ceil(longest * 2.0)) + 1;
            for (int u = 0; u <= steps; ++u)
                for (int v = 0; u + v <= steps; ++v) {
                    const double s = static_cast<double>(u) / steps, t = static_cast<double>(v) / steps;
                    double p[3];
                    for (int a = 0; a < 3; ++a)
                        p[a] = corner[0][a] + s * (corner[1][a] - corner[0][a]) + t * (corner[2][a] - corner[0][a]);
                    const int base[3] = {static_cast<int>(std::floor(p[0])), static_cast<int>(std::floor(p[1])),
                                         static_cast<int>(std::floor(p[2]))};
                    for (int dk = 0; dk < 2; ++dk)
                        for (int dj = 0; dj < 2; ++dj)
                            for (int di = 0; di < 2; ++di) {
                                const int i = base[0] + di, j = base[1] + dj, k = base[2] + dk;
                                if (i >= 0 && j >= 0 && k >= 0 && i < grid.dims[0] && j < grid.dims[1] &&
                                    k < grid.dims[2])
                                    flags[static_cast<std::size_t>(grid.Index(i, j, k))] |= kWall;
                            }
                }
        }
    }
}

// Six-connected walk over the body voxels (inside and not wall) from start, marking each
// with mark; returns how many it reached.
template <class Inside>
vtkIdType Walk(const Grid &grid, std::vector<std::uint8_t> &flags, vtkIdType start, std::uint8_t mark,
               const Inside &inside, std::vector<vtkIdType> &queue)
{
    queue.clear();
    queue.push_back(start);
    flags[static_cast<std::size_t>(start)] |= mark;
    const vtkIdType nx = grid.dims[0], nxy = nx * grid.dims[1];
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const vtkIdType index = queue[head];
        const int i = static_cast<int>(index % nx), j = static_cast<int>((index / nx) % grid.dims[1]),
                  k = static_cast<int>(index / nxy);
        const vtkIdType neighbours[6] = {i > 0 ? index - 1 : -1,
                                         i + 1 < grid.dims[0] ? index + 1 : -1,
                                         j > 0 ? index - nx : -1,
                                         j + 1 < grid.dims[1] ? index + nx : -1,
                                         k > 0 ? index - nxy : -1,
                                         k + 1 < grid.dims[2] ? index + nxy : -1};
        for (vtkIdType next : neighbours) {
            if (next < 0)
                continue;
            std::uint8_t &flag = flags[static_cast<std::size_t>(next)];
            if ((flag & (kWall | mark)) || !inside(next))
                continue;
            flag |= mark;
            queue.push_back(next);
        }
    }
    return static_cast<vtkIdType>(queue.size());
}

} // namespace

xCutOffsetProgress::xCutOffsetProgress(vtkPolyData *cutSurface, vtkImageData *volume, float *offset,
                                       float *outerDistance, int count, bool shift, xCutOffsetState *state)
    : m_surface(cutSurface), m_volume(volume), m_offset(offset), m_outer(outerDistance), m_count(count),
      m_shift(shift), m_state(state)
{
}

void xCutOffsetProgress::Run()
{
    if (!m_surface || !m_volume || !m_offset || !m_outer || !m_state || m_surface->GetNumberOfPoints() == 0 ||
        !m_surface->GetPolys() || m_surface->GetPolys()->GetNumberOfCells() == 0)
        return;
    const vtkIdType n = m_volume->GetNumberOfPoints();
    if (n == 0 || !xVolumeLibrary::IsWholeSingleComponent(m_volume))
        return;
    Grid grid;
    m_volume->GetDimensions(grid.dims);
    m_volume->GetOrigin(grid.origin);
    m_volume->GetSpacing(grid.spacing);
    for (double s : grid.spacing)
        if (!(s > 0) || !std::isfinite(s))
            return;

    xVolumeLibrary::DispatchScalarType(m_volume, [&](auto *values) {
        using T = std::remove_pointer_t<decltype(values)>;
        if (m_shift) {
            const double s = (static_cast<double>(*m_offset) + static_cast<double>(*m_outer)) / 2;
            xVolumeLibrary::ParallelFor(n, [&](vtkIdType begin, vtkIdType end) {
                for (vtkIdType i = begin; i < end; ++i)
                    values[i] = xVolumeLibrary::ConvertToVoxel<T>(std::abs(static_cast<double>(values[i]) - s));
            });
            *m_offset = static_cast<float>(*m_offset - s);
            *m_outer = static_cast<float>(*m_outer - s);
        }
        const double h = *m_outer;
        const auto inside = [&](vtkIdType i) { return static_cast<double>(values[i]) < h; };
        std::vector<std::uint8_t> flags(static_cast<std::size_t>(n), 0);
        MarkWall(m_surface, grid, flags);
        std::vector<vtkIdType> queue;
        int *seed = m_state->SeedIndex;
        vtkIdType start = -1;
        if (seed[0] == -1 && seed[1] == -1 && seed[2] == -1) {
            // The part of the body that the wall encloses: the others (the band beyond the
            // cut) surround it, so among the parts of at least a tenth of the largest one it
            // is the one with the smallest bounding box.
            struct Part {
                vtkIdType start, size;
                double box;
            };
            std::vector<Part> parts;
            vtkIdType largest = 0;
            for (vtkIdType i = 0; i < n; ++i) {
                if ((flags[static_cast<std::size_t>(i)] & (kWall | kSeen)) || !inside(i))
                    continue;
                const vtkIdType size = Walk(grid, flags, i, kSeen, inside, queue);
                int low[3] = {grid.dims[0], grid.dims[1], grid.dims[2]}, high[3] = {0, 0, 0};
                for (vtkIdType index : queue) {
                    const int ijk[3] = {static_cast<int>(index % grid.dims[0]),
                                        static_cast<int>((index / grid.dims[0]) % grid.dims[1]),
                                        static_cast<int>(index / (static_cast<vtkIdType>(grid.dims[0]) * grid.dims[1]))};
                    for (int a = 0; a < 3; ++a) {
                        low[a] = std::min(low[a], ijk[a]);
                        high[a] = std::max(high[a], ijk[a]);
                    }
                }
                parts.push_back({i, size, double(high[0] - low[0] + 1) * (high[1] - low[1] + 1) * (high[2] - low[2] + 1)});
                largest = std::max(largest, size);
            }
            double smallestBox = 0;
            for (const Part &part : parts)
                if (part.size * 10 >= largest && (start < 0 || part.box < smallestBox)) {
                    start = part.start;
                    smallestBox = part.box;
                }
            if (start < 0)
                return;
            seed[0] = static_cast<int>(start % grid.dims[0]);
            seed[1] = static_cast<int>((start / grid.dims[0]) % grid.dims[1]);
            seed[2] = static_cast<int>(start / (static_cast<vtkIdType>(grid.dims[0]) * grid.dims[1]));
            for (int a = 0; a < 3; ++a)
                m_state->SeedPosition[a] = grid.origin[a] + seed[a] * grid.spacing[a];
        } else {
            for (int a = 0; a < 3; ++a)
                if (seed[a] < 0 || seed[a] >= grid.dims[a]) {
                    xCADLog::Log(QStringLiteral("xCutOffsetProgress::Outside"));
                    return;
                }
            start = grid.Index(seed[0], seed[1], seed[2]);
            if (!inside(start) || (flags[static_cast<std::size_t>(start)] & kWall)) {
                xCADLog::Log(QStringLiteral("xCutOffsetProgress::Outside"));
                return;
            }
        }
        Walk(grid, flags, start, kReached, inside, queue);
        xVolumeLibrary::ParallelFor(n, [&](vtkIdType begin, vtkIdType end) {
            for (vtkIdType i = begin; i < end; ++i)
                if (!(flags[static_cast<std::size_t>(i)] & kReached) && inside(i))
                    values[i] = xVolumeLibrary::ConvertToVoxel<T>(2 * h - static_cast<double>(values[i]));
        });
    });
}
