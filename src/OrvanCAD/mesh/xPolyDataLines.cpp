// Line cells: extraction, splitting, rebuilding from id lists, stripping, measures and
// selection by length, distance and height.
#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"

#include <tbb/parallel_sort.h>

#include <vtkAppendPolyData.h>
#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>
#include <vtkStripper.h>
#include <vtkTransform.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
namespace lines_detail {

const float *LineXyz(vtkPolyData *p)
{
    return xPolyData::GetPointsPointer(p);
}

bool HasLineCells(vtkPolyData *p)
{
    return p && p->GetNumberOfPoints() > 0 && p->GetLines() && p->GetLines()->GetNumberOfCells() > 0;
}

// Extracted polyline of one line cell into new points and cells; false when nothing.
bool BuildExtracted(vtkPolyData *source, const vtkIdType *ids, vtkIdType n, vtkSmartPointer<vtkPoints> &points,
                    vtkSmartPointer<vtkCellArray> &cells)
{
    if (n <= 0)
        return false;
    const float *src = LineXyz(source);
    if (!src)
        return false;
    const bool closed = ids[0] == ids[n - 1];
    const vtkIdType m = n - (closed ? 1 : 0);
    points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(m);
    std::vector<vtkIdType> conn(static_cast<size_t>(n));
    if (m > 0) {
        float *dst = static_cast<float *>(points->GetVoidPointer(0));
        vtkSMPTools::For(0, m, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i) {
                std::memcpy(dst + 3 * i, src + 3 * ids[i], 3 * sizeof(float));
                conn[static_cast<size_t>(i)] = i;
            }
        });
    }
    if (closed)
        conn[static_cast<size_t>(n - 1)] = 0;
    if (points->GetNumberOfPoints() < 1)
        return false;
    cells = xNewCellArray({0, n}, std::move(conn));
    return true;
}

void ExtractInto(vtkPolyData *source, vtkIdType index, vtkPolyData *target)
{
    xCellArrayView lines(source->GetLines());
    if (!lines.IsValid() || index < 0 || index >= lines.GetNumberOfCells())
        return;
    vtkSmartPointer<vtkPoints> points;
    vtkSmartPointer<vtkCellArray> cells;
    if (!BuildExtracted(source, lines.GetCellIds(index), lines.GetCellSize(index), points, cells))
        return;
    target->SetPoints(points);
    target->SetLines(cells);
}

template <class Less> void SortMeasures(std::vector<LineMeasure> &v, Less less)
{
    if (v.size() < 5000)
        std::sort(v.begin(), v.end(), less);
    else
        tbb::parallel_sort(v.begin(), v.end(), less);
}

void SortBy(std::vector<LineMeasure> &v, bool descending)
{
    if (descending)
        SortMeasures(v, [](const LineMeasure &a, const LineMeasure &b) { return a.second > b.second; });
    else
        SortMeasures(v, [](const LineMeasure &a, const LineMeasure &b) { return a.second < b.second; });
}

// Frame that maps the direction onto +z (or -z) about the centre of the bounds.
vtkSmartPointer<vtkTransform> TopFrame(vtkPolyData *data, const float *direction, bool opposite)
{
    auto t = vtkSmartPointer<vtkTransform>::New();
    t->PostMultiply();
    const float target[3] = {0, 0, opposite ? -1.0f : 1.0f};
    RotateTransformFromToF(direction, target, t);
    t->PreMultiply();
    double c[3];
    data->GetCenter(c);
    t->Translate(-c[0], -c[1], -c[2]);
    return t;
}

} // namespace lines_detail
} // namespace

using namespace lines_detail;

void xPolyData::ExtractLine(vtkPolyData *source, int index, vtkPolyData *target)
{
    if (!HasLineCells(source) || !target)
        return;
    ExtractInto(source, index, target);
}

void xPolyData::SplitLines(vtkPolyData *source, std::vector<std::unique_ptr<xPolyData, vtkDeleter<xPolyData>>> &lines)
{
    if (!source || !source->GetLines() || source->GetLines()->GetNumberOfCells() == 0)
        return;
    const size_t k = lines.size();
    const vtkIdType count = source->GetLines()->GetNumberOfCells();
    lines.reserve(k + static_cast<size_t>(count));
    for (vtkIdType i = 0; i < count; ++i)
        lines.emplace_back(xPolyData::New());
    if (source->GetNumberOfPoints() == 0)
        return;
    xCellArrayView view(source->GetLines()); // forces 64-bit storage before the threads read
    vtkSMPTools::For(0, count, 1, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i)
            ExtractInto(source, i, lines[k + static_cast<size_t>(i)].get());
    });
}

