// xCallbackCommand: the bridge from VTK's observers to function objects.
//
// A command holds an event function (caller, event id, client data, call data) and a
// plain function (no arguments); Execute runs the event function, then the plain one,
// each only when set, and none while the command is disabled. With abort-after-execute
// set, every function call also sets the command's abort flag. The optional client-data
// delete callback receives the client data exactly once, when the command is destroyed.
//
// Thread safety: Execute runs on the thread that invokes the observed event (worker
// threads for the CAD records' slice planes); the setters are not synchronised and are
// called before the command is registered.
#pragma once

#include <vtkCommand.h>

#include <functional>

class xCallbackCommand : public vtkCommand
{
public:
    using EventFunction =
        std::function<void(vtkObject *caller, unsigned long eventId, void *clientData, void *callData)>;
    using PlainFunction = std::function<void()>;
    using DeleteCallback = void (*)(void *clientData);

    static xCallbackCommand *New();
    vtkTypeMacro(xCallbackCommand, vtkCommand);

    void Execute(vtkObject *caller, unsigned long eventId, void *callData) override;

    virtual void SetClientData(void *clientData) { m_clientData = clientData; }
    virtual void *GetClientData() const { return m_clientData; }
    virtual void SetEventFunction(EventFunction function) { m_eventFunction = std::move(function); }
    virtual void SetPlainFunction(PlainFunction function) { m_plainFunction = std::move(function); }
    virtual void SetClientDataDeleteCallback(DeleteCallback callback) { m_deleteCallback = callback; }

    // A function of (caller, event id): the common case of the CAD observers.
    void SetFunction(std::function<void(vtkObject *, unsigned long)> function);

    void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
    bool IsEnabled() const { return m_enabled != 0; }
    void SetAbortAfterExecute(bool abort) { m_abortAfterExecute = abort ? 1 : 0; }

protected:
    xCallbackCommand() = default;
    ~xCallbackCommand() override;

private:
    DeleteCallback m_deleteCallback = nullptr;
    EventFunction m_eventFunction;
    PlainFunction m_plainFunction;
    int m_enabled = 1;
    int m_abortAfterExecute = 0;
    void *m_clientData = nullptr;
};
