// xVTKProgress: runs a VTK algorithm's Update as a progress job, forwarding the
// algorithm's progress events as NotifyProgressUpdate and its Cancel as an abort request.
// It does not own the algorithm, which must outlive the job.
//
// Thread safety: Run executes on the progress dialog's worker thread; Cancel may come from
// the GUI thread meanwhile (it only sets the algorithm's abort flag).
#pragma once

#include "OrvanCAD/core/xLambdaProgress.h"

class vtkAlgorithm;
class vtkCallbackCommand;
class vtkObject;

class xVTKProgress : public xProgress
{
    Q_OBJECT
public:
    explicit xVTKProgress(vtkAlgorithm *algorithm);
    ~xVTKProgress() override;

    void Run() override;
    void Cancel() override;

private:
    static void OnProgress(vtkObject *caller, unsigned long event, void *self, void *data);
    vtkAlgorithm *m_algorithm;
    vtkCallbackCommand *m_observer;
    unsigned long m_tag = 0;
};
