// T3DEngine: the process-wide volume rendering resources, created by the main form's
// volume loader right after the volume (slot 3 of the volume table). It installs the
// viewer's VTK output window, reads "Volume/USE_GPU" (default 1) and
// "Volume/USE_GPU_FOR_2D" (default 0), keeps the transfer-function domain (-1024 to 3071
// at start), the GPU-failure flag and the one processor ray caster that every volume
// object shares while the GPU path is off. Mappers it knows take a rebuilt volume image
// as their input. GUI thread only.
#pragma once

#include <vtkSmartPointer.h>

#include <vector>

class vtkFixedPointVolumeRayCastMapper;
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

    // The GPU setting: 1 or 3 use the GPU ray caster; set to 0 for the rest of the run
    // after a GPU failure.
    int GetGPUSetting() const { return m_useGPU; }
    void SetGPUSetting(int value) { m_useGPU = value; }
    bool UsesGPU() const { return m_useGPU == 1 || m_useGPU == 3; }
    bool UsesGPUFor2D() const { return m_useGPUFor2D != 0; }
    // -1 while a GPU mapper is being proven (a VTK error then marks the failure), 1 after
    // a failure, 0 otherwise.
    int GetGPUFailure() const { return m_gpuFailure; }
    void SetGPUFailure(int value) { m_gpuFailure = value; }
    double GetDomainMinimum() const { return m_domain[0]; }
    double GetDomainMaximum() const { return m_domain[1]; }
    void SetDomain(double minimum, double maximum);

    // The shared processor ray caster, made on first use with the volume image as input.
    vtkFixedPointVolumeRayCastMapper *GetCPUMapper(vtkImageData *image);
    vtkFixedPointVolumeRayCastMapper *PeekCPUMapper() const;
    void DeleteCPUMapper();

    void RegisterMapper(vtkVolumeMapper *mapper);
    void UnregisterMapper(vtkVolumeMapper *mapper);
    // Every known mapper takes the image as its input.
    void SetInputImage(vtkImageData *image);

private:
    int m_useGPU = 1;
    int m_useGPUFor2D = 0;
    int m_gpuFailure = 0;
    double m_domain[2] = {-1024, 3071};
    vtkSmartPointer<vtkFixedPointVolumeRayCastMapper> m_cpuMapper;
    std::vector<vtkVolumeMapper *> m_mappers;
};
