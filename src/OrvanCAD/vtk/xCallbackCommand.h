// xCallbackCommand: a vtkCommand that calls a stored function object with the caller,
// the event id and the call data.
//
// Thread safety: Execute runs on the thread that fires the event; set the function before
// the command is added as an observer.
#pragma once

#include <vtkCommand.h>

#include <functional>

class xCallbackCommand : public vtkCommand
{
public:
    using Function = std::function<void(vtkObject *caller, unsigned long event, void *callData)>;

    static xCallbackCommand *New();
    vtkTypeMacro(xCallbackCommand, vtkCommand);

    void SetFunction(Function function) { m_function = std::move(function); }
    const Function &GetFunction() const { return m_function; }
    void Execute(vtkObject *caller, unsigned long event, void *callData) override;

protected:
    xCallbackCommand() = default;
    ~xCallbackCommand() override = default;

private:
    Function m_function;
    xCallbackCommand(const xCallbackCommand &) = delete;
    void operator=(const xCallbackCommand &) = delete;
};
