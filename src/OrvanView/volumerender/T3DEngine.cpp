#include "OrvanView/volumerender/T3DEngine.h"

#include "OrvanView/volumerender/xvtkOutputWindow.h"
#include "common/Settings.h"

#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkVolumeMapper.h>

#include <algorithm>

namespace {
namespace engine_detail {
T3DEngine *g_engine = nullptr;
} // namespace engine_detail
} // namespace

T3DEngine::T3DEngine()
{
    xvtkOutputWindow::Install();
    m_useGPU = ReadIntSetting(QStringLiteral("Volume"), QStringLiteral("USE_GPU"), 1);
    m_useGPUFor2D = ReadIntSetting(QStringLiteral("Volume"), QStringLiteral("USE_GPU_FOR_2D"), 0);
    engine_detail::g_engine = this;
}

T3DEngine::~T3DEngine()
{
    if (engine_detail::g_engine == this)
        engine_detail::g_engine = nullptr;
}

T3DEngine *T3DEngine::Instance()
{
    return engine_detail::g_engine;
}

void T3DEngine::SetDomain(double minimum, double maximum)
{
    m_domain[0] = minimum;
    m_domain[1] = maximum;
}

vtkFixedPointVolumeRayCastMapper *T3DEngine::GetCPUMapper(vtkImageData *image)
{
    if (!m_cpuMapper) {
        m_cpuMapper = vtkSmartPointer<vtkFixedPointVolumeRayCastMapper>::New();
        m_cpuMapper->SetInputData(image);
    }
    return m_cpuMapper;
}

vtkFixedPointVolumeRayCastMapper *T3DEngine::PeekCPUMapper() const
{
    return m_cpuMapper;
}

void T3DEngine::DeleteCPUMapper()
{
    m_cpuMapper = nullptr;
}

void T3DEngine::RegisterMapper(vtkVolumeMapper *mapper)
{
    if (mapper && std::find(m_mappers.begin(), m_mappers.end(), mapper) == m_mappers.end())
        m_mappers.push_back(mapper);
}

void T3DEngine::UnregisterMapper(vtkVolumeMapper *mapper)
{
    m_mappers.erase(std::remove(m_mappers.begin(), m_mappers.end(), mapper), m_mappers.end());
}

void T3DEngine::SetInputImage(vtkImageData *image)
{
    for (vtkVolumeMapper *mapper : m_mappers)
        mapper->SetInputData(image);
    if (m_cpuMapper)
        m_cpuMapper->SetInputData(image);
}
