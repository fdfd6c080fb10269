#include "OrvanCAD/vtk/xCursorPlanes.h"

#include "OrvanCAD/vtk/xCallbackCommand.h"
#include "OrvanCAD/vtk/xPlane.h"

#include <vtkMath.h>

#include <tbb/parallel_invoke.h>

#include <algorithm>

xCursorPlanes::xCursorPlanes()
{
    for (int i = 0; i < 3; ++i) {
        Observed &entry = m_planes[i];
        entry.plane = vtkSmartPointer<xPlane>::New();
        entry.plane->GetNormal(entry.normal);
        entry.plane->GetOrigin(entry.origin);
        entry.observer = vtkSmartPointer<xCallbackCommand>::New();
        entry.observer->SetFunction([this, i](vtkObject *, unsigned long) { OnModified(i); });
        entry.tag = entry.plane->AddObserver(vtkCommand::ModifiedEvent, entry.observer);
    }
}

xCursorPlanes::~xCursorPlanes()
{
    for (Observed &entry : m_planes)
        entry.plane->RemoveObserver(entry.tag);
}

xPlane *xCursorPlanes::GetPlane(int index) const
{
    return index >= 0 && index < 3 ? m_planes[index].plane.Get() : nullptr;
}

void xCursorPlanes::Reset(const double point[3], bool notify)
{
    for (int i = 0; i < 3; ++i) {
        double axis[3] = {0, 0, 0};
        axis[i] = 1.0;
        m_planes[i].plane->SetNormal(axis, false);
        m_planes[i].plane->SetOrigin(point, false);
    }
    if (notify)
        NotifyModified();
}

void xCursorPlanes::NotifyModified()
{
    tbb::parallel_invoke([this] { m_planes[0].plane->Modified(); }, [this] { m_planes[1].plane->Modified(); },
                         [this] { m_planes[2].plane->Modified(); });
}

void xCursorPlanes::OnModified(int index)
{
    Observed &entry = m_planes[index];
    double normal[3], origin[3];
    entry.plane->GetNormal(normal);
    entry.plane->GetOrigin(origin);
    // The new origin's offset from the previous plane: its distance to its projection.
    double projected[3];
    vtkPlane::ProjectPoint(origin, entry.origin, entry.normal, projected);
    const bool turned = vtkMath::AngleBetweenVectors(normal, entry.normal) > 1e-5;
    const bool moved = vtkMath::Distance2BetweenPoints(origin, projected) > 1e-10;
    if ((turned || moved) && m_changed)
        m_changed(index);
    std::copy(normal, normal + 3, entry.normal);
    std::copy(origin, origin + 3, entry.origin);
}
