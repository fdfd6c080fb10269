// TMeshVTK: the representation of a mesh object made from a mesh the program generated (an
// undercut or guide surface): the mesh is shown as it is, its actor in the renderer it was
// given for as long as the representation lives. GUI thread only.
#pragma once

#include "OrvanView/objects/vtk/TPolyObjectVTK.h"

class vtkRenderer;
class vtkTrivialProducer;

class TMeshVTK : public TPolyObjectVTK
{
    Q_OBJECT
public:
    TMeshVTK(vtkRenderer *renderer, vtkPolyData *mesh);
    ~TMeshVTK() override;

private:
    vtkSmartPointer<vtkRenderer> m_renderer; // held: it may outlive its view
    vtkSmartPointer<vtkTrivialProducer> m_producer;
};
