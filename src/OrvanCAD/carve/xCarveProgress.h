// The mesh boolean job: union (0), intersection (1), first minus second (2), second
// minus first (3), symmetric difference (4) or all pieces (5) of two closed triangle
// meshes, written into a target; the intersection curves go to a curve mesh as
// polylines.
//
// This form runs VTK's boolean filter (intersection curves, then classification of the
// split surfaces). Meshes whose surfaces do not cross are treated as disjoint (neither
// inside the other): the union and the symmetric difference are both meshes side by
// side, the intersection is empty, a difference is its first operand. The second-result
// mesh receives the other difference for operations 2 and 3 (second minus first, first
// minus second) and is emptied for the others. The hook, pre-pass and keep options are
// accepted and have no effect here.
//
// Failure (an exception, or an error reported by the filter): "xCarveProgress::" and the
// message go to the CAD log, the first mesh is copied into the target and the message
// callback receives the text. Progress is reported from 5 to 100.
//
// Thread safety: Run may execute on a worker thread; the meshes must not be used
// elsewhere meanwhile.
#pragma once

#include "OrvanCAD/core/xLambdaProgress.h"

#include <QString>

#include <functional>

class vtkPolyData;

class xCarveProgress : public xProgress
{
    Q_OBJECT
public:
    xCarveProgress(vtkPolyData *first, vtkPolyData *second, vtkPolyData *target, vtkPolyData *secondOutput,
                   vtkPolyData *curves, int operation, bool hookOption, bool prePassOption, bool keepOption);

    void SetMessageCallback(std::function<void(const QString &)> callback) { m_callback = std::move(callback); }
    void Run() override;
    void Cancel() override {}

private:
    void Compute();

    vtkPolyData *m_first, *m_second, *m_target, *m_secondOutput, *m_curves;
    int m_operation;
    std::function<void(const QString &)> m_callback;
};
