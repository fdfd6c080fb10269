// xImageResliceMapper: the image mapper of the CAD's 2D image representation, a class of
// its own name so that the representation can create and recognise it; it behaves as
// vtkImageResliceMapper.
#pragma once

#include <vtkImageResliceMapper.h>

class xImageResliceMapper : public vtkImageResliceMapper
{
public:
    static xImageResliceMapper *New();
    vtkTypeMacro(xImageResliceMapper, vtkImageResliceMapper);

protected:
    xImageResliceMapper() = default;
    ~xImageResliceMapper() override = default;

private:
    xImageResliceMapper(const xImageResliceMapper &) = delete;
    void operator=(const xImageResliceMapper &) = delete;
};
