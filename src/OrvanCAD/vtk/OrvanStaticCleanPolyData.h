// The program's static cleaning filter: merges the points of a polydata that lie within
// the tolerance (coincident points only for tolerance 0) using a static point locator.
#pragma once

#include <vtkStaticCleanPolyData.h>

namespace orvan {

class vtkStaticCleanPolyData : public ::vtkStaticCleanPolyData
{
public:
    static vtkStaticCleanPolyData *New();
    vtkTypeMacro(vtkStaticCleanPolyData, ::vtkStaticCleanPolyData);

protected:
    vtkStaticCleanPolyData() = default;
    ~vtkStaticCleanPolyData() override = default;

private:
    vtkStaticCleanPolyData(const vtkStaticCleanPolyData &) = delete;
    void operator=(const vtkStaticCleanPolyData &) = delete;
};

} // namespace orvan
