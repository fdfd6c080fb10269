#include "OrvanCAD/image/xImageResliceMapper.h"

#include <vtkObjectFactory.h>

vtkStandardNewMacro(xImageResliceMapper);
