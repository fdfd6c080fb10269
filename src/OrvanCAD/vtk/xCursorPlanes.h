// xCursorPlanes: three planes through one cursor point, plane i with its normal along
// axis i of some frame, that report real changes.
//
// Each plane's modified event is observed: the plane counts as changed when its normal
// turned by more than 1e-5 radians or its origin left the previous plane by more than
// 1e-5 since the plane's previous modification; a changed plane calls the change
// callback with its index. Reset moves the planes without events; NotifyModified marks
// all three modified at once.
//
// Thread safety: NotifyModified marks the planes on parallel tasks, so the change callback
// may run on worker threads, for several planes at the same time. Everything else
// belongs to the owner's thread.
#pragma once

#include <vtkSmartPointer.h>

#include <array>
#include <functional>

class xCallbackCommand;
class xPlane;

class xCursorPlanes
{
public:
    xCursorPlanes();
    ~xCursorPlanes();
    xCursorPlanes(const xCursorPlanes &) = delete;
    xCursorPlanes &operator=(const xCursorPlanes &) = delete;

    // Plane 0, 1 or 2; null for another index.
    xPlane *GetPlane(int index) const;
    // Normals back to the axes, every origin at point, nothing marked modified; then
    // NotifyModified when notify is set.
    void Reset(const double point[3], bool notify);
    // Marks the three planes modified (one parallel task each) and waits for them.
    void NotifyModified();
    void SetChangeCallback(std::function<void(int)> callback) { m_changed = std::move(callback); }

private:
    struct Observed {
        vtkSmartPointer<xPlane> plane;
        vtkSmartPointer<xCallbackCommand> observer;
        unsigned long tag = 0;
        double normal[3] = {0, 0, 1}, origin[3] = {0, 0, 0}; // at the previous modification
    };
    void OnModified(int index);
    std::array<Observed, 3> m_planes;
    std::function<void(int)> m_changed;
};
