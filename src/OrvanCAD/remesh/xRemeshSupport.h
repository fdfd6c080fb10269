// Pieces shared by the distance volume functions: restoring a moved mesh's points bit
// for bit, and one run of the processor distance engine.
#pragma once

#include "OrvanCAD/remesh/xVolumeRemesh.h"

#include <vtkSmartPointer.h>

class vtkDataArray;
class vtkPointSet;

namespace xVolumeLibrary {

// Keeps a copy of a point set's coordinates; Restore writes them back into the same array.
class SavedPoints
{
public:
    explicit SavedPoints(vtkPointSet *data);
    void Restore();

private:
    vtkPointSet *m_data;
    vtkSmartPointer<vtkDataArray> m_copy;
};

// One run of the processor modeller into image (geometry and scalars already set): normals
// on the mesh, its "Weights" handed on, search radius D (model bounds of longest side G).
struct ProcessorEngineRun {
    vtkImageData *image = nullptr;
    vtkPolyData *mesh = nullptr;
    bool signedDistance = false;
    int outputScalarType = 0;
    double D = 0.0, G = 0.0;
    double modelBounds[6] = {};
    const TriangleDistanceOverride *distanceOverride = nullptr;
    QString progressText;
    const ProgressSink *progress = nullptr; // reports go here, none when null or empty
};
void RunProcessorEngine(const ProcessorEngineRun &run);
// The same run on the GPU distance map when the start-up check found a usable device and no
// processor distance hook is installed: distances limited to [-D, D], the GPU hook applied.
// False when it did not run or failed (the image is then as before): take the processor.
bool RunGpuEngine(const ProcessorEngineRun &run);

} // namespace xVolumeLibrary