void xPolyData::ExtractLinesExcept(vtkPolyData *source, int index, vtkPolyData *target)
{
    if (!HasLineCells(source) || !target)
        return;
    xCellArrayView lines(source->GetLines());
    if (index < 0 || index >= lines.GetNumberOfCells())
        return;
    vtkNew<vtkAppendPolyData> append;
    std::vector<vtkSmartPointer<xPolyData>> pieces;
    for (vtkIdType c = 0; c < lines.GetNumberOfCells(); ++c) {
        if (c == index || lines.GetCellSize(c) == 0)
            continue;
        vtkSmartPointer<vtkPoints> points;
        vtkSmartPointer<vtkCellArray> cells;
        if (!BuildExtracted(source, lines.GetCellIds(c), lines.GetCellSize(c), points, cells))
            continue;
        auto piece = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
        piece->SetPoints(points);
        piece->SetLines(cells);
        append->AddInputData(piece);
        pieces.push_back(piece);
    }
    vtkNew<xPolyData> result;
    if (!pieces.empty()) {
        append->Update();
        result->ShallowCopy(append->GetOutput());
    }
    CopyPolyData(result, target, true, false);
}

void xPolyData::BuildPolylinesFromIdLists(vtkPolyData *mesh, const std::vector<std::vector<int>> &idLists,
                                          vtkPolyData *target)
{
    if (!HasPolys(mesh) || idLists.empty() || !target)
        return;
    const float *src = GetPointsPointer(mesh);
    if (!src)
        return;
    vtkIdType total = 0;
    std::vector<char> closed(idLists.size());
    for (size_t l = 0; l < idLists.size(); ++l) {
        const auto &list = idLists[l];
        closed[l] = list.size() >= 3 && list.back() == list.front();
        total += static_cast<vtkIdType>(list.size()) - closed[l];
    }
    if (total == 0)
        return;
    std::vector<vtkIdType> table(static_cast<size_t>(mesh->GetNumberOfPoints()), -1);
    vtkIdType number = 0;
    for (size_t l = 0; l < idLists.size(); ++l)
        for (size_t i = 0; i + closed[l] < idLists[l].size(); ++i)
            table[static_cast<size_t>(idLists[l][i])] = number++;
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(total);
    float *dst = static_cast<float *>(points->GetVoidPointer(0));
    std::vector<vtkIdType> offsets{0}, conn;
    vtkIdType position = 0;
    for (size_t l = 0; l < idLists.size(); ++l) {
        const auto &list = idLists[l];
        const vtkIdType count = static_cast<vtkIdType>(list.size()) - closed[l];
        const size_t base = conn.size();
        conn.resize(base + list.size());
        vtkSMPTools::For(0, count, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i) {
                conn[base + static_cast<size_t>(i)] = table[static_cast<size_t>(list[static_cast<size_t>(i)])];
                std::memcpy(dst + 3 * (position + i), src + 3 * list[static_cast<size_t>(i)], 3 * sizeof(float));
            }
        });
        if (closed[l])
            conn.back() = table[static_cast<size_t>(list.back())];
        position += count;
        offsets.push_back(static_cast<vtkIdType>(conn.size()));
    }
    target->SetPoints(points);
    target->SetLines(xNewCellArray(std::move(offsets), std::move(conn)));
}

void xPolyData::StripLines(vtkPolyData *source, vtkPolyData *target)
{
    if (!HasLines(source))
        return;
    vtkNew<vtkStripper> stripper;
    stripper->SetInputData(source);
    stripper->JoinContiguousSegmentsOn();
    stripper->SetMaximumLength(INT_MAX);
    stripper->Update();
    vtkNew<vtkPolyData> result;
    result->ShallowCopy(stripper->GetOutput());
    stripper->SetInputData(nullptr);
    CopyPolyLines(result, target);
}

