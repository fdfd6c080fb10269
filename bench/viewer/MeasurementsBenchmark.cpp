// The 2D measurements against the VTK pipelines that compute the same results:
// - the grey-value statistics of a region spanning 400 x 400 pixels of a 512 x 512 slice
//   (RegionStatistics' row scan) against vtkPolyDataToImageStencil + vtkImageAccumulate
//   with the stencil;
// - a polygon sculpt of a 512 x 512 x 400 volume through half of a 1200 x 900 view
//   (PolygonSculpt's rays into the volume's mask, then the mask applied) against the
//   same cut by vtkLinearExtrusionFilter + vtkPolyDataToImageStencil + vtkImageStencil.
// The view looks along +z with a parallel camera that shows the whole volume.
#include "OrvanView/objects/PolygonSculpt.h"
#include "OrvanView/objects/RegionStatistics.h"
#include "OrvanView/volume/TRawData.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPolygonF>

#include <vtkCellArray.h>
#include <vtkImageAccumulate.h>
#include <vtkImageData.h>
#include <vtkImageStencil.h>
#include <vtkImageStencilData.h>
#include <vtkLinearExtrusionFilter.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataToImageStencil.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.141592654;

// ---------------------------------------------------------------- region statistics

struct Slice {
    Slice()
    {
        pixels.resize(std::size_t(kSize) * kSize);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = int16_t((i * 2654435761u >> 9) % 3000 - 1000);
        image->SetDimensions(kSize, kSize, 1);
        image->AllocateScalars(VTK_SHORT, 1);
        std::copy(pixels.begin(), pixels.end(), static_cast<int16_t *>(image->GetScalarPointer()));
        // A 96-gon spanning 400 x 400 pixels around the slice's centre.
        for (int i = 0; i < 96; ++i) {
            const double a = 2 * kPi * i / 96;
            region.append(QPointF(256 + 200 * std::cos(a) + 0.31, 256 + 200 * std::sin(a) + 0.17));
        }
    }
    static constexpr int kSize = 512;
    std::vector<int16_t> pixels;
    vtkNew<vtkImageData> image;
    QPolygonF region;
};

Slice &TheSlice()
{
    static Slice slice;
    return slice;
}

class SlicePixels : public TRegionPixelSource
{
public:
    explicit SlicePixels(const Slice &slice) : m_slice(slice) {}
    double ValueAt(int x, int y) const override
    {
        if (x < 0 || y < 0 || x >= Slice::kSize || y >= Slice::kSize)
            return 32768.0;
        return m_slice.pixels[std::size_t(y) * Slice::kSize + std::size_t(x)];
    }

private:
    const Slice &m_slice;
};

vtkSmartPointer<vtkPolyData> Outline(const QPolygonF &polygon, double z)
{
    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> lines;
    lines->InsertNextCell(polygon.size() + 1);
    for (int i = 0; i < polygon.size(); ++i)
        lines->InsertCellPoint(points->InsertNextPoint(polygon[i].x(), polygon[i].y(), z));
    lines->InsertCellPoint(0);
    auto outline = vtkSmartPointer<vtkPolyData>::New();
    outline->SetPoints(points);
    outline->SetLines(lines);
    return outline;
}

void RegionStatistics_RowScan(benchmark::State &state)
{
    Slice &slice = TheSlice();
    const SlicePixels source(slice);
    TRegionStatistics statistics;
    for (auto _ : state) {
        ScanRegion(slice.region, source, 32768, -32769, statistics);
        benchmark::DoNotOptimize(statistics.deviation);
    }
    state.counters["pixels"] = double(statistics.count);
    state.counters["mean"] = statistics.average;
}

void RegionStatistics_vtkImageAccumulate(benchmark::State &state)
{
    Slice &slice = TheSlice();
    const auto outline = Outline(slice.region, 0.0);
    double mean = 0;
    long long count = 0;
    for (auto _ : state) {
        vtkNew<vtkPolyDataToImageStencil> stencil;
        stencil->SetInputData(outline);
        stencil->SetOutputOrigin(0, 0, 0);
        stencil->SetOutputSpacing(1, 1, 1);
        stencil->SetOutputWholeExtent(0, Slice::kSize - 1, 0, Slice::kSize - 1, 0, 0);
        stencil->Update();
        vtkNew<vtkImageAccumulate> accumulate;
        accumulate->SetInputData(slice.image);
        accumulate->SetStencilData(stencil->GetOutput());
        accumulate->SetComponentExtent(0, 0, 0, 0, 0, 0);
        accumulate->Update();
        mean = accumulate->GetMean()[0];
        count = accumulate->GetVoxelCount();
        benchmark::DoNotOptimize(accumulate->GetStandardDeviation()[0]);
    }
    state.counters["pixels"] = double(count);
    state.counters["mean"] = mean;
}

