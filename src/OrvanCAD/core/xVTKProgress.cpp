#include "OrvanCAD/core/xVTKProgress.h"

#include <vtkAlgorithm.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>

xVTKProgress::xVTKProgress(vtkAlgorithm *algorithm) : m_algorithm(algorithm), m_observer(vtkCallbackCommand::New())
{
    m_observer->SetCallback(&xVTKProgress::OnProgress);
    m_observer->SetClientData(this);
    if (m_algorithm)
        m_tag = m_algorithm->AddObserver(vtkCommand::ProgressEvent, m_observer);
}

xVTKProgress::~xVTKProgress()
{
    if (m_algorithm)
        m_algorithm->RemoveObserver(m_tag);
    m_observer->Delete();
}

void xVTKProgress::Run()
{
    if (m_algorithm)
        m_algorithm->Update();
}

void xVTKProgress::Cancel()
{
    if (m_algorithm)
        m_algorithm->SetAbortExecute(1);
}

void xVTKProgress::OnProgress(vtkObject *, unsigned long, void *self, void *data)
{
    const double fraction = data ? *static_cast<double *>(data) : 0.0;
    Q_EMIT static_cast<xVTKProgress *>(self)->NotifyProgressUpdate(static_cast<int>(fraction * 100.0));
}
