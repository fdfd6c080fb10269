// Static point locator with the program's default bucket settings (5 points per bucket,
// 50 x 50 x 50 divisions). After BuildLocator it only reads, so several threads may call
// FindClosestPoint at once; it answers -1 for a data set without points.
#pragma once

#include <vtkStaticPointLocator.h>

class vtkStaticPointLocator2 : public vtkStaticPointLocator
{
public:
    static vtkStaticPointLocator2 *New();
    vtkTypeMacro(vtkStaticPointLocator2, vtkStaticPointLocator);

    using vtkStaticPointLocator::FindClosestPoint;
    vtkIdType FindClosestPoint(const double x[3]) override;

protected:
    vtkStaticPointLocator2();
    ~vtkStaticPointLocator2() override = default;

private:
    vtkStaticPointLocator2(const vtkStaticPointLocator2 &) = delete;
    void operator=(const vtkStaticPointLocator2 &) = delete;
};
