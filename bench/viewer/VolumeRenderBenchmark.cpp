// Frame time of the 3D view's volume object on a 512^3 CT in a 1920 x 1080 view against a
// plain VTK volume with the same transfer functions: the GPU path against a bare
// vtkGPUVolumeRayCastMapper, the processor path against a bare
// vtkFixedPointVolumeRayCastMapper. Each frame turns the camera by one degree so that
// nothing is reused. Run on an X display (Xvfb: the GPU path runs on Mesa's llvmpipe).
#include "HeadPhantom.h"

#include "OrvanView/views/xViewWidget3D.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/volumerender/T3DEngine.h"
#include "OrvanView/volumerender/xVolumeVTK.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSurfaceFormat>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkCamera.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageData.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <memory>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Scene {
    Scene() : phantom(512, 512, 512, 0.25, 0.25, 0.25)
    {
        const int dims[3] = {phantom.nx, phantom.ny, phantom.nz};
        raw = std::make_unique<TRawData>(phantom.voxels.data(), dims, phantom.spacing, phantom.cosines,
                                         phantom.positions.data(), 1000, 4000);
        raw->TakeOwnCopy();
        phantom.voxels = {};
        TRawData::SetCurrent(raw.get());
        engine = std::make_unique<T3DEngine>();
    }
    HeadPhantom phantom;
    std::unique_ptr<TRawData> raw;
    std::unique_ptr<T3DEngine> engine;
};

Scene &TheScene()
{
    static Scene scene;
    return scene;
}

void WaitValid(QOpenGLWidget &widget)
{
    for (int i = 0; i < 50 && !widget.isValid(); ++i)
        QApplication::processEvents();
}

void Frames(benchmark::State &state, vtkRenderer *renderer, const std::function<void()> &render)
{
    renderer->ResetCamera();
    render();
    for (auto _ : state) {
        renderer->GetActiveCamera()->Azimuth(1.0);
        render();
    }
}

void VolumeObject(benchmark::State &state, bool gpu)
{
    Scene &scene = TheScene();
    scene.engine->SetGPUSetting(gpu ? 1 : 0);
    xViewWidget3D view(nullptr, 3, scene.raw.get());
    view.resize(kWidth, kHeight);
    view.show();
    WaitValid(view);
    xVolumeVTK *volume = view.GetVolumeRepresentation();
    volume->RecreateVolumeMapper(0);
    if (volume->UsesGPUMapper() != gpu) {
        state.SkipWithError("mapper path not available");
        return;
    }
    Frames(state, view.GetMainRenderer(), [&] { volume->RenderHighQuality(); });
}

// A bare VTK volume with the volume object's look.
void PlainVolume(benchmark::State &state, bool gpu)
{
    Scene &scene = TheScene();
    scene.engine->SetGPUSetting(1);
    xViewWidget3D reference(nullptr, 3, scene.raw.get()); // for its transfer functions
    vtkVolumeProperty *look = reference.GetVolumeRepresentation()->GetVolumeActor()->GetProperty();

    QVTKOpenGLNativeWidget widget;
    vtkNew<vtkGenericOpenGLRenderWindow> window;
    widget.setRenderWindow(window);
    widget.resize(kWidth, kHeight);
    widget.show();
    WaitValid(widget);
    vtkNew<vtkRenderer> renderer;
    window->AddRenderer(renderer);
    renderer->GetActiveCamera()->ParallelProjectionOn();
    vtkNew<vtkVolume> volume;
    vtkNew<vtkVolumeProperty> property;
    property->DeepCopy(look);
    volume->SetProperty(property);
    vtkSmartPointer<vtkVolumeMapper> mapper;
    if (gpu) {
        auto gpuMapper = vtkSmartPointer<vtkGPUVolumeRayCastMapper>::New();
        gpuMapper->SetMaxMemoryFraction(1.0);
        gpuMapper->AutoAdjustSampleDistancesOn();
        gpuMapper->SetMinimumImageSampleDistance(0.05);
        gpuMapper->SetMaximumImageSampleDistance(3.0);
        mapper = gpuMapper;
    } else {
        mapper = vtkSmartPointer<vtkFixedPointVolumeRayCastMapper>::New();
    }
    mapper->SetInputData(scene.raw->GetImage());
    volume->SetMapper(mapper);
    renderer->AddVolume(volume);
    window->SetDesiredUpdateRate(0.1);
    Frames(state, renderer, [&] { window->Render(); });
}

void Frame_VolumeObjectGPU(benchmark::State &state)
{
    VolumeObject(state, true);
}

void Frame_PlainGPURayCaster(benchmark::State &state)
{
    PlainVolume(state, true);
}

void Frame_VolumeObjectProcessor(benchmark::State &state)
{
    VolumeObject(state, false);
}

void Frame_PlainFixedPointRayCaster(benchmark::State &state)
{
    PlainVolume(state, false);
}

BENCHMARK(Frame_VolumeObjectGPU)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Frame_PlainGPURayCaster)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Frame_VolumeObjectProcessor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Frame_PlainFixedPointRayCaster)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
