#include "OrvanCAD/vtk/xCallbackCommand.h"

xCallbackCommand *xCallbackCommand::New()
{
    return new xCallbackCommand;
}

xCallbackCommand::~xCallbackCommand()
{
    m_eventFunction = nullptr;
    m_plainFunction = nullptr;
    if (m_deleteCallback)
        m_deleteCallback(m_clientData);
}

void xCallbackCommand::Execute(vtkObject *caller, unsigned long eventId, void *callData)
{
    if (m_enabled == 0)
        return;
    if (m_eventFunction) {
        m_eventFunction(caller, eventId, m_clientData, callData);
        if (m_abortAfterExecute)
            SetAbortFlag(1);
    }
    if (m_plainFunction) {
        m_plainFunction();
        if (m_abortAfterExecute)
            SetAbortFlag(1);
    }
}

void xCallbackCommand::SetFunction(std::function<void(vtkObject *, unsigned long)> function)
{
    if (!function) {
        m_eventFunction = nullptr;
        return;
    }
    m_eventFunction = [function = std::move(function)](vtkObject *caller, unsigned long id, void *, void *) {
        function(caller, id);
    };
}