void xPolyData::GetLineLengths(vtkPolyData *lines, std::vector<LineMeasure> &out)
{
    if (!HasLineCells(lines))
        return;
    const float *p = LineXyz(lines);
    xCellArrayView view(lines->GetLines());
    if (!p)
        return;
    for (vtkIdType c = 0; c < view.GetNumberOfCells(); ++c) {
        const vtkIdType *ids = view.GetCellIds(c);
        float length = 0.0f;
        for (vtkIdType j = 1; j < view.GetCellSize(c); ++j) {
            const float *a = p + 3 * ids[j - 1], *b = p + 3 * ids[j];
            length += std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                (a[2] - b[2]) * (a[2] - b[2]));
        }
        out.emplace_back(static_cast<int>(c), length);
    }
}

void xPolyData::GetLineDistances(vtkPolyData *lines, const float *point, std::vector<LineMeasure> &out)
{
    if (!point || !HasLineCells(lines))
        return;
    const float *p = LineXyz(lines);
    xCellArrayView view(lines->GetLines());
    if (!p)
        return;
    for (vtkIdType c = 0; c < view.GetNumberOfCells(); ++c) {
        const vtkIdType *ids = view.GetCellIds(c);
        float best = 3.4028235e38f;
        for (vtkIdType j = 0; j < view.GetCellSize(c); ++j) {
            const float *a = p + 3 * ids[j];
            const float d2 = (a[0] - point[0]) * (a[0] - point[0]) + (a[1] - point[1]) * (a[1] - point[1]) +
                             (a[2] - point[2]) * (a[2] - point[2]);
            if (d2 < best)
                best = d2;
        }
        out.emplace_back(static_cast<int>(c), std::sqrt(best));
    }
}

void xPolyData::GetLineDistancesToPoints(vtkPolyData *lines, vtkPoints *points, std::vector<LineMeasure> &out,
                                         vtkIdType sampleCount)
{
    if (!lines || lines->GetNumberOfPoints() == 0 || !points || points->GetNumberOfPoints() == 0)
        return;
    sampleCount = std::max<vtkIdType>(sampleCount, 1);
    const vtkIdType N = points->GetNumberOfPoints();
    const vtkIdType n = std::min(sampleCount, N);
    vtkIdType f = N / n;
    if (f < 2)
        f = 1;
    std::vector<std::unique_ptr<xPolyData, vtkDeleter<xPolyData>>> parts;
    SplitLines(lines, parts);
    const float *q = static_cast<const float *>(points->GetVoidPointer(0));
    for (size_t c = 0; c < parts.size(); ++c) {
        xPolyData *part = parts[c].get();
        if (!part->GetPoints() || part->GetNumberOfPoints() == 0) {
            out.emplace_back(static_cast<int>(c), 3.4028235e38f);
            continue;
        }
        vtkNew<vtkStaticPointLocator2> locator;
        locator->SetDataSet(part);
        locator->BuildLocator();
        const float *p = GetPointsPointer(part);
        float sum = 0.0f;
        for (vtkIdType k = 0; k < n; ++k) {
            const vtkIdType s = std::min(N - 1, f * k);
            const double x[3] = {q[3 * s], q[3 * s + 1], q[3 * s + 2]};
            const vtkIdType id = locator->FindClosestPoint(x);
            const float *a = p + 3 * id;
            sum += std::sqrt((a[0] - q[3 * s]) * (a[0] - q[3 * s]) + (a[1] - q[3 * s + 1]) * (a[1] - q[3 * s + 1]) +
                             (a[2] - q[3 * s + 2]) * (a[2] - q[3 * s + 2]));
        }
        out.emplace_back(static_cast<int>(c), sum / static_cast<float>(n));
    }
}

void xPolyData::KeepLongestLine(vtkPolyData *lines, bool shortest)
{
    std::vector<LineMeasure> m;
    GetLineLengths(lines, m);
    if (m.empty())
        return;
    SortBy(m, !shortest);
    ExtractLine(lines, m[0].first, lines);
}

void xPolyData::RemoveLongestLine(vtkPolyData *lines, bool shortest)
{
    std::vector<LineMeasure> m;
    GetLineLengths(lines, m);
    if (m.empty())
        return;
    SortBy(m, !shortest);
    ExtractLinesExcept(lines, m[0].first, lines);
}

void xPolyData::KeepClosestLine(vtkPolyData *lines, const float *point, bool farthest)
{
    if (!HasLines(lines) || !point)
        return;
    std::vector<LineMeasure> m;
    GetLineDistances(lines, point, m);
    if (m.size() < 2)
        return;
    SortBy(m, farthest);
    ExtractLine(lines, m[0].first, lines);
}

