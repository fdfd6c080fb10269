// The program's plane cutter: VTK's plane cutter under the program's namespace, with a
// plane of its own (set through SetPlane). Output port 0 is a composite data set of
// polydata pieces holding the section segments as line cells.
#pragma once

#include <vtkPlaneCutter.h>

namespace orvan {

class vtkPlaneCutter : public ::vtkPlaneCutter
{
public:
    static vtkPlaneCutter *New();
    vtkTypeMacro(vtkPlaneCutter, ::vtkPlaneCutter);

protected:
    vtkPlaneCutter() = default;
    ~vtkPlaneCutter() override = default;

private:
    vtkPlaneCutter(const vtkPlaneCutter &) = delete;
    void operator=(const vtkPlaneCutter &) = delete;
};

} // namespace orvan
