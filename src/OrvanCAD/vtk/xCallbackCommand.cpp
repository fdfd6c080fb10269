#include "OrvanCAD/vtk/xCallbackCommand.h"

xCallbackCommand *xCallbackCommand::New()
{
    return new xCallbackCommand;
}

void xCallbackCommand::Execute(vtkObject *caller, unsigned long event, void *callData)
{
    if (m_function)
        m_function(caller, event, callData);
}
