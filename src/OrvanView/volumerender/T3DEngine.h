// T3DEngine: the process-wide state of the volume renderer, created by the main form's
// volume loader right after the volume. It reads "Volume/USE_GPU" (default 1) and
// "Volume/USE_GPU_FOR_2D" (default 0), installs the VTK error sink and keeps the volume
// mappers of the 3D views, which take a rebuilt volume image as their input.
//
// Without a CUDA device the GPU choice is recorded only: every view renders the volume
// on the processor. GUI thread only.
#pragma once

#include <vector>

class vtkImageData;
class vtkVolumeMapper;

class T3DEngine
{
public:
    T3DEngine();
    ~T3DEngine();
    T3DEngine(const T3DEngine &) = delete;
    T3DEngine &operator=(const T3DEngine &) = delete;

    // The engine of the running viewer, or null.
    static T3DEngine *Instance();

    bool UsesGPU() const { return m_useGPU; }
    bool UsesGPUFor2D() const { return m_useGPUFor2D; }

    void RegisterMapper(vtkVolumeMapper *mapper);
    void UnregisterMapper(vtkVolumeMapper *mapper);
    // Every registered mapper takes the image as its input.
    void SetInputImage(vtkImageData *image);

private:
    bool m_useGPU = true;
    bool m_useGPUFor2D = false;
    std::vector<vtkVolumeMapper *> m_mappers;
};
