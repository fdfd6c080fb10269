#include "OrvanCAD/remesh/xRemeshSupport.h"

#include "OrvanCAD/core/CUDAStatus.h"
#include "OrvanCAD/curves/xDistanceMap.h"
#include "OrvanCAD/curves/xGPUDistanceMap.h"
#include "OrvanCAD/vtk/xCallbackCommand.h"
#include "OrvanCAD/volume/xVolumeLibrary.h"

#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPointSet.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkSMPTools.h>

#include <algorithm>

namespace xVolumeLibrary {

SavedPoints::SavedPoints(vtkPointSet *data) : m_data(data)
{
    if (m_data && m_data->GetPoints()) {
        m_copy.TakeReference(m_data->GetPoints()->GetData()->NewInstance());
        m_copy->DeepCopy(m_data->GetPoints()->GetData());
    }
}

void SavedPoints::Restore()
{
    if (!m_copy || !m_data->GetPoints())
        return;
    m_data->GetPoints()->GetData()->DeepCopy(m_copy);
    m_data->GetPoints()->Modified();
    m_data->Modified();
}

bool &CpuFallbackFlag()
{
    static bool flag = false;
    return flag;
}

void RunProcessorEngine(const ProcessorEngineRun &run)
{
    vtkNew<vtkPolyDataNormals> normals;
    normals->SetInputData(run.mesh);
    normals->SplittingOff();
    normals->ComputeCellNormalsOn();
    normals->ComputePointNormalsOn();
    normals->ConsistencyOn();
    normals->Update();
    vtkPolyData *input = normals->GetOutput();
    if (auto *weights = vtkFloatArray::SafeDownCast(run.mesh->GetPointData()->GetArray("Weights")))
        input->GetPointData()->AddArray(weights);

    vtkNew<xDistanceMap> modeller;
    modeller->SetTargetImage(run.image);
    modeller->SetSignedDistance(run.signedDistance ? 1 : 0);
    modeller->SetOutputScalarType(run.outputScalarType); // resets the cap: set it afterwards
    modeller->SetCapping(0);
    modeller->SetInputData(input);
    if (run.distanceOverride && *run.distanceOverride)
        modeller->DistanceModifier = *run.distanceOverride;
    modeller->AdjustBoundsOff();
    // With the grid box as model bounds the search radius, fraction x longest side, is D.
    modeller->SetModelBounds(const_cast<double *>(run.modelBounds));
    modeller->SetProcessMode(0);
    modeller->SetReservedFlag(CpuFallbackFlag() ? 1 : 0);
    modeller->SetSampleDimensions(run.image->GetDimensions());
    modeller->SetMaximumDistance(run.D / run.G);
    modeller->SetCapValue(run.D);
    // Only voxels that can lie within D of the surface are searched; the others keep the
    // cap, as the search would leave them.
    vtkNew<vtkImageData> band;
    band->SetDimensions(run.image->GetDimensions());
    band->SetOrigin(run.image->GetOrigin());
    band->SetSpacing(run.image->GetSpacing());
    band->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    MarkSurfaceBand(run.image, run.mesh, run.D, static_cast<unsigned char *>(band->GetScalarPointer()));
    modeller->SetMask(band);
    // The modeller reports from the calling thread only, as whole rising percentages; no
    // window is opened here.
    const bool reports = run.progress && *run.progress;
    int last = -1;
    vtkNew<xCallbackCommand> observer;
    if (reports) {
        observer->SetEventFunction([&](vtkObject *, unsigned long, void *, void *data) {
            const int percent = static_cast<int>(*static_cast<double *>(data) * 100.0);
            if (percent > last) {
                last = percent;
                (*run.progress)(run.progressText, percent);
            }
        });
        modeller->AddObserver(vtkCommand::ProgressEvent, observer);
    }
    modeller->Update();
    modeller->DistanceModifier = nullptr;
    if (reports && last < 100)
        (*run.progress)(run.progressText, 100);
}

bool RunGpuEngine(const ProcessorEngineRun &run)
{
    if (!CUDA::IsValid() || CPUDistanceOverride() || !run.image || !run.mesh)
        return false;
    double far = 0.0;
    xGPUDistanceMap job(run.mesh, nullptr, run.image, -1, &far, true, run.signedDistance);
    job.AreaDistanceModifier = GPUDistanceOverride();
    int last = -1;
    const bool reports = run.progress && *run.progress;
    QObject::connect(&job, &xProgress::NotifyProgressUpdate, [&](int percent) {
        if (reports && percent > last) {
            last = percent;
            (*run.progress)(run.progressText, percent);
        }
    });
    job.Run();
    if (!job.Succeeded())
        return false;
    // The processor engine leaves every voxel beyond D at the cap: the GPU's far field likewise.
    vtkDataArray *scalars = run.image->GetPointData()->GetScalars();
    vtkSMPTools::For(0, scalars->GetNumberOfTuples(), [&](vtkIdType first, vtkIdType end) {
        for (vtkIdType v = first; v < end; ++v)
            scalars->SetTuple1(v, std::clamp(scalars->GetTuple1(v), -run.D, run.D));
    });
    scalars->Modified();
    return true;
}

} // namespace xVolumeLibrary
