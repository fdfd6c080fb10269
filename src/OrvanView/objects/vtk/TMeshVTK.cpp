#include "OrvanView/objects/vtk/TMeshVTK.h"

#include <vtkActor.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>
#include <vtkTrivialProducer.h>

TMeshVTK::TMeshVTK(vtkRenderer *renderer, vtkPolyData *mesh)
    : m_renderer(renderer), m_producer(vtkSmartPointer<vtkTrivialProducer>::New())
{
    auto copy = vtkSmartPointer<vtkPolyData>::New();
    if (mesh)
        copy->ShallowCopy(mesh);
    m_producer->SetOutput(copy);
    SetInputConnection(m_producer);
    if (m_renderer)
        m_renderer->AddActor(GetActor());
}

TMeshVTK::~TMeshVTK()
{
    if (m_renderer)
        m_renderer->RemoveActor(GetActor());
}
