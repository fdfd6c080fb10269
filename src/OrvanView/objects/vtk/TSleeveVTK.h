// TSleeveVTK: the guide sleeve of a pin or implant as the planning views show it, a plain
// capped tube (inner and outer radius, length along +z from z = 0), and CreateSleeveMesh,
// the detailed sleeve of the implant preview: bore, outer wall with an optional flat cut
// towards -y, and an optional hexagonal or circular collar at the base. Both in scene
// units. GUI thread only.
#pragma once

#include "OrvanView/objects/vtk/TPolyObjectVTK.h"

class vtkDiskSource;
class vtkLinearExtrusionFilter;
class vtkTriangleFilter;

class TSleeveVTK : public TPolyObjectVTK
{
    Q_OBJECT
public:
    TSleeveVTK(double innerRadius, double outerRadius, double length);
    ~TSleeveVTK() override;

private:
    vtkSmartPointer<vtkDiskSource> m_disk;
    vtkSmartPointer<vtkLinearExtrusionFilter> m_extrusion;
    vtkSmartPointer<vtkTriangleFilter> m_triangles;
};

// A closed triangulated sleeve along +z from 0 to length: collar of circumdiameter |collar|
// (hexagon for collar >= 0, else circular) and height lip (none for lip 0), outer diameter
// outer with a flat cut of depth cut towards -y, bore diameter inner; segments rounded down
// to a multiple of the collar's sides. A point at angle t (from +y towards +x) and radius r
// lies at (r sin t, r cos t, z).
void CreateSleeveMesh(vtkSmartPointer<vtkPolyData> &mesh, double length, double collar, double outer, double inner,
                      double lip, double cut, int segments);