BENCHMARK(RegionStatistics_RowScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(RegionStatistics_vtkImageAccumulate)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- sculpting

struct SculptVolume {
    SculptVolume()
    {
        voxels.resize(std::size_t(dims[0]) * dims[1] * dims[2]);
        for (std::size_t i = 0; i < voxels.size(); ++i)
            voxels[i] = int16_t((i * 2654435761u >> 7) % 3000 - 1000);
        positions.assign(3 * std::size_t(dims[2]), 0.0);
        for (int k = 0; k < dims[2]; ++k)
            positions[2 * std::size_t(dims[2]) + k] = 0.3 * k;
        raw = std::make_unique<TRawData>(voxels.data(), dims, spacing, cosines, positions.data(), 1000, 4000);
        raw->TakeOwnCopy();
        voxels = {};
        // The view: 1200 x 900 pixels over the volume's 512 x 512 units, looking along +z
        // from below the first slice; the polygon is its left half.
        view.width = 1200;
        view.height = 900;
        const double step = 512.0 / 900.0;
        view.origin[0] = 256 - 600 * step;
        view.origin[1] = 0;
        view.origin[2] = -10;
        view.alongX[0] = step;
        view.alongX[1] = view.alongX[2] = 0;
        view.alongY[1] = step;
        view.alongY[0] = view.alongY[2] = 0;
        view.direction[0] = view.direction[1] = 0;
        view.direction[2] = 1;
        view.footprint = 1;
        polygon << QPointF(-0.5, -0.5) << QPointF(599.5, -0.5) << QPointF(599.5, 899.5) << QPointF(-0.5, 899.5);
    }
    int dims[3] = {512, 512, 400};
    double spacing[3] = {0.3, 0.3, 0.3};
    double cosines[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<int16_t> voxels;
    std::vector<double> positions;
    std::unique_ptr<TRawData> raw;
    TSculptView view;
    QPolygonF polygon;
};

SculptVolume &TheVolume()
{
    static SculptVolume volume;
    return volume;
}

void Sculpt_PolygonRays(benchmark::State &state)
{
    SculptVolume &volume = TheVolume();
    std::size_t rays = 0;
    for (auto _ : state) {
        if (!volume.raw->InitSculptMask()) {
            state.SkipWithError("no memory for the mask");
            return;
        }
        rays = MarkPolygonRays(*volume.raw, volume.polygon, false, volume.view);
        volume.raw->ApplySculptMask(false, volume.raw->minValue);
        benchmark::ClobberMemory();
    }
    state.counters["rays"] = double(rays);
}

void Sculpt_vtkExtrusionStencil(benchmark::State &state)
{
    SculptVolume &volume = TheVolume();
    // The same polygon in world units, extruded along the view through the volume.
    QPolygonF world;
    for (const QPointF &p : volume.polygon)
        world << QPointF(volume.view.origin[0] + p.x() * volume.view.alongX[0],
                         volume.view.origin[1] + p.y() * volume.view.alongY[1]);
    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> polys;
    polys->InsertNextCell(world.size());
    for (const QPointF &p : world)
        polys->InsertCellPoint(points->InsertNextPoint(p.x(), p.y(), -10));
    vtkNew<vtkPolyData> face;
    face->SetPoints(points);
    face->SetPolys(polys);
    vtkImageData *image = volume.raw->GetImage();
    for (auto _ : state) {
        vtkNew<vtkLinearExtrusionFilter> extrude;
        extrude->SetInputData(face);
        extrude->SetExtrusionTypeToVectorExtrusion();
        extrude->SetVector(0, 0, 1);
        extrude->SetScaleFactor(volume.dims[2] + 20);
        extrude->CappingOn();
        vtkNew<vtkPolyDataToImageStencil> stencil;
        stencil->SetInputConnection(extrude->GetOutputPort());
        stencil->SetOutputOrigin(image->GetOrigin());
        stencil->SetOutputSpacing(image->GetSpacing());
        stencil->SetOutputWholeExtent(image->GetExtent());
        vtkNew<vtkImageStencil> cut;
        cut->SetInputData(image);
        cut->SetStencilConnection(stencil->GetOutputPort());
        cut->ReverseStencilOn();
        cut->SetBackgroundValue(volume.raw->minValue);
        cut->Update();
        benchmark::DoNotOptimize(cut->GetOutput()->GetScalarPointer());
    }
}

BENCHMARK(Sculpt_PolygonRays)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Sculpt_vtkExtrusionStencil)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