std::optional<float> xPolyData::KeepLineClosestToPoints(vtkPolyData *lines, vtkPoints *points, bool farthest,
                                                        vtkIdType sampleCount)
{
    if (!points || points->GetNumberOfPoints() == 0)
        return std::nullopt;
    std::vector<LineMeasure> m;
    GetLineDistancesToPoints(lines, points, m, sampleCount);
    if (m.size() < 2)
        return std::nullopt;
    SortBy(m, farthest);
    ExtractLine(lines, m[0].first, lines);
    return m[0].second;
}

void xPolyData::RemoveLineClosestToPoints(vtkPolyData *lines, vtkPoints *points, bool farthest, vtkIdType sampleCount)
{
    if (!points || points->GetNumberOfPoints() == 0)
        return;
    std::vector<LineMeasure> m;
    GetLineDistancesToPoints(lines, points, m, sampleCount);
    if (m.size() < 2)
        return;
    SortBy(m, farthest);
    ExtractLinesExcept(lines, m[0].first, lines);
}

void xPolyData::KeepTopmostLine(vtkPolyData *lines, const float *direction, bool opposite)
{
    if (!lines || !HasLines(lines) || !direction)
        return;
    std::vector<std::unique_ptr<xPolyData, vtkDeleter<xPolyData>>> parts;
    SplitLines(lines, parts);
    if (parts.size() < 2)
        return;
    auto t = TopFrame(lines, direction, opposite);
    double best = -std::numeric_limits<double>::max();
    xPolyData *chosen = nullptr;
    for (auto &part : parts) {
        if (!part->GetPoints() || part->GetNumberOfPoints() == 0)
            continue;
        TransformMesh(part.get(), t, false);
        double b[6];
        part->GetBounds(b);
        if (b[5] > best) {
            best = b[5];
            chosen = part.get();
        }
    }
    if (!chosen)
        return;
    t->Inverse();
    CopyPolyData(chosen, lines, true, false);
    TransformMesh(lines, t, false);
}

void xPolyData::LoopsToPolylines(vtkPolyData *mesh, const std::vector<std::vector<vtkIdType>> &loops,
                                 vtkPolyData *target)
{
    WriteLoopsAsPolylines(mesh, loops, target);
}

void xPolyData::SortPointsAlongLines(vtkPolyData *mesh)
{
    if (!HasLines(mesh) || !mesh->GetPoints())
        return;
    vtkCellArray *lines = mesh->GetLines();
    const vtkIdType n = mesh->GetNumberOfPoints();
    std::vector<vtkIdType> order; // old id of every new point, in walking order
    order.reserve(static_cast<size_t>(n));
    auto renumbered = vtkSmartPointer<vtkCellArray>::New();
    renumbered->AllocateExact(lines->GetNumberOfCells(), lines->GetNumberOfConnectivityIds());
    std::vector<vtkIdType> ids;
    vtkIdType count = 0;
    const vtkIdType *cell = nullptr;
    for (lines->InitTraversal(); lines->GetNextCell(count, cell);) {
        const bool closed = count > 1 && cell[count - 1] == cell[0];
        const vtkIdType first = static_cast<vtkIdType>(order.size());
        ids.assign(static_cast<size_t>(count), 0);
        for (vtkIdType i = 0; i < count - (closed ? 1 : 0); ++i) {
            if (cell[i] < 0 || cell[i] >= n)
                return;
            ids[static_cast<size_t>(i)] = static_cast<vtkIdType>(order.size());
            order.push_back(cell[i]);
        }
        if (closed)
            ids.back() = first;
        if (static_cast<vtkIdType>(order.size()) > n)
            return;
        renumbered->InsertNextCell(count, ids.data());
    }
    vtkPoints *points = mesh->GetPoints();
    auto scratch = vtkSmartPointer<vtkPoints>::New();
    scratch->DeepCopy(points);
    vtkSMPTools::For(0, static_cast<vtkIdType>(order.size()), [&](vtkIdType b, vtkIdType e) {
        double p[3];
        for (vtkIdType i = b; i < e; ++i) {
            scratch->GetPoint(order[static_cast<size_t>(i)], p);
            points->SetPoint(i, p);
        }
    });
    points->Modified();
    mesh->SetLines(renumbered);
    mesh->Modified();
}
